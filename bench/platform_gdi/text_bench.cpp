// Drawing a 30-character string with DrawTextW into a memory DC, against the floor of showing an
// already laid-out pango layout of the same string with the same font on the same surface. Both
// are timed in the same run, alternately, and reported with their ratio (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cwchar>

#include "platform/internal.h"

namespace {

constexpr const wchar_t* kText = L"Hemoglobin A1c, glycated (HbA)";
constexpr const char* kTextUtf8 = "Hemoglobin A1c, glycated (HbA)";

template <class F>
double Seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(benchmark::State& state, UINT format) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 240, 40);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  LOGFONTW lf{};
  lf.lfHeight = 17;
  lf.lfWeight = 600;
  wcscpy(lf.lfFaceName, L"Palatino Linotype");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  cairo_t* cr = qx::DcCairo(dc);
  PangoLayout* floorLayout = qx::MakeLayout(cr, font);
  pango_layout_set_text(floorLayout, kTextUtf8, -1);
  RECT rc{2, 0, 240, 40};
  DrawTextW(dc, kText, -1, &rc, format);  // fonts and glyphs loaded before timing
  pango_cairo_show_layout(cr, floorLayout);
  cairo_surface_flush(cairo_get_target(cr));

  double drawSeconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    double t = Seconds([&] {
      RECT r = rc;
      DrawTextW(dc, kText, -1, &r, format);
      cairo_surface_flush(cairo_get_target(cr));
    });
    floorSeconds += Seconds([&] {
      cairo_move_to(cr, 2, 0);
      pango_cairo_show_layout(cr, floorLayout);
      cairo_surface_flush(cairo_get_target(cr));
    });
    drawSeconds += t;
    state.SetIterationTime(t);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floorSeconds / n * 1e6;
  state.counters["ratio"] = floorSeconds > 0 ? drawSeconds / floorSeconds : 0;

  g_object_unref(floorLayout);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(bitmap);
}

void BM_DrawText30Chars(benchmark::State& state) { Run(state, DT_SINGLELINE | DT_VCENTER); }
void BM_DrawText30CharsCentredWrapped(benchmark::State& state) { Run(state, DT_CENTER | DT_WORDBREAK); }
BENCHMARK(BM_DrawText30Chars)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawText30CharsCentredWrapped)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
