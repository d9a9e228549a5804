// Tests of the fighting character: blows, damage, walking against walls and the geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actors/actor.h"
#include "testkit.h"
#include "world/tilemap.h"

namespace {

// Sprite slots and the tile map are globals, so each test starts from cleared ones. Clearing the
// slots matters because a destroyed character leaves its main slot in use; only the strike box is
// given back.
class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSprites();
    std::memset(TileMap, 0, sizeof(TileMap));
  }
  void TearDown() override { std::memset(TileMap, 0, sizeof(TileMap)); }

  // A character standing at (x, y) with the next two slots: main and strike box.
  std::unique_ptr<TCharacterActor> Make(int32_t x, int32_t y, bool withBox = true) {
    auto c =
        std::make_unique<TCharacterActor>(PlayerPictures.get(), PlayerSounds, AllocateSprite());
    c->Slot().X = x;
    c->Slot().Y = y;
    // Without a box EffectSprite keeps the -1 it was constructed with, which means there is no
    // strike box.
    if (withBox) c->EffectSprite = AllocateSprite();
    return c;
  }
  RLE_SPRITE* Frame(Direction d, int column) { return PlayerPictures->Frames[d][column].get(); }

  // As a member it outlives the characters made in a test's body, which are gone before TearDown
  // runs.
  TFakeData Data;
};

// Compares just these five fields; a field added to TSpriteSlot goes unnoticed until it is added
// here.
bool SameSlot(const TSpriteSlot& a, const TSpriteSlot& b) {
  return a.X == b.X && a.Y == b.Y && a.OffsetX == b.OffsetX && a.OffsetY == b.OffsetY &&
         a.Picture == b.Picture;
}

}  // namespace

TEST(Geometry, DirectionToNearAndFar) {
  struct TCase {
    int32_t Dx, Dy;
    Direction Expected;
  };
  // y grows downwards. With both parts of the offset at most 64 the longer one picks one of the
  // four straight directions, and a tie goes to east or west: (64, 64) is east. Beyond that a
  // shorter part of 21 makes a diagonal and 20 does not, whatever the longer one is: (-200, 50) is
  // still south-west.
  const TCase cases[] = {
      {0, 0, DIR_E},    {64, 64, DIR_E},    {-64, 64, DIR_W},   {-3, -4, DIR_N},
      {3, 4, DIR_S},    {64, -65, DIR_NE},  {10, -100, DIR_N},  {-65, 30, DIR_SW},
      {-65, 20, DIR_W}, {-200, 50, DIR_SW}, {-21, -65, DIR_NW}, {65, 21, DIR_SE},
      {20, 100, DIR_S}, {-100, -20, DIR_W},
  };
  for (const TCase& c : cases) {
    // The answer depends on the offset only, not on where the pair stands.
    EXPECT_EQ(c.Expected, DirectionTo(1000, 2000, 1000 + c.Dx, 2000 + c.Dy)) << c.Dx << "," << c.Dy;
  }
}

TEST(Geometry, DistanceSqAndOverlap) {
  EXPECT_EQ(25, DistanceSq(0, 0, 3, 4));
  EXPECT_EQ(25, DistanceSq(3, 4, 0, 0));
  EXPECT_EQ(4224 * 4224 * 2, DistanceSq(0, 0, 4224, 4224));
  // Both boxes are 64 pixels square. At 63 pixels apart on both axes they share one pixel; at 64
  // they merely touch, which is no overlap.
  EXPECT_TRUE(Overlaps(100, 100, 163, 37));
  EXPECT_FALSE(Overlaps(100, 100, 164, 100));
  EXPECT_FALSE(Overlaps(100, 100, 100, 36));
}

TEST_F(CharacterTest, ConstructionStandsReadyFacingSouth) {
  auto c = Make(0, 0, false);
  EXPECT_EQ(STATE_READY, c->State);
  EXPECT_EQ(DIR_S, c->Facing);
  EXPECT_EQ(0, c->Counter);
  EXPECT_EQ(-1, c->EffectSprite);
  EXPECT_EQ(-95, c->Slot().OffsetX);
  EXPECT_EQ(-127, c->Slot().OffsetY);
}

