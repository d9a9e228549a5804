// A real level with a crowd in view, for the frame tests and benchmarks.
#include "crowded_level.h"

#include <algorithm>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "data/data.h"
#include "graphics/blend.h"
#include "graphics/light.h"
#include "main/game.h"
#include "main/random.h"
#include "testkit.h"
#include "world/dungeon.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

// Builds a whole level in the game's own globals, then moves monsters round the knight.
// CharactersInView and Tick are static and work on those globals, PlayerList and EnemyList among
// them, so they need a living TCrowdedLevel. Its destructor empties the same globals, so two such
// objects must not overlap in time.
constexpr int VIEW_W = 640;
constexpr int VIEW_H = 480;
constexpr int START_ROOM = 55;

}  // namespace

// Rings of eight, 64 to 224 px from the knight, kept inside the start room so that nobody
// walks into rock and everybody stays in view while thinking.
void GatherRoundTheKnight(int count) {
  // Directions in tenths of the radius. The diagonals use 7 because a step of (7, 7) is about 9.9
  // long, close to the straight 10.
  static const int32_t Ring[8][2] = {{-10, 0}, {-7, -7}, {0, -10}, {7, -7},
                                     {10, 0},  {7, 7},   {0, 10},  {-7, 7}};
  const TSpriteSlot& knight = PlayerList->At(0)->Slot();
  const auto [roomX, roomY] = RoomOrigin(START_ROOM);
  const int32_t left = (roomX - 1) * TILE_SIZE, top = (roomY - 1) * TILE_SIZE;
  for (int i = 0; i < EnemyList->Count() && i < count; ++i) {
    TCharacterActor& m = AsCharacter(*EnemyList->At(i));
    // Monsters 0 to 7 stand at 64 px, 8 to 15 at 104. Monster 9 has radius 104 and direction (-7,
    // -7), so it lands 72 px left of and above the knight, unless the clamp pulls it back.
    const int32_t radius = 64 + 40 * (i / 8);
    m.Slot().X = std::clamp(knight.X + Ring[i % 8][0] * radius / 10, left, left + 7 * TILE_SIZE);
    m.Slot().Y = std::clamp(knight.Y + Ring[i % 8][1] * radius / 10, top, top + 7 * TILE_SIZE);
    m.Facing = DirectionTo(m.Slot().X, m.Slot().Y, knight.X, knight.Y);
    m.State = STATE_THINK;
    m.Counter = 39;
  }
}

// Saved takes the old value before the body overwrites it, so nested scopes unwind correctly.
TBlendingPath::TBlendingPath(bool allegro) : Saved(AllegroBlending) { AllegroBlending = allegro; }
TBlendingPath::~TBlendingPath() { AllegroBlending = Saved; }

TCrowdedLevel::TCrowdedLevel(int inView, uint32_t seed) {
  LoadData();
  InitLight();
  NewGameLists();
  // Seeded before StartLevel, so that the level depends on the seed.
  SeedRandom(seed);
  {
    TCapturedOutput grid;
    StartLevel();
  }
  GatherRoundTheKnight(inView);
}

// Undoes the constructor in reverse: the actors go before the data is unloaded.
TCrowdedLevel::~TCrowdedLevel() {
  EnemyList.reset();
  PlayerList.reset();
  FreeLight();
  FreeTileSet();
  UnloadData();
}

int TCrowdedLevel::CharactersInView() {
  TPlayerActor* torchMan = dynamic_cast<TPlayerActor*>(PlayerList->At(1));
  int32_t camX = 0, camY = 0;
  torchMan->CameraOrigin(camX, camY);
  int count = 0;
  for (const TActorList* list : {PlayerList.get(), EnemyList.get()}) {
    for (int i = 0; i < list->Count(); ++i) {
      const TActor* actor = list->At(i);
      if (!actor) continue;
      const TSpriteSlot& s = actor->Slot();
      if (s.Y == SPRITE_UNUSED || !s.Picture) continue;
      const int x = s.X - camX + s.OffsetX, y = s.Y - camY + s.OffsetY;
      // Strict on every side: a picture 32 wide at x = -32 ends just outside and isn't counted, at
      // -31 one column shows.
      if (x > -s.Picture->w && y > -s.Picture->h && x < VIEW_W && y < VIEW_H) ++count;
    }
  }
  return count;
}

void TCrowdedLevel::Tick(int steps) {
  bool gameOver = false;
  int32_t screenshots = 0;
  for (int i = 0; i < steps; ++i) LogicStep(gameOver, screenshots);
}
