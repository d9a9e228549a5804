// The frame's plain blending loops against Allegro's own calls, byte for byte: random pictures
// at every edge and clip, every alpha and darkness against every channel value, the real frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "crowded_level.h"
#include "graphics/blend.h"
#include "graphics/light.h"
#include "main/game.h"
#include "testkit.h"
#include "world/sprites.h"

namespace {

constexpr uint32_t MASK = 0xFF00FF;

uint32_t& Pixel(BITMAP* b, int x, int y) { return reinterpret_cast<uint32_t*>(b->line[y])[x]; }

// Random 32-bit pixels, alpha bytes included; about one in `maskShare` is the mask colour, some
// more are the mask colour with an alpha byte, and runs of mask colour make transparent spans.
BitmapPtr RandomPicture(std::mt19937& rng, int w, int h, int maskShare, int depth = 32) {
  BitmapPtr picture(create_bitmap_ex(depth, w, h));
  std::uniform_int_distribution<uint32_t> any;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t roll = any(rng);
      uint32_t c = any(rng);
      if (maskShare > 0 && roll % maskShare == 0) c = MASK;
      if (roll % 97 == 1) c = MASK | (roll & 0xFF000000);
      if (depth == 32) {
        Pixel(picture.get(), x, y) = c;
      } else {
        putpixel(picture.get(), x, y, static_cast<int>(c & 0xFFFF));
      }
    }
    if (maskShare > 0 && w > 4 && any(rng) % 3 == 0) {
      const int from = static_cast<int>(any(rng) % w), to = static_cast<int>(any(rng) % w);
      for (int x = std::min(from, to); x <= std::max(from, to) && depth == 32; ++x) {
        Pixel(picture.get(), x, y) = MASK;
      }
    }
  }
  return picture;
}

BitmapPtr Copy(BITMAP* b) {
  BitmapPtr copy(create_bitmap_ex(bitmap_color_depth(b), b->w, b->h));
  blit(b, copy.get(), 0, 0, 0, 0, b->w, b->h);
  return copy;
}

// "" when every byte of every line is the same, else where the first difference lies.
std::string Difference(BITMAP* a, BITMAP* b) {
  if (a->w != b->w || a->h != b->h) return "sizes differ";
  const size_t bytes = static_cast<size_t>(a->w) * ((bitmap_color_depth(a) + 7) / 8);
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], bytes) == 0) continue;
    for (int x = 0; x < a->w; ++x) {
      if (getpixel(a, x, y) != getpixel(b, x, y)) {
        std::ostringstream where;
        where << "pixel (" << x << ", " << y << "): " << std::hex << getpixel(a, x, y)
              << " against " << getpixel(b, x, y);
        return where.str();
      }
    }
    return "line " + std::to_string(y) + " differs";
  }
  return "";
}

// Sets the plain loops' instruction set for one scope.
class TPixelLoopsUsed {
 public:
  explicit TPixelLoopsUsed(TPixelLoops loops) : Saved(PixelLoops) { PixelLoops = loops; }
  ~TPixelLoopsUsed() { PixelLoops = Saved; }

 private:
  TPixelLoops Saved;
};

const char* NameOf(TPixelLoops loops) {
  switch (loops) {
    case TPixelLoops::Baseline: return "baseline";
    case TPixelLoops::Sse41: return "SSE4.1";
    case TPixelLoops::Avx2: return "AVX2";
  }
  return "?";
}

// Every version of the plain loops this processor runs, narrowest first.
std::vector<TPixelLoops> RunnableLoops() {
  std::vector<TPixelLoops> all;
  for (TPixelLoops l : {TPixelLoops::Baseline, TPixelLoops::Sse41, TPixelLoops::Avx2}) {
    if (l <= WidestPixelLoops()) all.push_back(l);
  }
  return all;
}

