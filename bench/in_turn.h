// Timing contenders in turn, so that a busy machine slows all of them alike, and choosing the
// plain loops' instruction set for one benchmark. Shared by the frame and presentation benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "graphics/blend.h"

// The plain loops' instruction set of range(n) for one benchmark: 0 the x86-64 baseline,
// 1 SSE4.1, 2 AVX2. False, and the benchmark skipped, when the processor has not got it.
class TPixelLoopsUsed {
 public:
  TPixelLoopsUsed(benchmark::State& state, int n) : Saved(PixelLoops) {
    const auto loops = static_cast<TPixelLoops>(state.range(n));
    Runs = loops <= WidestPixelLoops();
    if (!Runs) state.SkipWithError("this processor has not got these instructions");
    PixelLoops = loops;
  }
  ~TPixelLoopsUsed() { PixelLoops = Saved; }
  bool Runs;

 private:
  TPixelLoops Saved;
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration runs one round of every contender in turn, each round `calls` calls long, so
// that the machine's changing pace falls on all of them alike. Reports each contender's
// median round per call in microseconds, and the medians' ratios to the last contender.
inline void TimeInTurn(benchmark::State& state, const std::vector<std::string>& names,
                       const std::vector<std::function<void()>>& contenders, int calls) {
  std::vector<std::vector<double>> rounds(contenders.size());
  for (auto _ : state) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < calls; ++i) contenders[c]();
      benchmark::ClobberMemory();
      const std::chrono::duration<double, std::micro> spent =
          std::chrono::steady_clock::now() - start;
      rounds[c].push_back(spent.count() / calls);
    }
  }
  const double yardstick = Median(rounds.back());
  for (size_t c = 0; c < contenders.size(); ++c) {
    state.counters[names[c] + "_us"] = Median(rounds[c]);
    if (c + 1 < contenders.size())
      state.counters[names[c] + "_ratio"] = Median(rounds[c]) / yardstick;
  }
}
