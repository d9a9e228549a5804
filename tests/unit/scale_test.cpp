// The presentation step: N x N blocks, centring, black borders and depth conversion against a
// plain reference, at every depth and with every instruction set this processor runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/blend.h"
#include "graphics/scale.h"
#include "testkit.h"

namespace {

// Pixels that come close to the mask colour, and the mask pixel itself, sprinkled in.
void AddNearMaskPixels(BITMAP* picture) {
  const uint32_t nearMask[] = {0x00FF00FF, 0x7FFF00FF, 0x00FE00FE,
                               0x00F800F8, 0xFFFB03F9, 0x00FF04FF};
  for (int i = 0; i < 60; ++i) {
    reinterpret_cast<uint32_t*>(picture->line[(i * 37) % picture->h])[(i * 101) % picture->w] =
        nearMask[i % 6];
  }
}

// A 640 x 480 picture of scattered colours, alpha bytes included, so that a pixel taken from the
// wrong place or packed wrongly shows.
BitmapPtr NoisyPicture(int w = 640, int h = 480) {
  BitmapPtr picture(create_bitmap_ex(32, w, h));
  uint32_t state = 12345;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(picture->line[y]);
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      line[x] = state;
    }
  }
  AddNearMaskPixels(picture.get());
  return picture;
}

// What a target pixel must hold when `picture` is shown at `scale` with its top-left corner at
// (left, top): the picture's pixel of that block in the target's depth, or black outside.
// 32 bits keep the picture's bytes as they are, as a blit does.
int Expected(BITMAP* picture, int depth, int scale, int left, int top, int x, int y) {
  const int px = x - left, py = y - top;
  if (px < 0 || py < 0 || px >= picture->w * scale || py >= picture->h * scale) return 0;
  const int c = getpixel(picture, px / scale, py / scale);
  if (depth == 32) return c;
  const int packed = makecol_depth(depth, getr32(c), getg32(c), getb32(c));
  // As Allegro's blits do while transparency is kept: only the mask pixel itself becomes the
  // target's mask colour; another pixel that would is given one step more green.
  if (packed != makecol_depth(depth, 255, 0, 255) || c == MASK_COLOR_32) return packed;
  const int greenShift = depth == 15   ? _rgb_g_shift_15
                         : depth == 16 ? _rgb_g_shift_16
                                       : _rgb_g_shift_24;
  return packed + (1 << greenShift);
}

