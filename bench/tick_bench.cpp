// Cost of one logic tick of a full level: two heroes and forty monsters, all awake and chasing.
#include <benchmark/benchmark.h>

#include <algorithm>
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
    Gather();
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

  // Rings of eight, 64 to 224 px from the knight, kept inside the start room.
  static void Gather() {
    static const int32_t Ring[8][2] = {{-10, 0}, {-7, -7}, {0, -10}, {7, -7},
                                       {10, 0},  {7, 7},   {0, 10},  {-7, 7}};
    const TSpriteSlot& knight = PlayerList->At(0)->Slot();
    const auto [roomX, roomY] = RoomOrigin(55);
    const int32_t left = (roomX - 1) * TILE_SIZE, top = (roomY - 1) * TILE_SIZE;
    for (int i = 0; i < EnemyList->Count(); ++i) {
      TEnemy& m = dynamic_cast<TEnemy&>(*EnemyList->At(i));
      const int32_t radius = 64 + 40 * (i / 8);
      m.Slot().X = std::clamp(knight.X + Ring[i % 8][0] * radius / 10, left, left + 7 * TILE_SIZE);
      m.Slot().Y = std::clamp(knight.Y + Ring[i % 8][1] * radius / 10, top, top + 7 * TILE_SIZE);
      m.Facing = DirectionTo(m.Slot().X, m.Slot().Y, knight.X, knight.Y);
      m.State = STATE_THINK;
      m.Counter = 39;
    }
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
