// Costs of the platform core, each beside a floor measured in the same run:
// - a message round trip (SendMessageW; PostMessageW through the queue and DispatchMessageW)
//   against a plain indirect call of the same window procedure;
// - a full repaint and composite of the 240 × 320 screen with 20 windows (every window
//   invalidated, painted through WM_ERASEBKGND/WM_PAINT into its surface, the screen composed)
//   against plain cairo filling 20 surfaces of the same sizes and blitting them onto the screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace {

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) return static_cast<LRESULT>(wp + 1);
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    Rectangle(dc, 2, 2, rc.right - 2, rc.bottom - 2);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Fresh() {
  qx::ResetPlatform();
  qx::InitPlatform();
}

void RegisterEcho(const wchar_t* name, COLORREF color) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = EchoProc;
  wc.lpszClassName = name;
  wc.hbrBackground = CreateSolidBrush(color);
  RegisterClassW(&wc);
}

HWND MainWindow() {
  RegisterEcho(L"Echo", RGB(255, 255, 255));
  return CreateWindowExW(0, L"Echo", L"bench", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

void BM_DirectCallFloor(benchmark::State& state) {
  Fresh();
  HWND h = MainWindow();
  WNDPROC volatile proc = EchoProc;
  WPARAM n = 0;
  for (auto _ : state) {
    n = static_cast<WPARAM>(proc(h, WM_USER, n, 0));
    benchmark::DoNotOptimize(n);
  }
  qx::ResetPlatform();
}
BENCHMARK(BM_DirectCallFloor);

void BM_SendMessageRoundTrip(benchmark::State& state) {
  Fresh();
  HWND h = MainWindow();
  WPARAM n = 0;
  for (auto _ : state) {
    n = static_cast<WPARAM>(SendMessageW(h, WM_USER, n, 0));
    benchmark::DoNotOptimize(n);
  }
  qx::ResetPlatform();
}
BENCHMARK(BM_SendMessageRoundTrip);

void BM_PostDispatchRoundTrip(benchmark::State& state) {
  Fresh();
  HWND h = MainWindow();
  qx::PumpPending();
  MSG m;
  for (auto _ : state) {
    PostMessageW(h, WM_USER, 1, 0);
    PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(DispatchMessageW(&m));
  }
  qx::ResetPlatform();
}
BENCHMARK(BM_PostDispatchRoundTrip);

// The 20 windows: the main window over the work area, a grid of 12 children, one bordered child
// with a scroll bar, and 6 overlapping pop-ups.
struct Layout {
  bool popup;
  int x, y, w, h;
};
std::vector<Layout> Windows20() {
  std::vector<Layout> out;
  out.push_back({true, 0, 26, 240, 294});
  for (int i = 0; i < 12; ++i) out.push_back({false, (i % 3) * 80, 20 + (i / 3) * 60, 78, 58});
  out.push_back({false, 10, 260, 220, 30});
  for (int i = 0; i < 6; ++i) out.push_back({true, 15 + i * 10, 70 + i * 20, 150, 100});
  return out;
}

void BM_RepaintAndCompose20Windows(benchmark::State& state) {
  Fresh();
  HWND main = MainWindow();
  std::vector<HWND> all{main};
  auto layout = Windows20();
  for (size_t i = 1; i < layout.size(); ++i) {
    std::wstring name = L"Echo" + std::to_wstring(i);
    RegisterEcho(name.c_str(), RGB(20 * i, 255 - 10 * i, 128));
    const Layout& l = layout[i];
    DWORD style = WS_VISIBLE | (l.popup ? WS_POPUP | WS_BORDER : WS_CHILD);
    if (i == 13) style |= WS_BORDER | WS_VSCROLL;
    all.push_back(CreateWindowExW(0, name.c_str(), L"", style, l.x, l.y, l.w, l.h, main, nullptr, nullptr, nullptr));
  }
  qx::PumpPending();
  for (auto _ : state) {
    for (HWND h : all) InvalidateRect(h, nullptr, TRUE);
    qx::PumpPending();
    benchmark::DoNotOptimize(qx::ComposeScreen());
  }
  qx::ResetPlatform();
}
BENCHMARK(BM_RepaintAndCompose20Windows);

void BM_CairoFillAndBlitFloor(benchmark::State& state) {
  auto layout = Windows20();
  std::vector<cairo_surface_t*> surfaces;
  for (const Layout& l : layout) surfaces.push_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, l.w, l.h));
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, qx::kScreenWidth, qx::kScreenHeight);
  for (auto _ : state) {
    for (size_t i = 0; i < layout.size(); ++i) {
      cairo_t* cr = cairo_create(surfaces[i]);
      cairo_set_source_rgb(cr, 0.5, 0.7, 0.2);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (size_t i = 0; i < layout.size(); ++i) {
      const Layout& l = layout[i];
      int y = l.popup ? l.y : l.y + qx::kWorkTop;
      cairo_save(cr);
      cairo_rectangle(cr, l.x, y, l.w, l.h);
      cairo_clip(cr);
      cairo_set_source_surface(cr, surfaces[i], l.x, y);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(screen);
    benchmark::DoNotOptimize(screen);
  }
  for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
  cairo_surface_destroy(screen);
}
BENCHMARK(BM_CairoFillAndBlitFloor);

}  // namespace
