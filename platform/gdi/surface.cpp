// Surfaces: what windows and the composed device screen are drawn into, composing them, the
// navigation bar's title, reducing a surface to another size, and PNG files.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"

using namespace qx::gdi;

namespace qx::gdi {
namespace {

const cairo_user_data_key_t kOwnPixels = {};
const cairo_user_data_key_t kUnsettled = {};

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
  // Opaque magenta: a pixel shown before being cleared or drawn stands out in every test.
  for (size_t i = 0; i + 4 <= size; i += 4) pixels[i] = 0xFF, pixels[i + 1] = 0, pixels[i + 2] = 0xFF, pixels[i + 3] = 0xFF;
#endif
  auto* unsettled = new Unsettled{RECT{0, 0, width, height}};
  if (cairo_surface_set_user_data(s, &kUnsettled, unsettled, [](void* u) { delete static_cast<Unsettled*>(u); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete unsettled;
    memset(pixels, 0, size);
  }
  return s;
}

// Whether an opaque fill of cover, drawn through the DC's context, paints every pixel of the area
// still to clear (a fill) or its edge (a frame, which then leaves the inside owed). The context
// must only move its origin by whole pixels and clip to one rectangle.
bool Covers(cairo_t* cr, const OpaqueCover& cover, Unsettled* u) {
  const RECT& r = cover.rect;
  if (r.right <= r.left || r.bottom <= r.top) return false;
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
  // The clip and the fill in surface units; the painted pixels are where both are.
  double cl = c.x + dx, ct = c.y + dy, cr_ = c.x + c.width + dx, cb = c.y + c.height + dy;
  RECT fill{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  RECT& a = u->area;
  if (cover.frame) {
    // The whole edge must be painted, and be the edge of what is owed.
    if (fill.left != a.left || fill.top != a.top || fill.right != a.right || fill.bottom != a.bottom) return false;
    if (cl > fill.left || ct > fill.top || cr_ < fill.right || cb < fill.bottom) return false;
    a = RECT{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1};
    return true;
  }
  double pl = std::max<double>(fill.left, cl), pt = std::max<double>(fill.top, ct);
  double pr = std::min<double>(fill.right, cr_), pb = std::min<double>(fill.bottom, cb);
  if (pl > a.left || pt > a.top || pr < a.right || pb < a.bottom) return false;
  a = RECT{0, 0, 0, 0};
  return true;
}

}  // namespace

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
  Unsettled* u = UnsettledOf(s);
  if (!u) return;
  if (cover && Covers(dc->cr, *cover, u)) {
    if (u->area.right <= u->area.left || u->area.bottom <= u->area.top) Forget(s);
    return;
  }
  SettleSurface(s);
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
  return AsSurface(s);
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

void DrawSurface(HDC hdc, Surface* source, int x, int y, const RECT& clip) {
  Dc* dc = BeginDraw(hdc);
  if (!dc || !source) return;
  SettleSurface(CairoSurface(source));
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(cr);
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