// The target the plain reference gives, built pixel by pixel.
BitmapPtr Reference(BITMAP* picture, int depth, int w, int h, int scale, int left, int top) {
  BitmapPtr reference(create_bitmap_ex(depth, w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      putpixel(reference.get(), x, y, Expected(picture, depth, scale, left, top, x, y));
  }
  return reference;
}

// Every pixel of the target against the reference, the first difference reported.
::testing::AssertionResult SameAs(BITMAP* target, BITMAP* reference) {
  const size_t bytes = static_cast<size_t>(target->w) * ((bitmap_color_depth(target) + 7) / 8);
  for (int y = 0; y < target->h; ++y) {
    if (std::memcmp(target->line[y], reference->line[y], bytes) == 0) continue;
    for (int x = 0; x < target->w; ++x) {
      const int got = getpixel(target, x, y), want = getpixel(reference, x, y);
      if (got != want) {
        return ::testing::AssertionFailure()
               << "at " << x << "," << y << " got 0x" << std::hex << got << ", expected 0x" << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesReference(BITMAP* target, BITMAP* picture, int scale, int left,
                                            int top) {
  BitmapPtr reference =
      Reference(picture, bitmap_color_depth(target), target->w, target->h, scale, left, top);
  return SameAs(target, reference.get());
}

// The instruction sets this processor runs, narrowest first; PixelLoops is put back afterwards.
class ScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    for (int i = 0; i <= static_cast<int>(WidestPixelLoops()); ++i)
      Loops.push_back(static_cast<TPixelLoops>(i));
  }
  void TearDown() override { PixelLoops = Saved; }
  static const char* Name(TPixelLoops loops) {
    return loops == TPixelLoops::Avx2    ? "avx2"
           : loops == TPixelLoops::Sse41 ? "sse4.1"
                                         : "baseline";
  }
  std::vector<TPixelLoops> Loops;
  TPixelLoops Saved = PixelLoops;
};

TEST(FittingScale, TheLargestWholeScaleThatFits) {
  struct TCase {
    int w, h, scale;
  };
  const std::vector<TCase> cases{
      {640, 480, 1},
      {1024, 768, 1},
      {1366, 768, 1},
      {1279, 960, 1},
      {1280, 959, 1},
      {1280, 960, 2},
      {1920, 1080, 2},
      {1920, 1200, 2},
      {2560, 1440, 3},
      {3440, 1440, 3},
      {3840, 2160, 4},
      {5120, 2880, 6},
      {7680, 4320, 9},
      // Smaller than the picture, or nothing known: at least 1.
      {320, 240, 1},
      {0, 0, 1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.scale, FittingScale(c.w, c.h, 640, 480)) << c.w << "x" << c.h;
  }
}

TEST(CentredPlacement, OddLeftoversGoToTheRightAndTheBottom) {
  struct TCase {
    int w, h, scale, left, top;
  };
  const std::vector<TCase> cases{
      {640, 480, 1, 0, 0},      {1024, 768, 1, 192, 144},  {1366, 768, 1, 363, 144},
      {1920, 1080, 2, 320, 60}, {1921, 1081, 2, 320, 60},  {1923, 1083, 2, 321, 61},
      {2560, 1440, 3, 320, 0},  {3840, 2160, 4, 640, 120}, {600, 400, 1, -20, -40},
  };
  for (const TCase& c : cases) {
    const TPlacement at = CentredPlacement(c.w, c.h, 640, 480, c.scale);
    EXPECT_EQ(c.scale, at.Scale);
    EXPECT_EQ(c.left, at.Left) << c.w << "x" << c.h << " at " << c.scale;
    EXPECT_EQ(c.top, at.Top) << c.w << "x" << c.h << " at " << c.scale;
  }
}

// Every depth, scales 1 to 4 and one of the general loop's, targets with even and odd leftovers;
// the target starts out grey so that borders left undrawn show.
TEST_F(ScaleTest, BlocksCentringBordersAndDepthsMatchThePlainReference) {
  BitmapPtr picture = NoisyPicture();
  struct TCase {
    int scale, extraW, extraH;
  };
  // Exact fits, odd leftovers both ways, wide even ones; 5 stands for the general loop.
  const std::vector<TCase> cases{{1, 0, 0}, {1, 3, 5},   {1, 64, 41}, {2, 0, 0},
                                 {2, 3, 5}, {2, 64, 41}, {3, 0, 0},   {3, 3, 5},
                                 {4, 0, 0}, {4, 1, 1},   {5, 3, 0}};
  for (const int depth : {15, 16, 24, 32}) {
    for (const TCase& c : cases) {
      const int w = 640 * c.scale + c.extraW, h = 480 * c.scale + c.extraH;
      BitmapPtr reference =
          Reference(picture.get(), depth, w, h, c.scale, c.extraW / 2, c.extraH / 2);
      for (const TPixelLoops loops : Loops) {
        PixelLoops = loops;
        BitmapPtr target(create_bitmap_ex(depth, w, h));
        clear_to_color(target.get(), makecol_depth(depth, 90, 90, 90));
        PresentScaled(target.get(), picture.get(), c.scale, true);
        EXPECT_TRUE(SameAs(target.get(), reference.get()))
            << Name(loops) << ", " << depth << " bits, scale " << c.scale << ", " << w << "x" << h;
      }
    }
  }
}

TEST_F(ScaleTest, WithoutBordersOnlyThePictureIsWritten) {
  BitmapPtr picture = NoisyPicture();
  for (const int depth : {16, 32}) {
    BitmapPtr target(create_bitmap_ex(depth, 1300, 1000));
    const int grey = makecol_depth(depth, 90, 90, 90);
    clear_to_color(target.get(), grey);
    PresentScaled(target.get(), picture.get(), 2, false);
    // The picture stands at (10, 20) to (1289, 979).
    for (auto [x, y] :
         {std::pair{9, 500}, {1290, 500}, {600, 19}, {600, 980}, {0, 0}, {1299, 999}}) {
      EXPECT_EQ(grey, getpixel(target.get(), x, y)) << depth << " bits at " << x << "," << y;
    }
    EXPECT_EQ(Expected(picture.get(), depth, 2, 10, 20, 10, 20), getpixel(target.get(), 10, 20));
    EXPECT_EQ(Expected(picture.get(), depth, 2, 10, 20, 1289, 979),
              getpixel(target.get(), 1289, 979));
  }
}

// At scale 1 on a screen of the picture's size the presentation is Allegro's blit, byte for byte.
TEST_F(ScaleTest, ScaleOneOnA640x480ScreenIsAllegrosBlitByteForByte) {
  BitmapPtr picture = NoisyPicture();
  for (const TPixelLoops loops : Loops) {
    PixelLoops = loops;
    for (const int depth : {15, 16, 24, 32}) {
      BitmapPtr ours(create_bitmap_ex(depth, 640, 480)),
          allegros(create_bitmap_ex(depth, 640, 480));
      clear_to_color(ours.get(), makecol_depth(depth, 1, 2, 3));
      PresentScaled(ours.get(), picture.get(), 1, true);
      blit(picture.get(), allegros.get(), 0, 0, 0, 0, 640, 480);
      const size_t bytes = 640 * static_cast<size_t>((depth + 7) / 8);
      for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(0, std::memcmp(ours->line[y], allegros->line[y], bytes))
            << Name(loops) << ", " << depth << " bits, line " << y;
      }
    }
  }
}

TEST_F(ScaleTest, AScaleThatDoesNotFitCountsAsTheLargestThatDoes) {
  BitmapPtr picture = NoisyPicture();
  for (const int asked : {3, 8, 0, -1}) {
    BitmapPtr target(create_bitmap_ex(32, 1920, 1080));
    PresentScaled(target.get(), picture.get(), asked, true);
    EXPECT_TRUE(MatchesReference(target.get(), picture.get(), 2, 320, 60)) << "asked " << asked;
  }
}

TEST_F(ScaleTest, APictureLargerThanTheTargetShowsItsMiddle) {
  BitmapPtr picture = NoisyPicture();
  for (const int depth : {16, 32}) {
    BitmapPtr target(create_bitmap_ex(depth, 600, 401));
    PresentScaled(target.get(), picture.get(), 1, true);
    // 40 columns and 79 rows do not fit: 20 columns and 39 rows are cut at the left and top.
    EXPECT_TRUE(MatchesReference(target.get(), picture.get(), 1, -20, -39)) << depth << " bits";
  }
}

TEST_F(ScaleTest, ASubBitmapTargetIsWrittenWithinItsOwnArea) {
  BitmapPtr picture = NoisyPicture(64, 48);
  BitmapPtr whole(create_bitmap_ex(32, 300, 200));
  clear_to_color(whole.get(), makecol(90, 90, 90));
  BitmapPtr part(create_sub_bitmap(whole.get(), 50, 30, 130, 100));
  PresentScaled(part.get(), picture.get(), 2, true);
  EXPECT_TRUE(MatchesReference(part.get(), picture.get(), 2, 1, 2));
  EXPECT_EQ(makecol(90, 90, 90), getpixel(whole.get(), 49, 30));
  EXPECT_EQ(makecol(90, 90, 90), getpixel(whole.get(), 180, 129));
  EXPECT_EQ(makecol(90, 90, 90), getpixel(whole.get(), 100, 29));
}

}  // namespace

namespace {

// A frame presented after another writes only what changed, and the screen ends up as if the
// frame had been presented whole: changes at the row's ends, across a block boundary, a whole
// row, the first and last rows, nothing at all.
TEST_F(ScaleTest, AFrameAfterAnotherEndsAsIfPresentedWhole) {
  struct TRect {
    int x0, x1, y0, y1;  // pixels given new colours, inclusive
  };
  struct TChange {
    const char* what;
    std::vector<TRect> rects;
  };
  const std::vector<TChange> changes{
      {"the first pixel", {{0, 0, 0, 0}}},
      {"the last pixel", {{639, 639, 479, 479}}},
      {"across a block edge", {{15, 16, 200, 200}}},
      {"a whole row", {{0, 639, 100, 100}}},
      {"a figure", {{301, 333, 250, 290}}},
      {"neighbouring rows far apart",
       {{5, 5, 300, 300}, {600, 600, 301, 301}, {300, 300, 303, 303}}},
      {"nothing", {}},
  };
  for (const int depth : {15, 16, 24, 32}) {
    for (const int scale : {1, 2, 3}) {
      BitmapPtr picture = NoisyPicture();
      BitmapPtr target(create_bitmap_ex(depth, 640 * scale + 3, 480 * scale + 5));
      TShownPicture shown;
      shown.Present(target.get(), picture.get(), scale);
      for (const TChange& c : changes) {
        for (const TRect& r : c.rects) {
          for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x)
              putpixel(picture.get(), x, y, ~getpixel(picture.get(), x, y));
          }
        }
        shown.Present(target.get(), picture.get(), scale);
        EXPECT_TRUE(MatchesReference(target.get(), picture.get(), scale, 1, 2))
            << depth << " bits, scale " << scale << ", " << c.what;
      }
    }
  }
}

