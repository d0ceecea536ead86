// Surfaces: what windows and the composed device screen are drawn into, composing them, the
// navigation bar's title, reducing a surface to another size, and PNG files.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi.h"

using namespace qx::gdi;

namespace qx::gdi {
namespace {

const cairo_user_data_key_t kOwnPixels = {};
const cairo_user_data_key_t kUnsettled = {};
const cairo_user_data_key_t kDrawn = {};

// What the composer asks of a window surface, in the surface's units: the part drawn since it
// last took it (empty when nothing was), and a rectangle every pixel of which is opaque.
struct Drawn {
  RECT area;
  RECT opaque;
};

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Inside(const RECT& in, const RECT& out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Drawn* DrawnOf(cairo_surface_t* s) { return s ? static_cast<Drawn*>(cairo_surface_get_user_data(s, &kDrawn)) : nullptr; }

// The area of a window surface still to clear, in the surface's units (device pixels).
struct Unsettled {
  RECT area;
};

Unsettled* UnsettledOf(cairo_surface_t* s) {
  return s ? static_cast<Unsettled*>(cairo_surface_get_user_data(s, &kUnsettled)) : nullptr;
}

void Forget(cairo_surface_t* s) { cairo_surface_set_user_data(s, &kUnsettled, nullptr, nullptr); }

}  // namespace

cairo_surface_t* UnclearedImage(cairo_format_t format, int width, int height) {
  int stride = cairo_format_stride_for_width(format, width);
  if (stride <= 0 || height <= 0) return nullptr;
  auto* pixels = static_cast<unsigned char*>(malloc(size_t(stride) * size_t(height)));
  if (!pixels) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, format, width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kOwnPixels, pixels, free) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    free(pixels);
    return nullptr;
  }
  return s;
}

