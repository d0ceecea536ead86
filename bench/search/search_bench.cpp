// Full-text search on synthetic content of full size (1355 tests × 15 sections, 315 tables, every
// appendix), each figure beside a floor measured in the same run:
//
//   BM_KeystrokeToResults  one character typed into the search window's box to the composed
//                          screen showing the new results (the best 50 found, the first
//                          screenful of them laid out, each with its snippet); floor: the same
//                          match expression run through the SQLite API alone (rows in FTS5's
//                          own bm25 rank order, no texts), whose rows must be ours in the same
//                          order. Queries are typed a character at a time; the medians per
//                          keystroke are reported too (`*_median_us`), with the idle work that
//                          completes the page after a keystroke (`complete_median_us`) and the
//                          same expression's first 50 rows in no order (`unranked_median_us`).
//   BM_IndexSize           the index file against the plain text it indexes (`ratio`).
//   BM_BuildWithIndex      what `qlxpack synth` builds (content made, compiled, written, figures)
//                          with the index written from the written databases, as qlxpack writes
//                          it (texts made on a second thread); floor: the same without the index.
//                          Processor time of all threads, and wall time (`wall_ratio`).
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/app/app_session.h"
#include "bench/floor_tally.h"
#include "common/globals.h"
#include "find/search_window.h"
#include "platform/testing.h"
#include "render/index_text.h"
#include "search/query_words.h"
#include "search/search_index.h"
#include "tools/qlxpack/compile.h"
#include "tools/qlxpack/synth.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Content() {
  static const fs::path dir = SynthWithQlxpack();
  return dir;
}

// Words of the synthetic content typed one character at a time: common words, a coined word, two
// words together.
const char* const kQueries[] = {"fasting", "hemlac", "serum level", "clearance index", "procor"};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The floor: the rows of a match expression in rank order, through SQLite alone.
struct Floor {
  sqlite3* db = nullptr;
  sqlite3_stmt* ranked = nullptr;
  sqlite3_stmt* unranked = nullptr;
  explicit Floor(const fs::path& file) {
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT rowid FROM search WHERE search MATCH ? ORDER BY rank LIMIT 50", -1, &ranked,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT rowid FROM search WHERE search MATCH ? LIMIT 50", -1, &unranked, nullptr) !=
            SQLITE_OK)
      std::abort();
  }
  ~Floor() {
    sqlite3_finalize(ranked);
    sqlite3_finalize(unranked);
    sqlite3_close(db);
  }
  static std::vector<int64_t> Run(sqlite3_stmt* query, const std::string& match) {
    sqlite3_reset(query);
    sqlite3_bind_text(query, 1, match.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<int64_t> rows;
    while (sqlite3_step(query) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(query, 0));
    return rows;
  }
};

void BM_KeystrokeToResults(benchmark::State& state) {
  StartSession(Content());
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdSearch, 0);
  QxPump();
  HWND box = GetDlgItem(g_hwndSearch, kIdSearchBox);
  Floor floor(Content() / search::kSearchIndexFile);
  Tally tally;
  std::vector<double> ours, floors, completes, unranked;
  size_t query = 0, at = 0;
  double rows = 0;
  for (auto _ : state) {
    const std::string text = kQueries[query];
    if (at == 0) {
      state.PauseTiming();
      SetWindowTextW(box, L"");
      QxPump();
      ComposeFrame();
      state.ResumeTiming();
    }
    double t0 = ThreadSeconds();
    QxType(std::wstring(1, wchar_t(text[at])));
    QxPump();
    ComposeFrame();
    double t1 = ThreadSeconds();
    const std::string match = search::MatchExpression(text.substr(0, at + 1));
    std::vector<int64_t> found = Floor::Run(floor.ranked, match);
    double t2 = ThreadSeconds();
    Floor::Run(floor.unranked, match);
    double t3 = ThreadSeconds();
    CompleteSearchResults();
    ComposeFrame();
    double t4 = ThreadSeconds();
    std::vector<int64_t> shown;
    for (const search::Hit& h : SearchHits()) shown.push_back(search::RowidOf(h.kind, h.record, h.part));
    if (shown != found) state.SkipWithError("the window and the floor found different rows or orders");
    rows += double(found.size());
    tally.Add(state, t1 - t0, t2 - t1);
    ours.push_back(t1 - t0);
    floors.push_back(t2 - t1);
    unranked.push_back(t3 - t2);
    completes.push_back(t4 - t3);
    if (++at == text.size()) {
      at = 0;
      query = (query + 1) % std::size(kQueries);
    }
  }
  tally.Report(state);
  state.counters["ours_median_us"] = Median(ours) * 1e6;
  state.counters["floor_median_us"] = Median(floors) * 1e6;
  state.counters["median_ratio"] = Median(floors) > 0 ? Median(ours) / Median(floors) : 0;
  state.counters["complete_median_us"] = Median(completes) * 1e6;
  state.counters["unranked_median_us"] = Median(unranked) * 1e6;
  state.counters["rows"] = rows / double(std::max<size_t>(1, ours.size()));
}
BENCHMARK(BM_KeystrokeToResults)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_IndexSize(benchmark::State& state) {
  double text = 0, index = 0;
  for (auto _ : state) {
    ContentRecords content(Content().string() + "/");
    text = 0;
    for (const search::IndexRow& row : AllIndexRows(content))
      text += double(row.title.size() + row.heading.size() + row.text.size());
    index = double(fs::file_size(Content() / search::kSearchIndexFile));
  }
  state.counters["text_bytes"] = text;
  state.counters["index_bytes"] = index;
  state.counters["ratio"] = text > 0 ? index / text : 0;
}
BENCHMARK(BM_IndexSize)->Iterations(1)->Unit(benchmark::kMillisecond);

// Processor time of every thread: the index's texts are made on a thread of their own.
double ProcessSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_BuildWithIndex(benchmark::State& state) {
  Tally tally;
  double wallOurs = 0, wallFloor = 0;
  auto build = [](bool withIndex, double* wall) {
    fs::path dir = BenchTempRoot() / ("bench_search_build_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto start = std::chrono::steady_clock::now();
    double t0 = ProcessSeconds();
    std::vector<qlx::Database> dbs = qlx::CompileContent(qlx::SynthContent(4711));
    std::string error;
    if (!qlx::WriteDatabases(dbs, dir, &error) || !qlx::SynthFigures(dir / "images", 4711, &error)) std::abort();
    if (withIndex) {
      ContentRecords content(dir.string() + "/");
      if (!search::WriteSearchIndex((dir / search::kSearchIndexFile).string(),
                                    [&](const search::RowSink& sink) { ForEachIndexRow(content, sink); }, &error))
        std::abort();
    }
    double t = ProcessSeconds() - t0;
    *wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);
    return t;
  };
  for (auto _ : state) {
    double ours = build(true, &wallOurs);
    double floor = build(false, &wallFloor);
    tally.Add(state, ours, floor);
  }
  tally.Report(state);
  state.counters["wall_ratio"] = wallFloor > 0 ? wallOurs / wallFloor : 0;
  double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["wall_ours_us"] = wallOurs / n * 1e6;
  state.counters["wall_floor_us"] = wallFloor / n * 1e6;
}
BENCHMARK(BM_BuildWithIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
