// Shapes, lines, pixels and bit-block transfers. GDI's pixel conventions are kept exactly: an
// integer coordinate names a pixel, rectangles exclude their right and bottom edges, a 1-pixel
// line covers the pixels a Bresenham walk visits and leaves out its end point.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"

using namespace qx::gdi;

namespace {

// Pixels [lo, lo + width) covered by a pen of that width centred on pixel p; an even width puts
// the extra pixel on the top-left side.
int PenLow(int p, int width) { return p - width / 2; }

void FillBox(cairo_t* cr, int x0, int y0, int x1, int y1) {
  if (x1 > x0 && y1 > y0) cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

// Walks a pen over pixels, keeping the on/off phase of a dashed or dotted pen across segments.
class PixelPen {
 public:
  PixelPen(cairo_t* cr, const Pen* pen) : cr_(cr), style_(pen->style) {}

  // The line from (x0, y0) towards (x1, y1), without its end point.
  void Segment(int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
      Plot(x0, y0);
      int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }

 private:
  void Plot(int x, int y) {
    bool on = true;
    if (style_ == PS_DASH) on = phase_ % 24 < 18;
    else if (style_ == PS_DOT) on = phase_ % 6 < 3;
    ++phase_;
    if (!on) return;
    // Runs of pixels along a row become one rectangle: fewer path pieces for long lines.
    if (runLen_ > 0 && y == runY_ && x == runX_ + runLen_) { ++runLen_; return; }
    Flush();
    runX_ = x;
    runY_ = y;
    runLen_ = 1;
  }

 public:
  void Flush() {
    if (runLen_ > 0) cairo_rectangle(cr_, runX_, runY_, runLen_, 1);
    runLen_ = 0;
  }

 private:
  cairo_t* cr_;
  int style_;
  int phase_ = 0;
  int runX_ = 0, runY_ = 0, runLen_ = 0;
};

// Strokes the open or closed polyline pts with pen: exact pixels for 1-pixel pens and for
// horizontal and vertical wide lines, aliased cairo strokes for wide slanted ones.
void StrokePoints(cairo_t* cr, const Pen* pen, const POINT* pts, int count, bool closed) {
  if (pen->style == PS_NULL || count < 2) return;
  qx::SetSourceColor(cr, pen->color);
  int segments = closed ? count : count - 1;
  if (pen->width == 1) {
    PixelPen walker(cr, pen);
    for (int i = 0; i < segments; ++i) {
      const POINT& a = pts[i];
      const POINT& b = pts[(i + 1) % count];
      walker.Segment(a.x, a.y, b.x, b.y);
    }
    walker.Flush();
    cairo_fill(cr);
    return;
  }
  int w = pen->width;
  for (int i = 0; i < segments; ++i) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % count];
    if (a.y == b.y) {
      int lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
      FillBox(cr, PenLow(lo, w), PenLow(a.y, w), PenLow(hi, w) + w, PenLow(a.y, w) + w);
    } else if (a.x == b.x) {
      int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      FillBox(cr, PenLow(a.x, w), PenLow(lo, w), PenLow(a.x, w) + w, PenLow(hi, w) + w);
    }
  }
  cairo_fill(cr);
  bool slanted = false;
  for (int i = 0; i < segments && !slanted; ++i) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % count];
    slanted = a.x != b.x && a.y != b.y;
  }
  if (!slanted) return;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 0; i < segments; ++i) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % count];
    if (a.x == b.x || a.y == b.y) continue;
    cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
    cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Pixels per device pixel of a surface: a window surface's screen scale, 1 for bitmaps.
int SurfaceScale(cairo_surface_t* s) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(s, &sx, &sy);
  int scale = static_cast<int>(sx);
  return scale < 1 ? 1 : scale;
}

void Normalize(int* a, int* b) {
  if (*a > *b) std::swap(*a, *b);
}

