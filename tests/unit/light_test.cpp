// Darkness and light: the gradient, the mask around the light-bearer and the blender left behind.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/light.h"
#include "testkit.h"
#include "world/sprites.h"

namespace {

int Alpha(BITMAP* bitmap, int x, int y) {
  return static_cast<int>(static_cast<uint32_t>(getpixel(bitmap, x, y)) >> 24);
}

class LightTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    InitLight();
    ClearSprites();
    SetLightSource(7);
    Target.reset(create_bitmap(640, 480));
  }
  void TearDown() override {
    FreeLight();
    solid_mode();
  }

  void PlaceLight(int x, int y) {
    SpriteSlots[7].X = x;
    SpriteSlots[7].Y = y;
  }

  // The mask built with the translucent fill and stamp, written into the alpha bytes.
  static BitmapPtr ReferenceMask(int camX, int camY) {
    BitmapPtr mask(create_bitmap(640, 480));
    clear_bitmap(mask.get());
    set_write_alpha_blender();
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    rectfill(mask.get(), 0, 0, 640, 480, DarknessColour);
    const TSpriteSlot& light = SpriteSlots[LightSource];
    draw_trans_sprite(mask.get(), LightGradient.get(), light.X - camX - 168, light.Y - camY - 200);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    return mask;
  }

  BitmapPtr Target;
};

bool SameBytes(BITMAP* a, BITMAP* b) {
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], a->w * 4) != 0) return false;
  }
  return true;
}

}  // namespace

TEST_F(LightTest, GradientFallsFromDarknessToBlackAtTheCentre) {
  EXPECT_EQ(DarknessColour, makecol(240, 240, 240));
  BITMAP* g = LightGradient.get();
  ASSERT_EQ(g->w, 400);
  ASSERT_EQ(g->h, 400);
  EXPECT_EQ(getpixel(g, 200, 200), makecol(0, 0, 0));
  EXPECT_EQ(getpixel(g, 0, 0), makecol(240, 240, 240));
  EXPECT_EQ(getpixel(g, 399, 399), makecol(240, 240, 240));
  // On the radius-100 circle, just outside the one of radius 99.
  EXPECT_EQ(getpixel(g, 300, 200), makecol(120, 120, 120));
  EXPECT_EQ(getpixel(g, 200, 100), makecol(120, 120, 120));
  EXPECT_EQ(getpixel(g, 201, 200), makecol(2, 2, 2));
  EXPECT_EQ(getpixel(g, 200, 199), makecol(2, 2, 2));
}

TEST_F(LightTest, GradientIsStampedAroundTheLightBearersFeet) {
  PlaceLight(1920, 2432);
  DrawLight(Target.get(), 1632, 2224);
  BITMAP* mask = LightMask.get();
  EXPECT_EQ(Alpha(mask, 320, 208), 0);
  EXPECT_EQ(Alpha(mask, 319, 208), 2);
  EXPECT_EQ(Alpha(mask, 321, 208), 2);
  EXPECT_EQ(Alpha(mask, 320, 207), 2);
  EXPECT_EQ(Alpha(mask, 420, 208), 120);
  // The stamp's corner (120, 8) and everything the gradient misses keep the full darkness.
  EXPECT_EQ(Alpha(mask, 120, 8), 240);
  EXPECT_EQ(Alpha(mask, 0, 0), 240);
  EXPECT_EQ(Alpha(mask, 639, 479), 240);
  EXPECT_EQ(Alpha(mask, 119, 208), 240);
  EXPECT_EQ(Alpha(mask, 320, 408), 240);
  // The colour bytes stay black.
  EXPECT_EQ(getpixel(mask, 320, 208) & 0xFFFFFF, 0);
  EXPECT_EQ(getpixel(mask, 5, 5) & 0xFFFFFF, 0);
}

TEST_F(LightTest, MaskMatchesTheTranslucentFillAndStampWherever) {
  const int camX = 1000, camY = 1000;
  // The last three: the light staying where it was, then moving one way only.
  const struct {
    int X, Y;
  } lights[] = {{1320, 1208}, {1000, 1000}, {950, 900},   {1600, 1450}, {1700, 1600},
                {700, 1200},  {1320, 700},  {3000, 3000}, {-1000, 500}, {1320, 1479},
                {1320, 1479}, {1320, 1208}, {1321, 1208}};
  for (const auto& light : lights) {
    SCOPED_TRACE(testing::Message() << light.X << "," << light.Y);
    PlaceLight(light.X, light.Y);
    const BitmapPtr reference = ReferenceMask(camX, camY);
    DrawLight(Target.get(), camX, camY);
    EXPECT_TRUE(SameBytes(LightMask.get(), reference.get()));
  }
}