// What the target holds outside the changed stretches is left alone: that is the saving.
TEST_F(ScaleTest, AFrameAfterAnotherLeavesUnchangedStretchesAlone) {
  BitmapPtr picture = NoisyPicture();
  BitmapPtr target(create_bitmap_ex(32, 1280, 960));
  TShownPicture shown;
  shown.Present(target.get(), picture.get(), 2);
  const int marked = makecol(1, 2, 3);
  putpixel(target.get(), 0, 0, marked);       // row 0, unchanged
  putpixel(target.get(), 1279, 500, marked);  // row 250, changed only at its start
  putpixel(picture.get(), 3, 250, ~getpixel(picture.get(), 3, 250));
  shown.Present(target.get(), picture.get(), 2);
  EXPECT_EQ(marked, getpixel(target.get(), 0, 0));
  EXPECT_EQ(marked, getpixel(target.get(), 1279, 500));
  EXPECT_EQ(Expected(picture.get(), 32, 2, 0, 0, 6, 501), getpixel(target.get(), 6, 501));
}

// After Forget, on another target or at another scale, the whole target is written again,
// borders included, though the picture did not change.
TEST_F(ScaleTest, AFrameOnAnUnknownTargetIsPresentedWhole) {
  BitmapPtr picture = NoisyPicture();
  const int grey = makecol(90, 90, 90);
  TShownPicture shown;
  BitmapPtr target(create_bitmap_ex(32, 1300, 1000));
  shown.Present(target.get(), picture.get(), 2);

  clear_to_color(target.get(), grey);
  shown.Forget();
  shown.Present(target.get(), picture.get(), 2);
  EXPECT_TRUE(MatchesReference(target.get(), picture.get(), 2, 10, 20)) << "after Forget";

  clear_to_color(target.get(), grey);
  shown.Present(target.get(), picture.get(), 1);
  EXPECT_TRUE(MatchesReference(target.get(), picture.get(), 1, 330, 260)) << "at another scale";

  BitmapPtr other(create_bitmap_ex(16, 1300, 1000));
  clear_to_color(other.get(), makecol_depth(16, 90, 90, 90));
  shown.Present(other.get(), picture.get(), 1);
  EXPECT_TRUE(MatchesReference(other.get(), picture.get(), 1, 330, 260)) << "on another target";
}

}  // namespace
