// How long start-up spends loading the generated data files and cutting the sprite sheets.
#include <benchmark/benchmark.h>

#include "data/data.h"
#include "testkit.h"

namespace {

// Runs in the build folder, where the generator leaves the data files.
void BM_LoadData(benchmark::State& state) {
  EnsureHeadlessAllegro();
  for (auto _ : state) {
    LoadData();
    benchmark::DoNotOptimize(TileSetBitmap);
    state.PauseTiming();
    UnloadData();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
