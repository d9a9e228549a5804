// Sprite table: allocation, the depth sort, drawing by the light at the feet, and panning.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/light.h"
#include "testkit.h"
#include "world/sprites.h"

namespace {

void MakeLive(int32_t slot, int32_t y = 100) {
  SpriteSlots[slot].X = 0;
  SpriteSlots[slot].Y = y;
}

std::vector<int32_t> FrontOfOrder(int n) {
  return std::vector<int32_t>(SpriteOrder, SpriteOrder + n);
}

}  // namespace

TEST(AllocateSprite, HandsOutInOrderAfterAClearWhateverIsReleased) {
  ClearSprites();
  for (int32_t expected = 0; expected < MAX_SPRITES; ++expected) {
    ASSERT_EQ(AllocateSprite(), expected);
    MakeLive(expected);
    // Releasing earlier slots does not bring the cursor back.
    if (expected % 3 == 0) SpriteSlots[expected / 2].Y = SPRITE_UNUSED;
  }
}

TEST(AllocateSprite, ScansForFreeSlotsOnceTheCursorHasRunOut) {
  ClearSprites();
  for (int i = 0; i < MAX_SPRITES; ++i) MakeLive(AllocateSprite());
  SpriteSlots[17].Y = SPRITE_UNUSED;
  SpriteSlots[3].Y = SPRITE_UNUSED;

  EXPECT_EQ(AllocateSprite(), 3);
  MakeLive(3);
  // Two slots in a row, as a constructor takes them: 17 is handed out once, then none is left.
  EXPECT_EQ(AllocateSprite(), 17);
  EXPECT_EQ(AllocateSprite(), -1);
  // After a -1 every call scans again: 17 was never made live.
  EXPECT_EQ(AllocateSprite(), 17);
  MakeLive(17);
  EXPECT_EQ(AllocateSprite(), -1);
  SpriteSlots[200].Y = SPRITE_UNUSED;
  SpriteSlots[5].Y = SPRITE_UNUSED;
  EXPECT_EQ(AllocateSprite(), 5);
  MakeLive(5);
  EXPECT_EQ(AllocateSprite(), 200);
  MakeLive(200);
  EXPECT_EQ(AllocateSprite(), -1);
  EXPECT_EQ(NextSprite, MAX_SPRITES);

  // A single free slot is never handed out twice in a row, even when its holder is slow.
  SpriteSlots[42].Y = SPRITE_UNUSED;
  EXPECT_EQ(AllocateSprite(), 42);
  EXPECT_EQ(AllocateSprite(), -1);

  ClearSprites();
  EXPECT_EQ(AllocateSprite(), 0);
  EXPECT_EQ(AllocateSprite(), 1);
}

class DrawSpritesTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    ClearSprites();
    LightMask.reset(create_bitmap(640, 480));
    clear_to_color(LightMask.get(), 0);  // lit everywhere
    Target.reset(create_bitmap(640, 480));
    clear_to_color(Target.get(), Background);
    solid_mode();
    set_trans_blender(0, 0, 0, 128);
  }
  void TearDown() override { LightMask.reset(); }

  RLE_SPRITE* Picture(int w, int h, int colour) {
    BitmapPtr bitmap(create_bitmap(w, h));
    clear_to_color(bitmap.get(), colour);
    Pictures.emplace_back(get_rle_sprite(bitmap.get()));
    return Pictures.back().get();
  }
  void Place(int32_t slot, int x, int y, RLE_SPRITE* picture, int offsetX = 0, int offsetY = 0) {
    SpriteSlots[slot] = TSpriteSlot{x, y, offsetX, offsetY, picture};
  }
  int At(int x, int y) const { return getpixel(Target.get(), x, y); }

  const int Background = makecol(10, 20, 30);
  const int Red = makecol(255, 0, 0);
  const int Green = makecol(0, 255, 0);
  BitmapPtr Target;
  std::vector<RleSpritePtr> Pictures;
};

TEST_F(DrawSpritesTest, ClearedTableDrawsNothing) {
  DrawSprites(Target.get(), 0, 0);
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(At(x, y), Background);
  }
}