BitmapPtr CopyWithClip(BITMAP* target) {
  BitmapPtr copy = Copy(target);
  set_clip_rect(copy.get(), target->cl, target->ct, target->cr - 1, target->cb - 1);
  set_clip_state(copy.get(), target->clip);
  return copy;
}

// One drawing, made through Allegro and through every version of the plain loops on copies of
// `target`; "" when all of them came out the same.
template <typename Draw>
std::string CompareBothPaths(BITMAP* target, Draw draw) {
  BitmapPtr byAllegro = CopyWithClip(target);
  {
    TBlendingPath path(true);
    draw(byAllegro.get());
  }
  for (TPixelLoops loops : RunnableLoops()) {
    BitmapPtr byLoops = CopyWithClip(target);
    TBlendingPath path(false);
    TPixelLoopsUsed used(loops);
    draw(byLoops.get());
    const std::string difference = Difference(byAllegro.get(), byLoops.get());
    if (!difference.empty()) return std::string(NameOf(loops)) + " loops, " + difference;
  }
  return "";
}

class BlendTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureHeadlessAllegro(); }
  void TearDown() override { set_trans_blender(0, 0, 0, 128); }
};

// A 40 x 30 picture on a 64 x 48 target, placed so that it crosses one edge or none.
struct TPlacement {
  const char* Name;
  int X, Y;
};

void PrintTo(const TPlacement& p, std::ostream* out) {
  *out << p.Name << " (" << p.X << ", " << p.Y << ")";
}

const TPlacement PLACEMENTS[] = {
    {"Inside", 12, 9},
    {"AtTheOrigin", 0, 0},
    {"FillingTheRightEdge", 24, 18},
    {"OverTheLeftEdge", -17, 9},
    {"OverTheTopEdge", 12, -11},
    {"OverTheRightEdge", 45, 9},
    {"OverTheBottomEdge", 12, 31},
    {"OverTheTopLeftCorner", -39, -29},
    {"OverTheBottomRightCorner", 63, 47},
    {"OverTheTopRightCorner", 50, -20},
    {"OverTheBottomLeftCorner", -30, 40},
    {"OffTheLeft", -40, 9},
    {"OffTheRight", 64, 9},
    {"OffTheTop", 12, -30},
    {"OffTheBottom", 12, 48},
};

class Placed : public BlendTest, public ::testing::WithParamInterface<TPlacement> {};

TEST_P(Placed, AlphaSpriteMatchesAllegroAnyClip) {
  std::mt19937 rng(11);
  BitmapPtr target = RandomPicture(rng, 64, 48, 0);
  BitmapPtr picture = RandomPicture(rng, 40, 30, 5);
  const TPlacement p = GetParam();
  auto draw = [&](BITMAP* t) { DrawAlphaSprite(t, picture.get(), p.X, p.Y); };
  EXPECT_EQ(CompareBothPaths(target.get(), draw), "");
  set_clip_rect(target.get(), 7, 5, 50, 40);
  EXPECT_EQ(CompareBothPaths(target.get(), draw), "") << "clipped to (7, 5)-(50, 40)";
  set_clip_state(target.get(), 0);
  if (p.X >= 0 && p.Y >= 0 && p.X + 40 <= 64 && p.Y + 30 <= 48) {
    EXPECT_EQ(CompareBothPaths(target.get(), draw), "") << "without clipping";
  }
}

TEST_P(Placed, DarkenedSpriteMatchesAllegroAnyClip) {
  std::mt19937 rng(12);
  BitmapPtr target = RandomPicture(rng, 64, 48, 0);
  BitmapPtr picture = RandomPicture(rng, 40, 30, 4);
  RleSpritePtr sprite(get_rle_sprite(picture.get()));
  const TPlacement p = GetParam();
  for (int darkness : {0, 1, 128, 254, 255}) {
    auto draw = [&](BITMAP* t) { DrawDarkenedSprite(t, sprite.get(), p.X, p.Y, darkness); };
    set_clip_state(target.get(), 1);
    set_clip_rect(target.get(), 0, 0, 63, 47);
    EXPECT_EQ(CompareBothPaths(target.get(), draw), "") << "darkness " << darkness;
    set_clip_rect(target.get(), 7, 5, 50, 40);
    EXPECT_EQ(CompareBothPaths(target.get(), draw), "") << "darkness " << darkness << ", clipped";
  }
}

