// Peak memory of a headless session that opens 100 monographs, as a user does it: for each, Home,
// the test's name in the Lookup box, a tap on its row, the monograph painted and composed. The
// content is made by the qlxpack binary in a child process (`qlxpack synth`), so its making never
// counts here. Counters, from getrusage's maximum resident set size, in kB:
//   floor_kB   after the platform has started and composed an empty screen (the floor),
//   start_kB   after the application's start-up to its first frame,
//   first_kB   after the first monograph,
//   peak_kB    after the hundredth,
//   rss_kB     resident at the end (from /proc/self/statm);
// "ratio" is peak_kB / floor_kB and "growth_per_monograph_kB" is (peak - first) / 99, which stays
// near zero when nothing accumulates from monograph to monograph.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "app_session.h"
#include "monograph/monograph.h"
#include "platform/testing.h"
#include "common/globals.h"

namespace {

double PeakKb() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss);  // kB on Linux
}

double ResidentKb() {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (f) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_PeakMemoryOf100Monographs(benchmark::State& state) {
  const std::filesystem::path dir = SynthWithQlxpack();
  const std::vector<BenchEntry> entries = SingleTestEntries(dir, 100);
  if (entries.size() != 100) {
    state.SkipWithError("fewer than 100 single-test entries");
    return;
  }
  for (auto _ : state) {
    QxTestReset();
    QxPump();
    ComposeFrame();
    double floor = PeakKb();
    StartSession(dir);
    ComposeFrame();
    double start = PeakKb(), first = 0;
    int opened = 0;
    for (const BenchEntry& e : entries) {
      GoHomeNow();
      if (!ShowEntryFirst(e)) continue;
      TapListRow(LookupList(), 0);
      QxPump();
      ComposeFrame();
      if (IsWindowVisible(g_hwndMonograph) && g_nMonographRecord == int(e.testNo)) opened++;
      if (opened == 1 && first == 0) first = PeakKb();
    }
    double peak = PeakKb();
    state.counters["floor_kB"] = floor;
    state.counters["start_kB"] = start;
    state.counters["first_kB"] = first;
    state.counters["peak_kB"] = peak;
    state.counters["rss_kB"] = ResidentKb();
    state.counters["ratio"] = peak / floor;
    state.counters["growth_per_monograph_kB"] = (peak - first) / 99.0;
    state.counters["monographs"] = opened;
    if (opened != 100) state.SkipWithError("not every monograph opened");
    QxTestReset();
  }
}
BENCHMARK(BM_PeakMemoryOf100Monographs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