namespace {

// A transparent window surface whose pixels are left as allocated, their clearing owed.
cairo_surface_t* UnsettledSurface(int width, int height, int scale) {
  cairo_surface_t* s = UnclearedImage(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  if (!s) return nullptr;
  unsigned char* pixels = cairo_image_surface_get_data(s);
  size_t size = size_t(cairo_image_surface_get_stride(s)) * size_t(height) * size_t(scale);
#ifndef NDEBUG
  // Opaque magenta: a pixel shown before being cleared or drawn stands out in every test. One
  // pixel is set, then what is filled is copied onto the rest, doubling: a loop per pixel cost
  // the fuzz targets, whose every loop is instrumented, a tenth of their time.
  static const unsigned char kMagenta[4] = {0xFF, 0, 0xFF, 0xFF};
  if (size >= 4) {
    memcpy(pixels, kMagenta, 4);
    size_t filled = 4;
    const size_t whole = size / 4 * 4;
    while (filled < whole) {
      size_t n = std::min(filled, whole - filled);
      memcpy(pixels + filled, pixels, n);
      filled += n;
    }
  }
#endif
  auto* unsettled = new Unsettled{RECT{0, 0, width, height}};
  if (cairo_surface_set_user_data(s, &kUnsettled, unsettled, [](void* u) { delete static_cast<Unsettled*>(u); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete unsettled;
    memset(pixels, 0, size);
  }
  return s;
}

// The rectangle r (DC coordinates) in the surface's units, and the whole pixels inside the DC's
// clip; false unless the context only moves its origin by whole pixels and clips to one rectangle.
bool InSurfaceUnits(cairo_t* cr, const RECT& r, RECT* fill, RECT* clip) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
    return false;
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  bool single = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1;
  cairo_rectangle_t c = single ? clips->rectangles[0] : cairo_rectangle_t{};
  cairo_rectangle_list_destroy(clips);
  if (!single) return false;
  int dx = int(m.x0), dy = int(m.y0);
  *clip = RECT{LONG(std::ceil(c.x + dx)), LONG(std::ceil(c.y + dy)), LONG(std::floor(c.x + c.width + dx)),
               LONG(std::floor(c.y + c.height + dy))};
  *fill = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return true;
}

// Whether an opaque fill of cover (fill and clip in the surface's units) paints every pixel of
// the area still to clear (a fill) or its edge (a frame, which then leaves the inside owed).
bool Covers(const OpaqueCover& cover, const RECT& fill, const RECT& clip, Unsettled* u) {
  RECT& a = u->area;
  if (cover.frame) {
    // The whole edge must be painted, and be the edge of what is owed.
    if (!SameRect(fill, a) || !Inside(fill, clip)) return false;
    a = RECT{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1};
    return true;
  }
  RECT painted{std::max(fill.left, clip.left), std::max(fill.top, clip.top), std::min(fill.right, clip.right),
               std::min(fill.bottom, clip.bottom)};
  if (!Inside(a, painted)) return false;
  a = RECT{0, 0, 0, 0};
  return true;
}

// Adds the pixels an opaque fill or frame paints to the surface's opaque rectangle where the two
// make one rectangle; otherwise the larger of them is kept.
void NoteOpaque(cairo_surface_t* s, const OpaqueCover& cover, const RECT& fill, const RECT& clip) {
  Drawn* d = DrawnOf(s);
  if (!d) return;
  RECT& o = d->opaque;
  if (cover.frame) {
    // A frame round the opaque rectangle makes the framed rectangle opaque.
    if (Inside(fill, clip) && SameRect(o, RECT{fill.left + 1, fill.top + 1, fill.right - 1, fill.bottom - 1})) o = fill;
    return;
  }
  RECT p{std::max(fill.left, clip.left), std::max(fill.top, clip.top), std::min(fill.right, clip.right),
         std::min(fill.bottom, clip.bottom)};
  if (IsEmpty(p) || Inside(p, o)) return;
  bool rowJoin = p.top == o.top && p.bottom == o.bottom && p.left <= o.right && o.left <= p.right;
  bool columnJoin = p.left == o.left && p.right == o.right && p.top <= o.bottom && o.top <= p.bottom;
  if (IsEmpty(o) || Inside(o, p)) {
    o = p;
  } else if (rowJoin || columnJoin) {
    o = RECT{std::min(o.left, p.left), std::min(o.top, p.top), std::max(o.right, p.right), std::max(o.bottom, p.bottom)};
  } else if ((long long)(p.right - p.left) * (p.bottom - p.top) > (long long)(o.right - o.left) * (o.bottom - o.top)) {
    o = p;
  }
}

}  // namespace

void NoteDrawn(cairo_surface_t* s, const RECT& r) {
  Drawn* d = DrawnOf(s);
  if (!d || r.right <= r.left || r.bottom <= r.top) return;
  RECT& a = d->area;
  if (a.right <= a.left || a.bottom <= a.top) {
    a = r;
    return;
  }
  a = RECT{std::min(a.left, r.left), std::min(a.top, r.top), std::max(a.right, r.right), std::max(a.bottom, r.bottom)};
}

void SettleSurface(cairo_surface_t* s) {
  Unsettled* u = UnsettledOf(s);
  if (!u) return;
  const RECT a = u->area;
  Forget(s);
  if (a.right <= a.left || a.bottom <= a.top) return;
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(s, &scaleX, &scaleY);
  int scale = int(scaleX);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = a.top * scale; y < a.bottom * scale; y++)
    memset(data + size_t(y) * stride + size_t(a.left) * scale * 4, 0, size_t(a.right - a.left) * scale * 4);
  cairo_surface_mark_dirty(s);
}

void SettleForDrawing(Dc* dc, const OpaqueCover* cover) {
  cairo_surface_t* s = cairo_get_target(dc->cr);
  RECT fill, clip;
  bool known = cover && !IsEmpty(cover->rect) && InSurfaceUnits(dc->cr, cover->rect, &fill, &clip);
  if (Unsettled* u = UnsettledOf(s)) {
    if (known && Covers(*cover, fill, clip, u)) {
      if (IsEmpty(u->area)) Forget(s);
    } else {
      SettleSurface(s);
    }
  }
  if (known) NoteOpaque(s, *cover, fill, clip);
}

void NoteTransparent(cairo_surface_t* s) {
  if (Drawn* d = DrawnOf(s)) d->opaque = RECT{0, 0, 0, 0};
}

}  // namespace qx::gdi

