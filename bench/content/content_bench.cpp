// Reading the Main Index as the lookup does, against the floor of reading the same bytes from a
// file that is already open. Two costs: a page of 11 index records (open, and per record the
// header, the entries and the data, decode, close), and the 13-step binary search of the Lookup
// box over 4711 entries. Our path and the floor are timed alternately in the same run; the
// counter "ratio" is ours divided by the floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "content/pdb.h"
#include "tools/qlxpack/compile.h"
#include "tools/qlxpack/synth.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kPage = 11;

// Removes the run's temporary folder at exit.
struct TempFolder {
  fs::path dir;
  ~TempFolder() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
} g_temp;

// The synthetic Main Index, written once per run.
const std::string& IndexPath() {
  static const std::string path = [] {
    fs::path dir = fs::temp_directory_path() / ("bench_content_" + std::to_string(getpid()));
    fs::create_directories(dir);
    g_temp.dir = dir;
    std::vector<qlx::Database> dbs = qlx::CompileContent(qlx::SynthContent(4711));
    std::vector<qlx::Database> index;
    for (qlx::Database& d : dbs)
      if (d.file == "QLXIdxMst.pdb") index.push_back(d);
    std::string error;
    qlx::WriteDatabases(index, dir, &error);
    return (dir / "QLXIdxMst.pdb").string();
  }();
  return path;
}

struct Span {
  long start;
  size_t length;
};

// Where each record's bytes lie, found once for the floor.
std::vector<Span> Spans() {
  std::vector<Span> spans;
  FILE* f = fopen(IndexPath().c_str(), "rb");
  std::string img;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) img.append(buf, n);
  fclose(f);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(img.data());
  unsigned count = PdbRecordCountOf(p, img.size());
  for (unsigned r = 1; r <= count; r++) {
    size_t start = 0, length = 0;
    PdbRecordBounds(p, img.size(), r, &start, &length);
    spans.push_back({long(start), length});
  }
  return spans;
}

// The name of a decoded index record, widened, as the lookup compares it.
std::wstring NameOf(const unsigned char* record, unsigned length) {
  const char* name = reinterpret_cast<const char*>(record + 16);
  size_t n = strnlen(name, length > 16 ? length - 16 : 0);
  return CodePageToWideString(std::string_view(name, n));
}


// Our path: one operation opens the database, reads what it needs and closes it.
size_t ReadPage(unsigned first) {
  FILE* db = PdbOpen(IndexPath().c_str());
  size_t bytes = 0;
  unsigned count = PdbRecordCount(db);
  for (unsigned r = first; r < first + kPage && r <= count; r++) {
    unsigned length = 0;
    unsigned char* record = PdbReadRecord(db, r, &length);
    PdbDecodeRecord(record, length);
    bytes += NameOf(record, length).size();
    PdbFreeRecord(record);
  }
  PdbClose(db);
  return bytes;
}

unsigned Search(const std::wstring& text, std::vector<unsigned>* visited) {
  FILE* db = PdbOpen(IndexPath().c_str());
  unsigned lo = 1, hi = PdbRecordCount(db), result = hi;
  while (lo <= hi) {
    unsigned mid = (lo + hi) / 2;
    if (visited) visited->push_back(mid);
    unsigned length = 0;
    unsigned char* record = PdbReadRecord(db, mid, &length);
    PdbDecodeRecord(record, length);
    int c = CompareFolded(NameOf(record, length), text);
    PdbFreeRecord(record);
    if (c == 0) {
      result = mid - 1;
      break;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      result = mid - 1;
      hi = mid - 1;
    }
  }
  PdbClose(db);
  return result;
}

// The floor: the same record bytes read from a file that stays open.
size_t ReadSpans(FILE* open, const std::vector<Span>& spans, const std::vector<unsigned>& records) {
  static std::vector<unsigned char> buf(1 << 16);
  size_t bytes = 0;
  for (unsigned r : records) {
    const Span& s = spans[r - 1];
    fseek(open, s.start, SEEK_SET);
    bytes += fread(buf.data(), 1, s.length, open);
  }
  return bytes;
}

template <typename Ours, typename Floor>
void Alternate(benchmark::State& state, Ours ours, Floor floor) {
  double oursSeconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ours());
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(floor());
    auto t2 = std::chrono::steady_clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    floorSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = double(state.iterations());
  state.counters["ours_us"] = oursSeconds / n * 1e6;
  state.counters["floor_us"] = floorSeconds / n * 1e6;
  state.counters["ratio"] = floorSeconds > 0 ? oursSeconds / floorSeconds : 0;
}

void BM_IndexPageOf11(benchmark::State& state) {
  const std::vector<Span> spans = Spans();
  FILE* open = fopen(IndexPath().c_str(), "rb");
  unsigned first = 1;
  std::vector<unsigned> page;
  Alternate(
      state,
      [&] {
        first = first + 397 > 4700 ? 1 : first + 397;
        return ReadPage(first);
      },
      [&] {
        page.clear();
        for (unsigned r = first; r < first + kPage; r++) page.push_back(r);
        return ReadSpans(open, spans, page);
      });
  fclose(open);
}
BENCHMARK(BM_IndexPageOf11);

void BM_BinarySearch13Steps(benchmark::State& state) {
  const std::vector<Span> spans = Spans();
  FILE* open = fopen(IndexPath().c_str(), "rb");
  const wchar_t* texts[] = {L"hem", L"zzz", L"a", L"Ket", L"pro", L"sul", L"den", L"mag"};
  size_t i = 0;
  std::vector<unsigned> visited;
  Alternate(
      state,
      [&] {
        visited.clear();
        return Search(texts[i++ % 8], &visited);
      },
      [&] { return ReadSpans(open, spans, visited); });
  state.counters["steps"] = double(visited.size());
  fclose(open);
}
BENCHMARK(BM_BinarySearch13Steps);

}  // namespace

BENCHMARK_MAIN();