TEST_F(CharacterTest, AttackPlacesStrikeBoxByFacing) {
  struct TCase {
    Direction Facing;
    int32_t X, Y;
  };
  // As offsets from the attacker at (640, 320): west and east are 64 to the side and 16 up, north
  // is 32 up, south is the attacker's own place, and the diagonals are 32 to the side, 32 up or
  // level.
  const TCase cases[] = {{DIR_W, 576, 304},  {DIR_NW, 608, 288}, {DIR_N, 640, 288},
                         {DIR_NE, 672, 288}, {DIR_E, 704, 304},  {DIR_SE, 672, 320},
                         {DIR_S, 640, 320},  {DIR_SW, 608, 320}};
  for (const TCase& c : cases) {
    auto knight = Make(640, 320);
    knight->Facing = c.Facing;
    // A value other than 0, so that the reset by Attack can be seen.
    knight->Counter = 17;
    knight->Attack();
    EXPECT_EQ(STATE_ATTACK, knight->State);
    EXPECT_EQ(0, knight->Counter);
    EXPECT_EQ(Frame(c.Facing, 4), knight->Slot().Picture);
    EXPECT_EQ(c.X, SpriteSlots[knight->EffectSprite].X) << c.Facing;
    EXPECT_EQ(c.Y, SpriteSlots[knight->EffectSprite].Y) << c.Facing;
  }
}

TEST_F(CharacterTest, StrikeBoxReachAboveAndBelow) {
  // Footprints due above or below the attacker at offset dy, hit or not.
  struct TCase {
    Direction Facing;
    int32_t FirstHit, LastHit;
  };
  // A hit needs less than 64 pixels between box and target. Facing south the box stays at y 640,
  // giving -63 to 63. Facing north it moves up to 608, which shifts the range by 32 to -95 to 31.
  for (const TCase& c : {TCase{DIR_S, -63, 63}, TCase{DIR_N, -95, 31}}) {
    auto knight = Make(640, 640);
    knight->Facing = c.Facing;
    knight->Attack();
    const TSpriteSlot& box = SpriteSlots[knight->EffectSprite];
    for (int32_t dy = -130; dy <= 130; ++dy) {
      const bool hit = Overlaps(box.X, box.Y, 640, 640 + dy);
      EXPECT_EQ(dy >= c.FirstHit && dy <= c.LastHit, hit) << c.Facing << " " << dy;
    }
  }
}

TEST_F(CharacterTest, AttackWithoutBoxWritesOnlyItsOwnPicture) {
  auto c = Make(640, 320, false);
  std::vector<TSpriteSlot> before(SpriteSlots, SpriteSlots + MAX_SPRITES);
  c->Attack();
  EXPECT_EQ(STATE_ATTACK, c->State);
  EXPECT_EQ(Frame(DIR_S, 4), c->Slot().Picture);
  // The one expected change is put into the snapshot, so the loop can demand that all slots match
  // it.
  before[c->Sprite].Picture = Frame(DIR_S, 4);
  for (int i = 0; i < MAX_SPRITES; ++i) EXPECT_TRUE(SameSlot(before[i], SpriteSlots[i])) << i;
}

TEST_F(CharacterTest, DamageDuringHurtIsLost) {
  auto c = Make(640, 320);
  c->Health = 1;
  c->Counter = 12;
  c->Facing = DIR_E;
  c->TakeDamage(3);
  // Health is not held at zero: 1 - 3 gives -2. The state is still hurt, not dead, so TakeDamage
  // alone does not settle a death.
  EXPECT_EQ(-2, c->Health);
  EXPECT_EQ(STATE_HURT, c->State);
  EXPECT_EQ(0, c->Counter);
  EXPECT_EQ(Frame(DIR_E, 6), c->Slot().Picture);
  // A second blow must neither cost health nor restart the hurt phase, which a counter still at 5
  // shows.
  c->Counter = 5;
  c->TakeDamage(3);
  EXPECT_EQ(-2, c->Health);
  EXPECT_EQ(5, c->Counter);
  c->State = STATE_DEAD;
  c->TakeDamage(3);
  EXPECT_EQ(-2, c->Health);
  EXPECT_EQ(STATE_DEAD, c->State);
}