namespace qx {

Surface* CreateSurface(int width, int height, int scale, bool alpha) {
  if (width < 1 || height < 1 || scale < 1) return nullptr;
  cairo_surface_t* s = alpha ? UnsettledSurface(width, height, scale)
                             : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
  if (!s) return nullptr;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_set_device_scale(s, scale, scale);
  // A new surface counts as drawn all over: whatever showed where it shows is gone.
  auto* drawn = new Drawn{RECT{0, 0, width, height}, RECT{0, 0, 0, 0}};
  if (cairo_surface_set_user_data(s, &kDrawn, drawn, [](void* d) { delete static_cast<Drawn*>(d); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete drawn;
    cairo_surface_destroy(s);
    return nullptr;
  }
  return AsSurface(s);
}

bool SurfaceOpaqueArea(Surface* surface, RECT* area) {
  Drawn* d = DrawnOf(CairoSurface(surface));
  if (!d || IsEmpty(d->opaque)) return false;
  *area = d->opaque;
  return true;
}

bool TakeDrawnArea(Surface* surface, RECT* area) {
  Drawn* d = DrawnOf(CairoSurface(surface));
  if (!d || d->area.right <= d->area.left || d->area.bottom <= d->area.top) return false;
  *area = std::exchange(d->area, RECT{0, 0, 0, 0});
  return true;
}

Surface* ShareSurface(Surface* surface) {
  return surface ? AsSurface(cairo_surface_reference(CairoSurface(surface))) : nullptr;
}

void DestroySurface(Surface* surface) {
  if (surface) cairo_surface_destroy(CairoSurface(surface));
}

bool SurfaceIs(Surface* surface, int width, int height, int scale) {
  cairo_surface_t* s = CairoSurface(surface);
  return s && cairo_image_surface_get_width(s) == width * scale && cairo_image_surface_get_height(s) == height * scale;
}

bool GetSurfacePixels(Surface* surface, BitmapPixels* out) {
  cairo_surface_t* s = CairoSurface(surface);
  if (!s || !out || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return false;
  SettleSurface(s);
  cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  if (!data) return false;
  out->pixels = reinterpret_cast<uint32_t*>(data);
  out->width = cairo_image_surface_get_width(s);
  out->height = cairo_image_surface_get_height(s);
  out->stride = cairo_image_surface_get_stride(s) / 4;
  out->alpha = format == CAIRO_FORMAT_ARGB32;
  return true;
}

void DrawSurface(HDC hdc, Surface* source, int x, int y, const RECT& clip, bool opaque) {
  Dc* dc = BeginDraw(hdc);
  if (!dc || !source) return;
  SettleSurface(CairoSurface(source));
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(cr);
  // Over opaque pixels, drawing over and copying give the same pixels; a copy is cheaper.
  if (opaque) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, CairoSurface(source), x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  EndDraw(dc);
}

void DrawBarTitle(HDC hdc, std::wstring_view text, int x, int width, int barHeight, COLORREF color) {
  Dc* dc = BeginDraw(hdc);
  if (!dc || text.empty()) return;
  cairo_t* cr = dc->cr;
  std::string title = Utf8FromWide(text);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, title.c_str(), -1);
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  SetSourceColor(cr, color);
  cairo_move_to(cr, x, (barHeight - h) / 2);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  EndDraw(dc);
}

Surface* ReducedSurface(Surface* surface, int width, int height) {
  cairo_surface_t* s = CairoSurface(surface);
  if (!s || width < 1 || height < 1) return nullptr;
  SettleSurface(s);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(s, &scaleX, &scaleY);
  // The source's size in its own units (the device size of a scaled surface).
  int unitsX = static_cast<int>(std::lround(cairo_image_surface_get_width(s) / scaleX));
  int unitsY = static_cast<int>(std::lround(cairo_image_surface_get_height(s) / scaleY));
  if (unitsX < 1 || unitsY < 1) return nullptr;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(out);
    return nullptr;
  }
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, static_cast<double>(width) / unitsX, static_cast<double>(height) / unitsY);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out);
  return AsSurface(out);
}

bool WriteSurfacePng(Surface* surface, const std::string& path) {
  cairo_surface_t* s = CairoSurface(surface);
  SettleSurface(s);
  return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
         cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Surface* ReadPng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return AsSurface(s);
}

}  // namespace qx
