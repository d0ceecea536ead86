// Laying out and painting a page in a new HTML view (the page in one DTM_ADDTEXTW,
// DTM_ENDOFSOURCE, the paint of the 240-pixel-wide view), against two floors measured in the same
// run, alternately, in processor time of the thread: shaping the same words with pango alone, each
// word once, in the same font (counters floor_ms and ratio), and the layout engine alone on the same
// markup (qx::html::EngineAlone: parsed into the engine's own elements with the whole user-agent
// style sheet, laid out once at the view's size, painted, let go; counters engine_ms and
// engine_ratio). Pages: about 20 KB of monograph text, and the 60-row table page of the table viewer.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/htmlview.h"
#include "platform/htmlview/html_page.h"
#include "platform/gdi/surface.h"
#include "platform/testing.h"
#include "tests/platform_html/html_pages.h"

namespace {

// Processor time of this thread, so that other work on a busy machine does not count.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

template <class F>
double Seconds(F&& f) {
  double start = ThreadSeconds();
  f();
  return ThreadSeconds() - start;
}

// The words of a page's text: the markup's tags dropped, split at white space.
std::vector<std::string> WordsOf(const std::wstring& page) {
  std::vector<std::string> words;
  std::string word;
  bool inTag = false;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (wchar_t c : page) {
    if (c == L'<') {
      inTag = true;
      continue;
    }
    if (c == L'>') {
      inTag = false;
      continue;
    }
    if (inTag) continue;
    if (c == L' ' || c == L'\n') {
      flush();
    } else {
      std::string utf8 = Utf8FromWide(std::wstring(1, c));
      word += utf8;
    }
  }
  flush();
  return words;
}

void Run(benchmark::State& state, const std::wstring& page) {
  QxTestReset();
  InitHTMLControl(nullptr);
  auto newView = [] {
    return CreateWindowExW(0, DISPLAYCLASS, L"", WS_POPUP | WS_VISIBLE, 0, qx::kWorkTop, 240, qx::kWorkHeight, nullptr,
                           nullptr, nullptr, nullptr);
  };
  HWND view = newView();
  auto show = [&] {
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(view, DTM_ADDTEXTW, FALSE, reinterpret_cast<LPARAM>(page.c_str()));
    SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);
    UpdateWindow(view);
  };
  show();  // fonts loaded before timing

  std::vector<std::string> words = WordsOf(page);
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  HFONT font = CreateFontIndirectW(&lf);
  PangoLayout* layout = qx::MakeLayout(cr, font);
  auto shapeWords = [&] {
    int total = 0;
    for (const std::string& w : words) {
      pango_layout_set_text(layout, w.data(), int(w.size()));
      int width = 0, height = 0;
      pango_layout_get_pixel_size(layout, &width, &height);
      total += width;
    }
    benchmark::DoNotOptimize(total);
  };
  shapeWords();

  const std::string markup = Utf8FromWide(page);
  cairo_surface_t* engineSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, qx::kWorkHeight);
  cairo_t* engineCr = cairo_create(engineSurface);
  auto engineAlone = [&] { qx::html::EngineAlone(markup, 240, qx::kWorkHeight, engineCr); };
  engineAlone();

  double viewSeconds = 0, floorSeconds = 0, engineSeconds = 0;
  for (auto _ : state) {
    // A view keeps the pages it showed: a new one each time, so that every page is laid out anew
    // (the fonts and the widths of words they measured stay, as in the program).
    DestroyWindow(view);
    view = newView();
    double t = Seconds(show);
    floorSeconds += Seconds(shapeWords);
    engineSeconds += Seconds(engineAlone);
    viewSeconds += t;
    state.SetIterationTime(t);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floorSeconds / n * 1e3;
  state.counters["ratio"] = floorSeconds > 0 ? viewSeconds / floorSeconds : 0;
  state.counters["engine_ms"] = engineSeconds / n * 1e3;
  state.counters["engine_ratio"] = engineSeconds > 0 ? viewSeconds / engineSeconds : 0;
  state.counters["words"] = double(words.size());
  cairo_destroy(engineCr);
  cairo_surface_destroy(engineSurface);

  g_object_unref(layout);
  DeleteObject(font);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  qx::ResetPlatform();
}

void BM_HtmlTextPage20K(benchmark::State& state) { Run(state, html_pages::LongTextPage()); }
void BM_HtmlTablePage60Rows(benchmark::State& state) { Run(state, html_pages::TablePage()); }

BENCHMARK(BM_HtmlTextPage20K)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlTablePage60Rows)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