INSTANTIATE_TEST_SUITE_P(Blend, Placed, ::testing::ValuesIn(PLACEMENTS),
                         [](const ::testing::TestParamInfo<TPlacement>& info) {
                           return std::string(info.param.Name);
                         });

// Sizes, places, clip rectangles and pictures drawn at random, both blends.
TEST_F(BlendTest, RandomPicturesAtRandomPlacesMatchAllegro) {
  std::mt19937 rng(2026);
  auto between = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 400; ++round) {
    const int tw = between(1, 90), th = between(1, 70), pw = between(1, 120), ph = between(1, 90);
    BitmapPtr target = RandomPicture(rng, tw, th, 0);
    BitmapPtr picture = RandomPicture(rng, pw, ph, between(0, 1) ? between(2, 6) : 0);
    RleSpritePtr sprite(get_rle_sprite(picture.get()));
    const int x = between(-pw - 2, tw + 2), y = between(-ph - 2, th + 2);
    const int cl = between(0, tw - 1), ct = between(0, th - 1);
    set_clip_rect(target.get(), cl, ct, between(cl, tw + 3), between(ct, th + 3));
    const int darkness = between(0, 255);
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << pw << " x " << ph << " at ("
                                    << x << ", " << y << ") on " << tw << " x " << th);
    EXPECT_EQ(
        CompareBothPaths(target.get(), [&](BITMAP* t) { DrawAlphaSprite(t, picture.get(), x, y); }),
        "");
    EXPECT_EQ(
        CompareBothPaths(target.get(),
                         [&](BITMAP* t) { DrawDarkenedSprite(t, sprite.get(), x, y, darkness); }),
        "")
        << "darkness " << darkness;
  }
}

// Picture pixel (a, r) over target pixel (r, a): every alpha byte meets every channel value
// in both roles, the mask colour's neighbours included.
TEST_F(BlendTest, EveryAlphaOverEveryChannelValueMatchesAllegro) {
  BitmapPtr target(create_bitmap_ex(32, 256, 256));
  BitmapPtr picture(create_bitmap_ex(32, 256, 256));
  for (uint32_t y = 0; y < 256; ++y) {
    for (uint32_t x = 0; x < 256; ++x) {
      Pixel(picture.get(), x, y) = x << 24 | y << 16 | (255 - y) << 8 | (x ^ y);
      Pixel(target.get(), x, y) = y << 24 | x << 16 | (x ^ y) << 8 | (255 - x);
    }
  }
  EXPECT_EQ(
      CompareBothPaths(target.get(), [&](BITMAP* t) { DrawAlphaSprite(t, picture.get(), 0, 0); }),
      "");
}

// Every darkness on every channel value: row d of the target holds the picture drawn at d.
TEST_F(BlendTest, EveryDarknessOnEveryChannelValueMatchesAllegro) {
  BitmapPtr target(create_bitmap_ex(32, 256, 256));
  clear_to_color(target.get(), 0x12345678);
  BitmapPtr ramp(create_bitmap_ex(32, 256, 1));
  for (uint32_t x = 0; x < 256; ++x)
    Pixel(ramp.get(), x, 0) = x << 24 | x << 16 | (255 - x) << 8 | (x * 7 & 255);
  Pixel(ramp.get(), 0xFF, 0) = MASK;
  RleSpritePtr sprite(get_rle_sprite(ramp.get()));
  EXPECT_EQ(CompareBothPaths(target.get(),
                             [&](BITMAP* t) {
                               for (int d = 0; d < 256; ++d)
                                 DrawDarkenedSprite(t, sprite.get(), 0, d, d);
                             }),
            "");
}

