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

// One window surface as the composed screen shows it: where it lies and the part of it seen.
struct Layer {
  HWND hwnd;
  Surface* surface;
  RECT rect;
  RECT visible;
  bool operator==(const Layer& o) const {
    return hwnd == o.hwnd && surface == o.surface && EqualRect(&rect, &o.rect) && EqualRect(&visible, &o.visible);
  }
};

// What the composed screen shows: its layers bottom to top and the navigation bar's title. The
// screen is composed again only where this changed or a layer's surface was drawn on since.
std::vector<Layer> g_layers;
std::wstring g_barTitle;
bool g_composeAll = true;

void CollectLayers(Window* w, const RECT& clip, std::vector<Layer>& out) {
  RECT r = ScreenRect(w);
  RECT visible = Intersect(r, clip);
  if (w->surface && !Empty(visible)) out.push_back(Layer{w->handle, w->surface, r, visible});
  RECT childClip = Intersect(clip, ClientScreenRect(w));
  if (Empty(childClip)) return;
  for (HWND c : w->zorder) {
    Window* cw = Find(c);
    if (cw && (cw->style & WS_VISIBLE)) CollectLayers(cw, childClip, out);
  }
}

// The layer's opaque pixels on the screen, as far as they are seen.
RECT OpaqueOnScreen(const Layer& l) {
  RECT o;
  if (!SurfaceOpaqueArea(l.surface, &o)) return RECT{0, 0, 0, 0};
  return Intersect(RECT{o.left + l.rect.left, o.top + l.rect.top, o.right + l.rect.left, o.bottom + l.rect.top}, l.visible);
}

// Composes area from the layers: where the highest layer opaque there covers it, from that layer
// up (what lies beneath cannot show); the rest of the area likewise, piece by piece; and where no
// layer is opaque, white and every layer over it.
void ComposeArea(HDC dc, const std::vector<Layer>& layers, const RECT& area, int depth) {
  constexpr int kMaxDepth = 6;
  size_t base = layers.size();
  RECT covered{0, 0, 0, 0};
  for (size_t i = layers.size(); depth < kMaxDepth && i-- > 0;) {
    covered = Intersect(OpaqueOnScreen(layers[i]), area);
    if (!Empty(covered)) {
      base = i;
      break;
    }
  }
  if (base == layers.size()) {
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (const Layer& l : layers) {
      RECT part = Intersect(l.visible, area);
      if (!Empty(part)) DrawSurface(dc, l.surface, l.rect.left, l.rect.top, part);
    }
    return;
  }
  DrawSurface(dc, layers[base].surface, layers[base].rect.left, layers[base].rect.top, covered, true);
  for (size_t i = base + 1; i < layers.size(); ++i) {
    RECT part = Intersect(layers[i].visible, covered);
    if (!Empty(part)) DrawSurface(dc, layers[i].surface, layers[i].rect.left, layers[i].rect.top, part);
  }
  const RECT pieces[] = {
      {area.left, area.top, area.right, covered.top},
      {area.left, covered.bottom, area.right, area.bottom},
      {area.left, covered.top, covered.left, covered.bottom},
      {covered.right, covered.top, area.right, covered.bottom},
  };
  for (const RECT& piece : pieces)
    if (!Empty(piece)) ComposeArea(dc, layers, piece, depth + 1);
}

bool Touch(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Adds r to the areas to compose again, merging the areas it touches.
void AddArea(std::vector<RECT>& areas, RECT r) {
  if (Empty(r)) return;
  for (size_t i = 0; i < areas.size();) {
    if (Touch(areas[i], r)) {
      r = RECT{std::min(r.left, areas[i].left), std::min(r.top, areas[i].top), std::max(r.right, areas[i].right),
               std::max(r.bottom, areas[i].bottom)};
      areas.erase(areas.begin() + long(i));
      i = 0;
    } else {
      ++i;
    }
  }
  areas.push_back(r);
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

void DrawNavigationBar(HDC dc, const std::wstring& title) {
  RECT bar{0, 0, kScreenWidth, kNavBarHeight};
  HBRUSH brush = CreateSolidBrush(kNavBarColor);
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
  DrawBarTitle(dc, title, kNavTitleLeft, kScreenWidth - 2 * kNavTitleLeft, kNavBarHeight,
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
  if (!g_screen) {
    g_screen = CreateSurface(kScreenWidth, kScreenHeight, scale, false);
    g_composeAll = true;
  }
  if (!g_screen) return nullptr;
  RECT screen{0, 0, kScreenWidth, kScreenHeight};
  std::vector<Layer> layers;
  for (HWND top : TopLevelZOrder()) {
    Window* w = Find(top);
    if (w && (w->style & WS_VISIBLE)) CollectLayers(w, screen, layers);
  }
  // A pixel can look different only where a layer changed place in the stack (added, gone,
  // moved, resized, uncovered, another surface) or was drawn on.
  std::vector<RECT> areas;
  if (g_composeAll) AddArea(areas, screen);
  for (size_t i = 0; i < std::max(layers.size(), g_layers.size()); ++i) {
    bool now = i < layers.size(), before = i < g_layers.size();
    if (now && before && layers[i] == g_layers[i]) continue;
    if (now) AddArea(areas, layers[i].visible);
    if (before) AddArea(areas, g_layers[i].visible);
  }
  for (const Layer& l : layers) {
    RECT drawn;
    if (!TakeDrawnArea(l.surface, &drawn)) continue;
    RECT onScreen{drawn.left + l.rect.left, drawn.top + l.rect.top, drawn.right + l.rect.left, drawn.bottom + l.rect.top};
    AddArea(areas, Intersect(onScreen, l.visible));
  }
  std::wstring title = NavigationTitle();
  RECT bar{0, 0, kScreenWidth, kNavBarHeight};
  bool barToDraw = title != g_barTitle;
  for (const RECT& a : areas) barToDraw = barToDraw || !Empty(Intersect(a, bar));
  if (areas.empty() && !barToDraw) return g_screen;

  HDC dc = CreateWindowDC(nullptr, g_screen, 0, 0, screen);
  for (const RECT& a : areas) {
    RECT area = Intersect(a, screen);
    if (!Empty(area)) ComposeArea(dc, layers, area, 0);
  }
  if (barToDraw) DrawNavigationBar(dc, title);
  DeleteDC(dc);
  g_layers = std::move(layers);
  g_barTitle = std::move(title);
  g_composeAll = false;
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
