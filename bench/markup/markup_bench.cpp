// The font form of record markup ("<fg>" and "</fg>" made font elements) on texts of a given
// length, each beside a floor measured in the same run: the same text with every tag replaced by
// its element in one plain pass, pairing nothing (what any form must at least do: read the text and
// write the page; its output's room is kept between runs). Counters: "ours_us", "floor_us" (processor time of the benchmark's thread, mean
// per iteration) and "ratio" = ours / floor; the time column is ours.
//
// The texts (argument: the length in characters):
// - opens: opening tags nested to the middle, then plain text, no closing tag;
// - nested: opening tags, plain text, and as many closing tags;
// - mixed: "<fg><fg>m</fg>" over and over, each closing tag paired with an opening tag far back;
// - section: an ordinary section, "<fg>m</fg>g/dL and " over and over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/floor_tally.h"
#include "render/markup.h"

namespace {

std::wstring Repeat(const std::wstring& piece, size_t length) {
  std::wstring s;
  while (s.size() + piece.size() <= length) s += piece;
  return s;
}

std::wstring Text(int kind, size_t length) {
  switch (kind) {
    case 0: {
      std::wstring s = Repeat(L"<fg>", length / 2);
      return s + Repeat(L"mg/dL ", length - s.size());
    }
    case 1: {
      std::wstring opens = Repeat(L"<fg>", length * 4 / 9), closes = Repeat(L"</fg>", length * 5 / 9);
      return opens + Repeat(L"mg/dL ", length - opens.size() - closes.size()) + closes;
    }
    case 2:
      return Repeat(L"<fg><fg>m</fg>", length);
    default:
      return Repeat(L"<fg>m</fg>g/dL and ", length);
  }
}

// Every tag replaced by its element, in one pass, into `out` (which keeps its room between runs).
void ReplaceEveryTag(const std::wstring& text, std::wstring& out) {
  const std::wstring open = L"<fg>", close = L"</fg>", element = kMarkupFontOpen, endElement = kMarkupFontClose;
  out.clear();
  for (size_t i = 0; i < text.size();) {
    size_t lt = std::min(text.find(L'<', i), text.size());
    out.append(text, i, lt - i);
    i = lt;
    if (i == text.size()) break;
    if (text.compare(i, open.size(), open) == 0) {
      out += element;
      i += open.size();
    } else if (text.compare(i, close.size(), close) == 0) {
      out += endElement;
      i += close.size();
    } else {
      out += text[i++];
    }
  }
}

void BM_FontForm(benchmark::State& state, int kind) {
  const std::wstring text = Text(kind, size_t(state.range(0)));
  std::wstring floor;
  Tally tally;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    std::wstring ours = text;
    FontMarkupPair(ours, L"<fg>", L"</fg>");
    double t1 = ThreadSeconds();
    ReplaceEveryTag(text, floor);
    double t2 = ThreadSeconds();
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(floor.data());
    tally.Add(state, t1 - t0, t2 - t1);
  }
  tally.Report(state);
}

}  // namespace

// 5,400 characters is a long record; four times as long shows how the cost grows.
BENCHMARK_CAPTURE(BM_FontForm, opens, 0)->Arg(5400)->Arg(21600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FontForm, nested, 1)->Arg(5400)->Arg(21600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FontForm, mixed, 2)->Arg(5400)->Arg(21600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FontForm, section, 3)->Arg(5400)->Arg(21600)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
