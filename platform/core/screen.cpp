// The device screen: the navigation bar and the windows composited from their own surfaces in
// z-order (children clipped to their parents' client areas), PNG shots of it, and the window dump.
#include <algorithm>
#include <cmath>

#include "platform/core/core.h"

namespace qx::core {
namespace {

Surface* g_screen = nullptr;
constexpr COLORREF kNavBarColor = RGB(0x10, 0x24, 0x6A);
constexpr int kNavTitleLeft = 4;

void DrawTree(HDC dc, Window* w, const RECT& clip) {
  RECT r = ScreenRect(w);
  RECT visible = Intersect(r, clip);
  if (w->surface && !Empty(visible)) DrawSurface(dc, w->surface, r.left, r.top, visible);
  RECT childClip = Intersect(clip, ClientScreenRect(w));
  if (Empty(childClip)) return;
  for (HWND c : w->zorder) {
    Window* cw = Find(c);
    if (cw && (cw->style & WS_VISIBLE)) DrawTree(dc, cw, childClip);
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

void DrawNavigationBar(HDC dc) {
  RECT bar{0, 0, kScreenWidth, kNavBarHeight};
  HBRUSH brush = CreateSolidBrush(kNavBarColor);
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
  DrawBarTitle(dc, NavigationTitle(), kNavTitleLeft, kScreenWidth - 2 * kNavTitleLeft, kNavBarHeight,
               RGB(255, 255, 255));
}

}  // namespace
}  // namespace qx::core

namespace qx {

Surface* ComposeScreen() {
  using namespace core;
  int scale = ScreenScale();
  if (g_screen && !SurfaceIs(g_screen, kScreenWidth, kScreenHeight, scale)) {
    DestroySurface(g_screen);
    g_screen = nullptr;
  }
  if (!g_screen) g_screen = CreateSurface(kScreenWidth, kScreenHeight, scale, false);
  if (!g_screen) return nullptr;
  RECT screen{0, 0, kScreenWidth, kScreenHeight};
  HDC dc = CreateWindowDC(nullptr, g_screen, 0, 0, screen);
  FillRect(dc, &screen, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (HWND top : TopLevelZOrder()) {
    Window* w = Find(top);
    if (w && (w->style & WS_VISIBLE)) DrawTree(dc, w, screen);
  }
  DrawNavigationBar(dc);
  DeleteDC(dc);
  return g_screen;
}

bool WriteScreenPng(const std::string& path) {
  Surface* screen = ComposeScreen();
  if (ScreenScale() == 1) return WriteSurfacePng(screen, path);
  // A shot is always of the device screen's own pixels: the scaled picture, averaged down.
  Surface* shot = ReducedSurface(screen, kScreenWidth, kScreenHeight);
  bool ok = WriteSurfacePng(shot, path);
  DestroySurface(shot);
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

Surface* ComposeFrame() {
  Surface* screen = ComposeScreen();
  if (!screen) return nullptr;
  double scale = FrameScale();
  int w = FrameWidth(scale), h = FrameHeight(scale);
  if (SurfaceIs(screen, w, h, 1)) return ShareSurface(screen);
  return ReducedSurface(screen, w, h);
}

bool WriteFramePng(const std::string& path) {
  Surface* frame = ComposeFrame();
  bool ok = WriteSurfacePng(frame, path);
  DestroySurface(frame);
  return ok;
}

}  // namespace qx
