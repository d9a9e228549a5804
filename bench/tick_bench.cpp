// Cost of one logic tick of a full level: two heroes and forty monsters, all awake and chasing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "actors/usrInput.h"
#include "main/game.h"
#include "main/random.h"
#include "main/startup.h"
#include "crowded_level.h"
#include "testkit.h"
#include "world/dungeon.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

struct TActorState {
  int32_t State, Counter, Facing, Health;
};

// A generated level whose monsters have all been gathered round the heroes, thinking, so each
// of them spots a hero and closes in; it can be put back as it was when it drifts too far.
class TChaseLevel {
 public:
  TChaseLevel() {
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    ReleaseAllKeys();
    NewGameLists();
    SeedRandom(20261220);
    std::ostringstream grid;
    std::streambuf* console = std::cout.rdbuf(grid.rdbuf());
    GenerateLevel();
    std::cout.rdbuf(console);
    GatherRoundTheKnight(EnemyList->Count());
    std::memcpy(SavedSlots, SpriteSlots, sizeof SavedSlots);
    for (const TCharacterActor* c : Characters()) {
      Saved.push_back({c->State, c->Counter, c->Facing, c->Health});
    }
  }
  ~TChaseLevel() {
    EnemyList.reset();
    PlayerList.reset();
  }

  void Restore() {
    std::memcpy(SpriteSlots, SavedSlots, sizeof SavedSlots);
    const std::vector<TCharacterActor*> all = Characters();
    for (size_t i = 0; i < all.size(); ++i) {
      all[i]->State = Saved[i].State;
      all[i]->Counter = Saved[i].Counter;
      all[i]->Facing = Saved[i].Facing;
      all[i]->Health = Saved[i].Health;
    }
    SeedRandom(20261220);
  }

  // The game loop's logic step: heroes first, then monsters.
  static void Tick() {
    bool gameOver = false;
    int32_t screenshots = 0;
    LogicStep(gameOver, screenshots);
  }

  int MonsterCount() const { return EnemyList->Count(); }

 private:
  static std::vector<TCharacterActor*> Characters() {
    std::vector<TCharacterActor*> all;
    for (const auto* list : {PlayerList.get(), EnemyList.get()}) {
      for (int i = 0; i < list->Count(); ++i) all.push_back(&AsCharacter(*list->At(i)));
    }
    return all;
  }

  TSpriteSlot SavedSlots[MAX_SPRITES];
  std::vector<TActorState> Saved;
};

// Starting again every 100 ticks keeps both heroes in the fight: left alone, they soon die.
void BM_LogicTick(benchmark::State& state) {
  TFakeData data;
  TChaseLevel level;
  if (level.MonsterCount() != 40) state.SkipWithError("the level should hold forty monsters");
  int ticks = 0;
  for (auto _ : state) {
    if (ticks++ % 100 == 0) {
      state.PauseTiming();
      level.Restore();
      state.ResumeTiming();
    }
    TChaseLevel::Tick();
  }
}
BENCHMARK(BM_LogicTick)->Unit(benchmark::kMicrosecond);

}  // namespace