TEST_F(BlendTest, TransparentColourLeavesTheTargetAsItWas) {
  std::mt19937 rng(5);
  BitmapPtr target = RandomPicture(rng, 20, 10, 0);
  BitmapPtr before = Copy(target.get());
  BitmapPtr picture(create_bitmap_ex(32, 20, 10));
  clear_to_color(picture.get(), static_cast<int>(MASK));
  RleSpritePtr sprite(get_rle_sprite(picture.get()));
  TBlendingPath path(false);
  for (TPixelLoops loops : RunnableLoops()) {
    TPixelLoopsUsed used(loops);
    DrawAlphaSprite(target.get(), picture.get(), 0, 0);
    DrawDarkenedSprite(target.get(), sprite.get(), 0, 0, 100);
    EXPECT_EQ(Difference(target.get(), before.get()), "") << NameOf(loops);
  }
}

// A back buffer of another depth is drawn by Allegro's calls, whatever the switch says.
TEST_F(BlendTest, OtherDepthsTakeAllegrosPath) {
  std::mt19937 rng(6);
  BitmapPtr target = RandomPicture(rng, 50, 40, 0, 16);
  BitmapPtr picture = RandomPicture(rng, 30, 20, 4);
  BitmapPtr picture16 = RandomPicture(rng, 30, 20, 0, 16);
  RleSpritePtr sprite(get_rle_sprite(picture16.get()));
  EXPECT_EQ(
      CompareBothPaths(target.get(), [&](BITMAP* t) { DrawAlphaSprite(t, picture.get(), 5, -3); }),
      "");
  EXPECT_EQ(CompareBothPaths(target.get(),
                             [&](BITMAP* t) { DrawDarkenedSprite(t, sprite.get(), 30, 25, 77); }),
            "");
}

TEST(BlendingSwitch, TheGameDrawsWithThePlainLoopsOfTheWidestInstructionSet) {
  EXPECT_FALSE(AllegroBlending);
  EXPECT_EQ(PixelLoops, WidestPixelLoops());
}

// The whole frame of a real level: map, light, figures and panels, from the generated files.
class RealFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureHeadlessAllegro(); }

  // Frames composed through both paths after each of a run of logic steps.
  static void CompareFrames(int inView, int minimumInView) {
    TCrowdedLevel level(inView);
    EXPECT_GE(TCrowdedLevel::CharactersInView(), minimumInView);
    BitmapPtr byAllegro(create_bitmap_ex(32, 640, 480)), byLoops(create_bitmap_ex(32, 640, 480));
    for (int frame = 0; frame < 12; ++frame) {
      clear_to_color(byAllegro.get(), 0x11223344);
      // The sprite order sorts itself a pass per frame: both frames start from the same order.
      int32_t order[MAX_SPRITES];
      std::memcpy(order, SpriteOrder, sizeof order);
      {
        TBlendingPath path(true);
        ComposeFrame(byAllegro.get());
      }
      for (TPixelLoops loops : RunnableLoops()) {
        clear_to_color(byLoops.get(), 0x11223344);
        std::memcpy(SpriteOrder, order, sizeof order);
        TBlendingPath path(false);
        TPixelLoopsUsed used(loops);
        ComposeFrame(byLoops.get());
        ASSERT_EQ(Difference(byAllegro.get(), byLoops.get()), "")
            << "frame " << frame << ", " << NameOf(loops);
      }
      TCrowdedLevel::Tick(7);
    }
  }
};

TEST_F(RealFrameTest, FortyTwoCharactersInViewMatchAllegro) { CompareFrames(40, 42); }

TEST_F(RealFrameTest, TheUsualFewInViewMatchAllegro) { CompareFrames(3, 5); }

}  // namespace
