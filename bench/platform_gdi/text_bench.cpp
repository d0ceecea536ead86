// Drawing a 30-character string with DrawTextW into a memory DC, against the floor of showing an
// already laid-out pango layout of the same string with the same font on the same surface. Both
// are timed in the same run, alternately, and reported with their ratio (counter "ratio").
// DrawTextW keeps recent layouts, so a string drawn again costs little more than the floor; the
// "Fresh" case draws a different string every time (more strings than the cache holds), which
// is the cost of the first paint of a text.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace {

constexpr const wchar_t* kText = L"Hemoglobin A1c, glycated (HbA)";
constexpr const char* kTextUtf8 = "Hemoglobin A1c, glycated (HbA)";

// Processor time of this thread: the machine is shared, and wall time would count the others.
double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

template <class F>
double Seconds(F&& f) {
  double start = ThreadSeconds();
  f();
  return ThreadSeconds() - start;
}

void Run(benchmark::State& state, UINT format, bool fresh) {
  // 30 characters each, all different.
  std::vector<std::wstring> texts;
  for (int i = 0; i < (fresh ? 2000 : 1); ++i) {
    wchar_t number[8];
    swprintf(number, 8, L"%04d", i);
    texts.push_back(fresh ? std::wstring(L"Hemoglobin A1c, glycated #") + number : std::wstring(kText));
  }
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
  size_t next = 0;
  for (auto _ : state) {
    const wchar_t* text = texts[next++ % texts.size()].c_str();
    double t = Seconds([&] {
      RECT r = rc;
      DrawTextW(dc, text, -1, &r, format);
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

void BM_DrawText30Chars(benchmark::State& state) { Run(state, DT_SINGLELINE | DT_VCENTER, false); }
void BM_DrawText30CharsCentredWrapped(benchmark::State& state) { Run(state, DT_CENTER | DT_WORDBREAK, false); }
void BM_DrawText30CharsFresh(benchmark::State& state) { Run(state, DT_SINGLELINE | DT_VCENTER, true); }
BENCHMARK(BM_DrawText30Chars)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawText30CharsCentredWrapped)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawText30CharsFresh)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