TEST_F(LightTest, TargetIsDarkenedByTheMaskAndTheSpriteBlenderIsLeft) {
  clear_to_color(Target.get(), makecol(200, 100, 50));
  PlaceLight(1920, 2432);
  drawing_mode(DRAW_MODE_XOR, nullptr, 0, 0);
  DrawLight(Target.get(), 1632, 2224);
  // Lit at the gradient's centre, darkened by about 240/255 far from it.
  EXPECT_EQ(getpixel(Target.get(), 320, 208), makecol(200, 100, 50));
  const int dark = getpixel(Target.get(), 10, 10);
  EXPECT_LE(getr(dark), 14);
  EXPECT_LE(getg(dark), 7);
  EXPECT_GE(getr(dark), 10);

  // Solid mode: a fill writes its colour as it is.
  BitmapPtr probe(create_bitmap(4, 1));
  clear_to_color(probe.get(), makecol(255, 255, 255));
  rectfill(probe.get(), 0, 0, 0, 0, makecol(10, 20, 30));
  EXPECT_EQ(getpixel(probe.get(), 0, 0), makecol(10, 20, 30));
  // Trans blender (0, 0, 0, 128): half way over the background, lit drawing towards black.
  BitmapPtr white(create_bitmap(1, 1));
  clear_to_color(white.get(), makecol(255, 255, 255));
  clear_to_color(probe.get(), makecol(0, 0, 0));
  draw_trans_sprite(probe.get(), white.get(), 1, 0);
  RleSpritePtr rle(get_rle_sprite(white.get()));
  draw_lit_rle_sprite(probe.get(), rle.get(), 2, 0, 0);
  draw_lit_rle_sprite(probe.get(), rle.get(), 3, 0, 255);
  EXPECT_NEAR(getr(getpixel(probe.get(), 1, 0)), 128, 1);
  EXPECT_EQ(getpixel(probe.get(), 2, 0), makecol(255, 255, 255));
  EXPECT_LE(getr(getpixel(probe.get(), 3, 0)), 1);
}

// Without an alpha byte the mask is built with the translucent calls themselves.
TEST(LightAtOtherDepths, MaskIsBuiltWithTheTranslucentCalls) {
  EnsureHeadlessAllegro();
  set_color_depth(16);
  InitLight();
  ClearSprites();
  SetLightSource(3);
  SpriteSlots[3].X = 1100;
  SpriteSlots[3].Y = 1050;
  BitmapPtr target(create_bitmap(640, 480));
  clear_to_color(target.get(), makecol(200, 100, 50));
  DrawLight(target.get(), 1000, 1000);
  BitmapPtr reference(create_bitmap(640, 480));
  clear_bitmap(reference.get());
  set_write_alpha_blender();
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  rectfill(reference.get(), 0, 0, 640, 480, DarknessColour);
  draw_trans_sprite(reference.get(), LightGradient.get(), 100 - 168, 50 - 200);
  solid_mode();
  bool same = true;
  for (int y = 0; y < 480; ++y) {
    same = same && std::memcmp(reference->line[y], LightMask->line[y], 640 * 2) == 0;
  }
  EXPECT_TRUE(same);
  FreeLight();
  set_color_depth(32);
}

TEST_F(LightTest, SpritesNearTheLightKeepTheirColoursAndFarOnesFadeToBlack) {
  const int colour = makecol(200, 150, 100);
  BitmapPtr frame(create_bitmap(8, 8));
  clear_to_color(frame.get(), colour);
  RleSpritePtr picture(get_rle_sprite(frame.get()));
  PlaceLight(1920, 2432);
  // Feet on the gradient's centre, then far out in the dark.
  SpriteSlots[1] = TSpriteSlot{1920, 2432 - 64, 0, 0, picture.get()};
  SpriteSlots[2] = TSpriteSlot{1632 + 20, 2224 + 20, 0, 0, picture.get()};
  clear_to_color(Target.get(), makecol(0, 0, 255));
  DrawLight(Target.get(), 1632, 2224);
  DrawSprites(Target.get(), 1632, 2224);
  EXPECT_EQ(getpixel(Target.get(), 1920 - 1632 + 3, 2432 - 64 - 2224 + 3), colour);
  const int dark = getpixel(Target.get(), 20 + 3, 20 + 3);
  EXPECT_NEAR(getr(dark), 200 * 15 / 255, 2);
  EXPECT_NEAR(getg(dark), 150 * 15 / 255, 2);
  EXPECT_NEAR(getb(dark), 100 * 15 / 255, 2);
}
