// Darkness and light: the gradient, the mask around the light-bearer and the blender left behind.
#include <gtest/gtest.h>

#include <algorithm>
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
    draw_trans_sprite(mask.get(), LightGradient.get(),
                      light.X - camX + LIGHT_CENTRE_X - LIGHT_RADIUS,
                      light.Y - camY + LIGHT_CENTRE_Y - LIGHT_RADIUS);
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

// The grey one pixel off the centre: the smallest circle's, 240 / LIGHT_RADIUS rounded down.
int NextToTheCentre() { return 240 - (LIGHT_RADIUS - 1) * 240 / LIGHT_RADIUS; }

}  // namespace

TEST_F(LightTest, GradientFallsFromDarknessToBlackAtTheCentre) {
  EXPECT_EQ(DarknessColour, makecol(240, 240, 240));
  BITMAP* g = LightGradient.get();
  const int r = LIGHT_RADIUS;
  ASSERT_EQ(g->w, 2 * r);
  ASSERT_EQ(g->h, 2 * r);
  EXPECT_EQ(getpixel(g, r, r), makecol(0, 0, 0));
  EXPECT_EQ(getpixel(g, 0, 0), makecol(240, 240, 240));
  EXPECT_EQ(getpixel(g, 2 * r - 1, 2 * r - 1), makecol(240, 240, 240));
  EXPECT_EQ(getpixel(g, 0, r), makecol(240, 240, 240));
  // Half way out, half dark.
  EXPECT_EQ(getpixel(g, r + r / 2, r), makecol(120, 120, 120));
  EXPECT_EQ(getpixel(g, r, r / 2), makecol(120, 120, 120));
  const int next = NextToTheCentre();
  EXPECT_GT(next, 0);
  EXPECT_EQ(getpixel(g, r + 1, r), makecol(next, next, next));
  EXPECT_EQ(getpixel(g, r, r - 1), makecol(next, next, next));
}

TEST_F(LightTest, GradientIsStampedAroundTheLightBearersFeet) {
  PlaceLight(1920, 2432);
  DrawLight(Target.get(), 1632, 2224);
  BITMAP* mask = LightMask.get();
  const int x = 1920 - 1632 + LIGHT_CENTRE_X, y = 2432 - 2224 + LIGHT_CENTRE_Y;
  const int r = LIGHT_RADIUS;
  ASSERT_GE(x - r, 1);
  ASSERT_LT(y + r, 480);
  EXPECT_EQ(Alpha(mask, x, y), 0);
  EXPECT_EQ(Alpha(mask, x - 1, y), NextToTheCentre());
  EXPECT_EQ(Alpha(mask, x + 1, y), NextToTheCentre());
  EXPECT_EQ(Alpha(mask, x, y - 1), NextToTheCentre());
  EXPECT_EQ(Alpha(mask, x + r / 2, y), 120);
  // The stamp's corner and everything the gradient misses keep the full darkness.
  EXPECT_EQ(Alpha(mask, x - r, std::max(0, y - r)), 240);
  EXPECT_EQ(Alpha(mask, 0, 0), 240);
  EXPECT_EQ(Alpha(mask, 639, 479), 240);
  EXPECT_EQ(Alpha(mask, x - r - 1, y), 240);
  EXPECT_EQ(Alpha(mask, x, y + r), 240);
  // The colour bytes stay black.
  EXPECT_EQ(getpixel(mask, x, y) & 0xFFFFFF, 0);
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

// The darkness needs an alpha byte: at another depth the light still builds a 32-bit mask,
// the same as at 32 bits, dark but where the light stands.
TEST(LightAtOtherDepths, MaskIsStill32BitAndLitWhereTheLightStands) {
  EnsureHeadlessAllegro();
  ClearSprites();
  SetLightSource(3);
  SpriteSlots[3].X = 1100;
  SpriteSlots[3].Y = 1050;
  BitmapPtr target(create_bitmap(640, 480));
  InitLight();
  DrawLight(target.get(), 1000, 1000);
  const BitmapPtr atFull(create_bitmap(640, 480));
  blit(LightMask.get(), atFull.get(), 0, 0, 0, 0, 640, 480);
  FreeLight();

  set_color_depth(16);
  BitmapPtr target16(create_bitmap(640, 480));
  InitLight();
  DrawLight(target16.get(), 1000, 1000);
  set_color_depth(32);
  ASSERT_EQ(bitmap_color_depth(LightMask.get()), 32);
  ASSERT_EQ(bitmap_color_depth(LightGradient.get()), 32);
  const int x = 100 + LIGHT_CENTRE_X, y = 50 + LIGHT_CENTRE_Y;
  EXPECT_EQ(Alpha(LightMask.get(), x, y), 0);
  EXPECT_EQ(Alpha(LightMask.get(), x + LIGHT_RADIUS / 2, y), 120);
  EXPECT_EQ(Alpha(LightMask.get(), 639, 479), 240);
  EXPECT_TRUE(SameBytes(LightMask.get(), atFull.get()));
  FreeLight();
  solid_mode();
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
