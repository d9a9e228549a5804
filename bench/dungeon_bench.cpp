// Level generation: one whole level, grid to decoration, heroes and monsters included.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <streambuf>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "main/game.h"
#include "main/random.h"
#include "testkit.h"
#include "world/dungeon.h"

namespace {

// Swallows the room grid each level prints.
class TNullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_GenerateLevel(benchmark::State& state) {
  TFakeData data;
  ClearSprites();
  NewGameLists();
  TNullBuffer nothing;
  std::streambuf* console = std::cout.rdbuf(&nothing);
  SeedRandom(12345);
  for (auto _ : state) {
    state.PauseTiming();
    EnemyList = std::make_unique<TActorList>();
    state.ResumeTiming();
    GenerateLevel();
    benchmark::ClobberMemory();
  }
  std::cout.rdbuf(console);
  EnemyList.reset();
  PlayerList.reset();
}

}  // namespace

BENCHMARK(BM_GenerateLevel)->Unit(benchmark::kMicrosecond);
