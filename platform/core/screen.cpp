// The device screen: the navigation bar and the windows composited from their own surfaces in
// z-order (children clipped to their parents' client areas), PNG shots of it, and the window dump.
#include <pango/pangocairo.h>

#include "platform/core/core.h"

namespace qx::core {
namespace {

cairo_surface_t* g_screen = nullptr;

void DrawTree(cairo_t* cr, Window* w, const RECT& clip) {
  RECT r = ScreenRect(w);
  RECT visible = Intersect(r, clip);
  if (w->surface && !Empty(visible)) {
    cairo_save(cr);
    cairo_rectangle(cr, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, w->surface, r.left, r.top);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  RECT childClip = Intersect(clip, ClientScreenRect(w));
  if (Empty(childClip)) return;
  for (HWND c : w->zorder) {
    Window* cw = Find(c);
    if (cw && (cw->style & WS_VISIBLE)) DrawTree(cr, cw, childClip);
  }
}

// The title the navigation bar shows: the active window's; for a message box, or a pop-up
// without a title of its own (a drop-down list), that of the nearest owner that has one.
std::wstring NavigationTitle() {
  Window* w = Find(GetActiveWindow());
  if (w && w->cls->name == QX_MESSAGEBOX_CLASS && w->owner) {
    if (Window* o = Find(w->owner)) w = o;
  }
  for (int depth = 0; w && w->text.empty() && w->owner && depth < 64; depth++) w = Find(w->owner);
  return w ? w->text : std::wstring();
}

void DrawNavigationBar(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0x10 / 255.0, 0x24 / 255.0, 0x6A / 255.0);
  cairo_rectangle(cr, 0, 0, kScreenWidth, kNavBarHeight);
  cairo_fill(cr);
  std::string title = Utf8FromWide(NavigationTitle());
  if (title.empty()) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, title.c_str(), -1);
  pango_layout_set_width(layout, (kScreenWidth - 8) * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 4, (kNavBarHeight - h) / 2);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace
}  // namespace qx::core

namespace qx {

cairo_surface_t* ComposeScreen() {
  using namespace core;
  int scale = ScreenScale();
  if (g_screen && cairo_image_surface_get_width(g_screen) != kScreenWidth * scale) {
    cairo_surface_destroy(g_screen);
    g_screen = nullptr;
  }
  if (!g_screen) {
    g_screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth * scale, kScreenHeight * scale);
    cairo_surface_set_device_scale(g_screen, scale, scale);
  }
  cairo_t* cr = cairo_create(g_screen);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  RECT screen{0, 0, kScreenWidth, kScreenHeight};
  for (HWND top : TopLevelZOrder()) {
    Window* w = Find(top);
    if (w && (w->style & WS_VISIBLE)) DrawTree(cr, w, screen);
  }
  DrawNavigationBar(cr);
  cairo_destroy(cr);
  cairo_surface_flush(g_screen);
  return g_screen;
}

bool WriteScreenPng(const std::string& path) {
  cairo_surface_t* screen = ComposeScreen();
  if (ScreenScale() == 1) return cairo_surface_write_to_png(screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
  // A shot is always of the device screen's own pixels: the scaled picture, averaged down.
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth, kScreenHeight);
  cairo_t* cr = cairo_create(shot);
  cairo_set_source_surface(cr, screen, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(shot);
  return ok;
}

}  // namespace qx