struct Drawing {
  explicit Drawing(HDC hdc, const OpaqueCover* cover = nullptr) : dc(BeginDraw(hdc, cover)) {}
  ~Drawing() {
    if (dc) EndDraw(dc);
  }
  Dc* dc;
};

const Pen* PenOf(Dc* dc) {
  const Pen* pen = LookupPen(dc->pen);
  return pen ? pen : LookupPen(Stock(BLACK_PEN));
}

// Fills with the DC's brush; false for a hollow brush.
bool SetBrushSource(Dc* dc) {
  COLORREF color;
  if (!BrushColor(dc->brush, &color)) return false;
  qx::SetSourceColor(dc->cr, color);
  return true;
}

}  // namespace

int FillRect(HDC hdc, LPCRECT rc, HBRUSH brush) {
  COLORREF color;
  bool opaque = rc && BrushColor(brush, &color);
  OpaqueCover cover{opaque ? *rc : RECT{}, false};
  Drawing d(hdc, opaque ? &cover : nullptr);
  if (!d.dc || !opaque) return 0;
  qx::SetSourceColor(d.dc->cr, color);
  FillBox(d.dc->cr, rc->left, rc->top, rc->right, rc->bottom);
  cairo_fill(d.dc->cr);
  return 1;
}

int FrameRect(HDC hdc, LPCRECT rc, HBRUSH brush) {
  COLORREF color;
  bool opaque = rc && BrushColor(brush, &color);
  OpaqueCover cover{opaque ? *rc : RECT{}, true};
  Drawing d(hdc, opaque ? &cover : nullptr);
  if (!d.dc || !opaque) return 0;
  if (rc->right <= rc->left || rc->bottom <= rc->top) return 1;
  cairo_t* cr = d.dc->cr;
  qx::SetSourceColor(cr, color);
  int l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
  FillBox(cr, l, t, r, t + 1);
  FillBox(cr, l, b - 1, r, b);
  FillBox(cr, l, t + 1, l + 1, b - 1);
  FillBox(cr, r - 1, t + 1, r, b - 1);
  cairo_fill(cr);
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Drawing d(hdc);
  if (!d.dc) return FALSE;
  Normalize(&left, &right);
  Normalize(&top, &bottom);
  cairo_t* cr = d.dc->cr;
  const Pen* pen = PenOf(d.dc);
  if (pen->style == PS_NULL) {
    // Without an outline the filled area loses its right column and bottom row, as in GDI.
    if (SetBrushSource(d.dc)) {
      FillBox(cr, left, top, right - 1, bottom - 1);
      cairo_fill(cr);
    }
    return TRUE;
  }
  if (SetBrushSource(d.dc)) {
    FillBox(cr, left, top, right, bottom);
    cairo_fill(cr);
  }
  if (right - left < 1 || bottom - top < 1) return TRUE;
  POINT corners[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
  if (pen->width == 1 && pen->style == PS_SOLID) {
    // The four edges as rectangles: the same pixels as the walk, in one path.
    qx::SetSourceColor(cr, pen->color);
    FillBox(cr, left, top, right, top + 1);
    FillBox(cr, left, bottom - 1, right, bottom);
    FillBox(cr, left, top, left + 1, bottom);
    FillBox(cr, right - 1, top, right, bottom);
    cairo_fill(cr);
    return TRUE;
  }
  StrokePoints(cr, pen, corners, 4, true);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Drawing d(hdc);
  if (!d.dc) return FALSE;
  Normalize(&left, &right);
  Normalize(&top, &bottom);
  if (right - left < 1 || bottom - top < 1) return TRUE;
  cairo_t* cr = d.dc->cr;
  const Pen* pen = PenOf(d.dc);
  double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  auto path = [&](double inset) {
    double rx = (right - left) / 2.0 - inset, ry = (bottom - top) / 2.0 - inset;
    if (rx <= 0 || ry <= 0) return false;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    return true;
  };
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (SetBrushSource(d.dc) && path(0)) cairo_fill(cr);
  if (pen->style != PS_NULL && path(pen->width / 2.0)) {
    qx::SetSourceColor(cr, pen->color);
    cairo_set_line_width(cr, pen->width);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  Drawing d(hdc);
  if (!d.dc || !pts || count < 2) return FALSE;
  cairo_t* cr = d.dc->cr;
  if (SetBrushSource(d.dc)) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  StrokePoints(cr, PenOf(d.dc), pts, count, true);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  Drawing d(hdc);
  if (!d.dc || !pts || count < 2) return FALSE;
  StrokePoints(d.dc->cr, PenOf(d.dc), pts, count, false);
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Drawing d(hdc);
  if (!d.dc) return FALSE;
  POINT pts[2] = {d.dc->pos, {x, y}};
  StrokePoints(d.dc->cr, PenOf(d.dc), pts, 2, false);
  d.dc->pos = pts[1];
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Drawing d(hdc);
  if (!d.dc) return CLR_INVALID;
  color &= 0xFFFFFF;
  qx::SetSourceColor(d.dc->cr, color);
  cairo_rectangle(d.dc->cr, x, y, 1, 1);
  cairo_fill(d.dc->cr);
  return color;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = BeginDraw(hdc);
  if (!dc) return CLR_INVALID;
  if (!cairo_in_clip(dc->cr, x + 0.5, y + 0.5)) return CLR_INVALID;
  double dx = x + 0.5, dy = y + 0.5;
  cairo_user_to_device(dc->cr, &dx, &dy);
  cairo_surface_t* s = cairo_get_target(dc->cr);
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return CLR_INVALID;
  // A window surface drawn at a screen scale holds a square of pixels per device pixel: the
  // device pixel's colour is that of the square's top-left pixel (its own colour where it was
  // filled; text is drawn finer).
  int scale = SurfaceScale(s);
  dx = std::floor(dx) * scale;
  dy = std::floor(dy) * scale;
  int px = static_cast<int>(std::floor(dx)), py = static_cast<int>(std::floor(dy));
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(s) || py >= cairo_image_surface_get_height(s))
    return CLR_INVALID;
  cairo_surface_flush(s);
  const uint8_t* row = cairo_image_surface_get_data(s) + static_cast<size_t>(py) * cairo_image_surface_get_stride(s);
  uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
  uint32_t a = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ? v >> 24 : 255;
  auto channel = [&](int shift) -> BYTE {
    uint32_t c = (v >> shift) & 0xFF;
    return static_cast<BYTE>(a == 0 ? 0 : (a == 255 ? c : (c * 255 + a / 2) / a));
  };
  return RGB(channel(16), channel(8), channel(0));
}

// ---- Bit-block transfers ----

namespace {

// The source of a transfer: the pixels of the source DC's target, with a pattern matrix mapping
// destination user coordinates to source device pixels (nearest neighbour, nothing beyond).
cairo_pattern_t* SourcePattern(Dc* src, cairo_surface_t* snapshot, int x, int y, int w, int h, int sx, int sy, int sw,
                               int sh) {
  double sdx = sx, sdy = sy;
  cairo_user_to_device(src->cr, &sdx, &sdy);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(snapshot);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
  double scaleX = static_cast<double>(sw) / w, scaleY = static_cast<double>(sh) / h;
  cairo_matrix_t m;
  cairo_matrix_init(&m, scaleX, 0, 0, scaleY, sdx - x * scaleX, sdy - y * scaleY);
  cairo_pattern_set_matrix(p, &m);
  return p;
}

// A copy of a surface, for a transfer whose source and destination are the same pixels.
cairo_surface_t* Snapshot(cairo_surface_t* s) {
  cairo_surface_t* copy = cairo_surface_create_similar_image(s, cairo_image_surface_get_format(s),
                                                             cairo_image_surface_get_width(s),
                                                             cairo_image_surface_get_height(s));
  int scale = SurfaceScale(s);
  cairo_surface_set_device_scale(copy, scale, scale);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

// Bitwise raster operations: the destination and the source area are read into scratch images
// (at the destination's scale, so a window surface keeps its finer pixels), combined byte by byte
// and painted back through the destination's clip.
void BitwiseTransfer(Dc* dst, cairo_pattern_t* src, int x, int y, int w, int h, DWORD rop) {
  int scale = SurfaceScale(cairo_get_target(dst->cr));
  cairo_surface_t* a = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * scale, h * scale);
  cairo_surface_t* b = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * scale, h * scale);
  cairo_surface_set_device_scale(a, scale, scale);
  cairo_surface_set_device_scale(b, scale, scale);
  double dx = x, dy = y;
  cairo_user_to_device(dst->cr, &dx, &dy);
  cairo_t* cr = cairo_create(a);
  cairo_set_source_surface(cr, cairo_get_target(dst->cr), -dx, -dy);
  cairo_paint(cr);
  cairo_destroy(cr);
  cr = cairo_create(b);
  cairo_translate(cr, -x, -y);
  cairo_set_source(cr, src);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  uint8_t* pa = cairo_image_surface_get_data(a);
  const uint8_t* pb = cairo_image_surface_get_data(b);
  int stride = cairo_image_surface_get_stride(a);
  for (int row = 0; row < h * scale; ++row) {
    auto* ra = reinterpret_cast<uint32_t*>(pa + static_cast<size_t>(row) * stride);
    auto* rb = reinterpret_cast<const uint32_t*>(pb + static_cast<size_t>(row) * stride);
    for (int col = 0; col < w * scale; ++col) {
      uint32_t v = rop == SRCAND ? (ra[col] & rb[col]) : rop == SRCPAINT ? (ra[col] | rb[col]) : (ra[col] ^ rb[col]);
      ra[col] = 0xFF000000u | v;
    }
  }
  cairo_surface_mark_dirty(a);
  cairo_save(dst->cr);
  cairo_set_source_surface(dst->cr, a, x, y);
  cairo_set_operator(dst->cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(dst->cr, x, y, w, h);
  cairo_fill(dst->cr);
  cairo_restore(dst->cr);
  cairo_surface_destroy(a);
  cairo_surface_destroy(b);
}

}  // namespace

BOOL StretchBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop) {
  Drawing d(hdst);
  if (!d.dc || w == 0 || h == 0) return d.dc != nullptr;
  Dc* dst = d.dc;
  if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) {
    COLORREF color = rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255);
    if (rop == PATCOPY && !BrushColor(dst->brush, &color)) return TRUE;
    qx::SetSourceColor(dst->cr, color);
    cairo_rectangle(dst->cr, x, y, w, h);
    cairo_fill(dst->cr);
    return TRUE;
  }
  if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT && rop != SRCINVERT) return FALSE;
  Dc* src = BeginDraw(hsrc);
  if (!src || sw == 0 || sh == 0) return FALSE;
  cairo_surface_t* srcSurface = cairo_get_target(src->cr);
  bool same = srcSurface == cairo_get_target(dst->cr);
  cairo_surface_t* from = same ? Snapshot(srcSurface) : cairo_surface_reference(srcSurface);
  cairo_surface_flush(from);
  cairo_pattern_t* pattern = SourcePattern(src, from, x, y, w, h, sx, sy, sw, sh);
  // A negative width or height mirrors: the pattern matrix maps the continuous span from x to
  // x + w onto sx to sx + sw, so the area only needs its corners put in order.
  int ax = std::min(x, x + w), ay = std::min(y, y + h);
  int aw = std::abs(w), ah = std::abs(h);
  if (rop == SRCCOPY) {
    cairo_save(dst->cr);
    cairo_set_source(dst->cr, pattern);
    cairo_rectangle(dst->cr, ax, ay, aw, ah);
    cairo_fill(dst->cr);
    cairo_restore(dst->cr);
  } else {
    BitwiseTransfer(dst, pattern, ax, ay, aw, ah, rop);
  }
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(from);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}
