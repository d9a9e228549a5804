// Many generated levels played with random keys, checking what must hold on every tick, with a
// frame drawn every few ticks so that the drawing code meets every moment of play too.
#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "data/data.h"
#include "graphics/light.h"
#include "level_harness.h"
#include "world/tilemap.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr int LEVELS = 200;
constexpr int TICKS = 2000;
#else
constexpr int LEVELS = 300;
constexpr int TICKS = 4000;
#endif
// Drawing costs more than a logic step; a frame every few ticks still draws every kind of moment
// (a strike box out, a monster dying, the heroes off the grid) many times over. Under the
// sanitizers a frame costs a hundred times what it does in the game, some 7 ms.
#ifdef __SANITIZE_ADDRESS__
constexpr int TICKS_PER_FRAME = 40;
#else
constexpr int TICKS_PER_FRAME = 20;
#endif
// The levels are played in parts that ctest runs side by side.
constexpr int PARTS = 10;
static_assert(LEVELS % PARTS == 0);

// What a frame needs besides the level: a plain tile set, the light and a screen-sized target,
// all given back however the test ends.
class TFrameDrawing {
 public:
  TFrameDrawing() {
    TileSet.reset(create_bitmap(8 * TILE_SIZE, 8 * TILE_SIZE));
    clear_to_color(TileSet.get(), makecol(90, 80, 70));
    TileSetBitmap = TileSet.get();
    BuildTileSet(TileSetBitmap);
    InitLight();
    Frame.reset(create_bitmap(640, 480));
  }
  ~TFrameDrawing() {
    FreeLight();
    FreeTileSet();
    TileSetBitmap = nullptr;
  }
  void Draw() { ComposeFrame(Frame.get()); }

 private:
  BitmapPtr TileSet;
  BitmapPtr Frame;
};

bool IsSlot(int32_t slot) { return slot >= 0 && slot < MAX_SPRITES; }

// Top-left corners of footprints that lie wholly on the map.
constexpr int32_t FAR_EDGE = (MAP_SIZE - 1) * TILE_SIZE;

struct TSeen {
  int32_t Health;
  bool Dead;
};

// The first broken rule, or an empty text.
std::string Fault(const std::vector<TCharacterActor*>& all, std::vector<TSeen>& seen) {
  std::bitset<MAX_SPRITES> taken;
  auto claim = [&taken](int32_t slot) {
    if (taken[slot]) return false;
    taken[slot] = true;
    return true;
  };
  for (size_t i = 0; i < all.size(); ++i) {
    const TCharacterActor& c = *all[i];
    auto who = [i] { return "actor " + std::to_string(i) + ": "; };
    if (!IsSlot(c.Sprite)) return who() + "main slot " + std::to_string(c.Sprite);
    if (c.EffectSprite != -1 && !IsSlot(c.EffectSprite)) {
      return who() + "effect slot " + std::to_string(c.EffectSprite);
    }
    if (!claim(c.Sprite) || (c.EffectSprite >= 0 && !claim(c.EffectSprite))) {
      return who() + "shares a slot";
    }
    const TSpriteSlot& s = c.Slot();
    if (s.X < 0 || s.X > FAR_EDGE || s.Y < 0 || s.Y > FAR_EDGE) {
      return who() + "off the map at " + std::to_string(s.X) + ", " + std::to_string(s.Y);
    }
    if (c.State < STATE_HURT || c.State > STATE_WALK) {
      return who() + "state " + std::to_string(c.State);
    }
    if (c.Facing < DIR_W || c.Facing > DIR_SW) return who() + "facing " + std::to_string(c.Facing);
    if (c.Health > seen[i].Health) return who() + "health rose to " + std::to_string(c.Health);
    if (seen[i].Dead && c.State != STATE_DEAD) return who() + "rose from the dead";
    seen[i] = {c.Health, c.State == STATE_DEAD};
  }
  return "";
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, GeneratedLevelsPlayedWithRandomKeysKeepEveryRule) {
  const int part = GetParam();
  TFakeData data;
  TLevelHarness harness;
  TFrameDrawing drawing;
  // The keyboard script has its own generator, so it does not disturb the game's draws.
  std::mt19937 hands(6 + part);
  int monstersKilled = 0, heroBlows = 0, monsterBlows = 0;
  const int first = part * LEVELS / PARTS;
  for (int level = first; level < first + LEVELS / PARTS; ++level) {
    harness.Start(9000 + level);
    const std::vector<TCharacterActor*> all = TLevelHarness::Characters();
    ASSERT_EQ(42u, all.size());
    std::vector<TSeen> seen;
    for (const TCharacterActor* c : all) seen.push_back({c->Health, c->State == STATE_DEAD});
    for (int tick = 0; tick < TICKS; ++tick) {
      // Directions change now and then; the attack key is hammered.
      if (hands() % 25 == 0) SetKey(TLevelHarness::Keys[hands() % 4], hands() % 3 != 0);
      if (hands() % 4 == 0) SetKey(KEY_T, hands() % 2 == 0);
      TLevelHarness::Tick();
      if (tick % TICKS_PER_FRAME == 0) drawing.Draw();
      const std::string fault = Fault(all, seen);
      ASSERT_EQ("", fault) << "level " << level << " tick " << tick;
    }
    for (size_t i = 0; i < all.size(); ++i) {
      const bool hero = i < 2;
      if (!hero && all[i]->State == STATE_DEAD) ++monstersKilled;
      (hero ? monsterBlows : heroBlows) += (hero ? 10 : 4) - all[i]->Health;
    }
    ReleaseAllKeys();
  }
  // The run is worth something only if fights happened both ways.
  EXPECT_GT(monstersKilled, 0);
  EXPECT_GT(heroBlows, 0);
  EXPECT_GT(monsterBlows, 0);
  std::cout << "killed " << monstersKilled << " monsters; heroes dealt " << heroBlows << ", took "
            << monsterBlows << '\n';
}

INSTANTIATE_TEST_SUITE_P(Levels, Soak, ::testing::Range(0, PARTS),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Part" + std::to_string(info.param + 1) + "Of" +
                                  std::to_string(PARTS);
                         });

}  // namespace