TEST_F(DrawSpritesTest, OnePassSinksFreeAndHigherSlotsAndKeepsTies) {
  // Slot 0 rises to the back in one pass; the others move one place forward each.
  Place(0, 0, 10, nullptr);
  Place(1, 0, 20, nullptr);
  Place(2, 0, 30, nullptr);
  Place(3, 0, 40, nullptr);
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(FrontOfOrder(5), (std::vector<int32_t>{1, 2, 3, 0, 4}));

  // Equal Y never swap; a free slot sinks behind live ones.
  ClearSprites();
  Place(1, 0, 50, nullptr);
  Place(2, 0, 50, nullptr);
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(FrontOfOrder(4), (std::vector<int32_t>{1, 2, 0, 3}));
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(FrontOfOrder(4), (std::vector<int32_t>{1, 2, 0, 3}));

  // An entry far back needs one frame per place to come forward.
  ClearSprites();
  Place(9, 0, 70, nullptr);
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(SpriteOrder[8], 9);
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(SpriteOrder[7], 9);
}

TEST_F(DrawSpritesTest, LowerSlotIsDrawnInFrontAndPicturelessSlotsAreSkipped) {
  Place(0, 100, 100, Picture(20, 20, Red));
  Place(1, 105, 110, Picture(20, 20, Green));
  Place(2, 300, 300, nullptr);
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(At(102, 102), Red);
  EXPECT_EQ(At(110, 115), Green);  // both cover it; the one further south wins
  EXPECT_EQ(At(300, 300), Background);
  EXPECT_EQ(FrontOfOrder(3), (std::vector<int32_t>{1, 2, 0}));  // the pictureless one sorts too
  EXPECT_EQ(ListenerX, 0);

  // Drawn at offsets from the camera.
  clear_to_color(Target.get(), Background);
  Place(0, 1000, 1000, Picture(8, 8, Red), -4, -6);
  Place(1, 0, SPRITE_UNUSED, Picture(8, 8, Green));
  DrawSprites(Target.get(), 900, 950);
  EXPECT_EQ(At(96, 44), Red);
  EXPECT_EQ(At(95, 44), Background);
  EXPECT_EQ(At(103, 51), Red);
  EXPECT_EQ(At(104, 51), Background);
  EXPECT_EQ(At(0, 0), Background);
  EXPECT_EQ(ListenerX, 900);
}

TEST_F(DrawSpritesTest, PicturesReachingIntoTheViewByOnePixelAreDrawn) {
  RLE_SPRITE* wide = Picture(200, 200, Red);
  Place(0, -199, 100, wide);
  Place(1, 300, -199, wide);
  Place(2, 639, 300, wide);
  Place(3, -200, 0, wide);
  // Their feet lie off the mask; sampled there they would be black, so light them here.
  LightMask.reset();
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(At(0, 150), Red);
  EXPECT_EQ(At(350, 0), Red);
  EXPECT_EQ(At(639, 350), Red);
  EXPECT_EQ(At(0, 50), Background);
}

TEST_F(DrawSpritesTest, EachSpriteIsDarkenedByTheMaskAtItsFeet) {
  // Dark everywhere except one lit spot; the feet of a footprint at (X, Y) are (X + 32, Y + 64).
  clear_to_color(LightMask.get(), static_cast<int>(0xFF000000u));
  putpixel(LightMask.get(), 232, 164, 0);
  putpixel(LightMask.get(), 432, 164, static_cast<int>(0x80000000u));
  const int white = makecol(255, 255, 255);
  Place(0, 200, 100, Picture(10, 10, white), 200, 200);  // drawn far from its lit feet
  Place(1, 400, 100, Picture(10, 10, white), 0, 0);      // half light
  Place(2, 600, 100, Picture(10, 10, white), -300, 0);   // feet dark
  Place(3, 620, 300, Picture(10, 10, white), -300, 0);   // feet off the mask: black
  DrawSprites(Target.get(), 0, 0);
  EXPECT_EQ(At(405, 305), white);
  EXPECT_NEAR(getr(At(405, 105)), 128, 2);
  EXPECT_LE(getr(At(305, 105)), 2);
  EXPECT_LE(getg(At(325, 305)), 2);
  EXPECT_NE(At(325, 305), Background);
}

TEST(SamplePan, FollowsTheScreenPositionWithinRange) {
  EnsureHeadlessAllegro();
  ClearSprites();
  BitmapPtr target(create_bitmap(640, 480));
  DrawSprites(target.get(), 1000, 0);
  ASSERT_EQ(ListenerX, 1000);
  const struct {
    int X, Pan;
  } cases[] = {{1000, 0}, {1320, 128}, {1639, 255}, {999, 0},
               {998, 0},  {1640, 255}, {5000, 255}, {-3000, 0}};
  for (const auto& c : cases) {
    SpriteSlots[4].X = c.X;
    EXPECT_EQ(SamplePan(4), c.Pan) << c.X;
  }
}
