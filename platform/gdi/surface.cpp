// Surfaces: what windows and the composed device screen are drawn into, composing them, the
// navigation bar's title, reducing a surface to another size, and PNG files.
#include <cmath>

#include "platform/gdi/gdi.h"

using namespace qx::gdi;

namespace qx {

Surface* CreateSurface(int width, int height, int scale, bool alpha) {
  if (width < 1 || height < 1 || scale < 1) return nullptr;
  cairo_surface_t* s =
      cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width * scale, height * scale);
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
