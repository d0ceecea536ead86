// The device screen: the navigation bar and the windows composited from their own surfaces in
// z-order (children clipped to their parents' client areas), PNG shots of it, and the window dump.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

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

namespace {

// The composed screen, which measures 240 × 320 in its own units whatever its scale, at w × h
// pixels: each pixel the average of the screen's pixels it covers.
cairo_surface_t* Reduced(cairo_surface_t* screen, int w, int h) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, static_cast<double>(w) / kScreenWidth, static_cast<double>(h) / kScreenHeight);
  cairo_set_source_surface(cr, screen, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out);
  return out;
}

}  // namespace

bool WriteScreenPng(const std::string& path) {
  cairo_surface_t* screen = ComposeScreen();
  if (ScreenScale() == 1) return cairo_surface_write_to_png(screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
  // A shot is always of the device screen's own pixels: the scaled picture, averaged down.
  cairo_surface_t* shot = Reduced(screen, kScreenWidth, kScreenHeight);
  bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(shot);
  return ok;
}

// ---- The frame ----

namespace {
double g_frameScale = 1;
}  // namespace

int DrawingScale(double scale) { return static_cast<int>(std::ceil(std::clamp(scale, kMinScale, kMaxScale))); }

int FrameWidth(double scale) { return static_cast<int>(std::lround(kScreenWidth * scale)); }
int FrameHeight(double scale) { return static_cast<int>(std::lround(kScreenHeight * scale)); }

void SetFrameScale(double scale) {
  g_frameScale = std::clamp(scale, kMinScale, kMaxScale);
  SetScreenScale(DrawingScale(g_frameScale));
}

// A screen scale set since (SetScreenScale alone, or the platform started afresh) is the frame's.
double FrameScale() { return DrawingScale(g_frameScale) == ScreenScale() ? g_frameScale : ScreenScale(); }

cairo_surface_t* ComposeFrame() {
  cairo_surface_t* screen = ComposeScreen();
  double scale = FrameScale();
  int w = FrameWidth(scale), h = FrameHeight(scale);
  if (cairo_image_surface_get_width(screen) == w && cairo_image_surface_get_height(screen) == h)
    return cairo_surface_reference(screen);
  return Reduced(screen, w, h);
}

bool WriteFramePng(const std::string& path) {
  cairo_surface_t* frame = ComposeFrame();
  bool ok = cairo_surface_status(frame) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_write_to_png(frame, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(frame);
  return ok;
}

}  // namespace qx
