// Processor time of the calling thread, and the sums of a benchmark's own time and its floor,
// reported as microseconds per iteration and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The iteration time is ours in thread processor time.
struct Tally {
  double ours = 0, floor = 0;
  void Add(benchmark::State& state, double o, double f) {
    ours += o;
    floor += f;
    state.SetIterationTime(o);
  }
  void Report(benchmark::State& state) const {
    double n = double(state.iterations());
    if (n == 0) return;
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["floor_us"] = floor / n * 1e6;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
  }
};