TEST_F(CharacterTest, WalkStepSlidesAlongWallsAndStopsInCorners) {
  // The walker stands on tile (11, 11) at pixel (640, 640); walls are given by tile.
  struct TWall {
    int Tx, Ty;
  };
  struct TCase {
    std::vector<TWall> Walls;
    Direction Facing;
    int32_t Dx, Dy;
  };
  // The sideways step comes first and the vertical one is tried from wherever that ended. With
  // only the corner tile (10, 10) walled, the step west to x 639 is free, but the footprint then
  // reaches into column 10 and north is blocked: (-1, 0). In the other order the result would be
  // (0, -1).
  const TCase cases[] = {
      {{}, DIR_NW, -1, -1},
      {{{11, 10}}, DIR_NW, -1, 0},           // wall to the north: slides west
      {{{10, 11}}, DIR_NW, 0, -1},           // wall to the west: slides north
      {{{10, 11}, {11, 10}}, DIR_NW, 0, 0},  // corner
      {{{10, 10}}, DIR_NW, -1, 0},           // after the step west the corner tile blocks
      {{{12, 11}, {11, 12}}, DIR_SE, 0, 0},
      {{{11, 12}}, DIR_SW, -1, 0},
      {{{12, 11}}, DIR_E, 0, 0},
      {{{12, 11}}, DIR_NE, 0, -1},
      {{{11, 10}}, DIR_S, 0, 1},
  };
  for (const TCase& c : cases) {
    // Walls of the previous case would otherwise still stand.
    std::memset(TileMap, 0, sizeof(TileMap));
    // The map is shifted by one tile: pixel 640 is 640 / 64 + 1 = tile 11.
    for (const TWall& w : c.Walls) TileMap[w.Tx][w.Ty] = TILE_WALL;
    auto walker = Make(640, 640, false);
    walker->Facing = c.Facing;
    walker->Counter = 7;
    RLE_SPRITE* picture = walker->Slot().Picture;
    walker->WalkStep();
    EXPECT_EQ(640 + c.Dx, walker->Slot().X) << c.Facing << " walls " << c.Walls.size();
    EXPECT_EQ(640 + c.Dy, walker->Slot().Y) << c.Facing << " walls " << c.Walls.size();
    // WalkStep only moves the slot; counter and picture must come through unchanged, even when the
    // way is blocked.
    EXPECT_EQ(7, walker->Counter);
    EXPECT_EQ(picture, walker->Slot().Picture);
  }
}

TEST_F(CharacterTest, DestructionFreesOnlyTheStrikeBox) {
  auto withBox = Make(640, 320);
  // Both indices are copied first, because the character that holds them is gone after the reset.
  const int32_t box = withBox->EffectSprite;
  const int32_t main = withBox->Sprite;
  // Gives the slot a known used position, so that the change to SPRITE_UNUSED must come from the
  // destructor.
  SpriteSlots[box].Y = 300;
  withBox.reset();
  EXPECT_EQ(SPRITE_UNUSED, SpriteSlots[box].Y);
  EXPECT_EQ(320, SpriteSlots[main].Y);

  auto without = Make(100, 100, false);
  // With EffectSprite at -1 there is nothing to free, so no slot at all may change.
  std::vector<TSpriteSlot> before(SpriteSlots, SpriteSlots + MAX_SPRITES);
  without.reset();
  for (int i = 0; i < MAX_SPRITES; ++i) EXPECT_TRUE(SameSlot(before[i], SpriteSlots[i])) << i;
}
