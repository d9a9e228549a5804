// Fades: the stepping, the saved-area restore, the centred area only, mask pixels.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/display.h"
#include "testkit.h"

namespace {

// Every frame a fade shows is copied here instead of going to a screen.
std::vector<BitmapPtr> Shown;

void Record() {
  BitmapPtr copy(create_bitmap(BackBuffer->w, BackBuffer->h));
  blit(BackBuffer.get(), copy.get(), 0, 0, 0, 0, BackBuffer->w, BackBuffer->h);
  Shown.push_back(std::move(copy));
}

class Fades : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    BackBuffer.reset(create_bitmap(640, 480));
    Background = makecol(0, 100, 200);
    clear_to_color(BackBuffer.get(), Background);
    Saved = PresentFrame;
    PresentFrame = Record;
    Shown.clear();
  }
  void TearDown() override {
    PresentFrame = Saved;
    Shown.clear();
    BackBuffer.reset();
  }
  // What one blend of `colour` over the background at `alpha` gives, made by Allegro itself.
  int BlendOnce(int colour, int alpha) {
    BitmapPtr under(create_bitmap(1, 1)), over(create_bitmap(1, 1));
    clear_to_color(under.get(), Background);
    clear_to_color(over.get(), colour);
    set_trans_blender(0, 0, 0, alpha);
    draw_trans_sprite(under.get(), over.get(), 0, 0);
    return getpixel(under.get(), 0, 0);
  }
  int Background = 0;
  void (*Saved)() = nullptr;
};

TEST_F(Fades, FrameCountFollowsTheStep) {
  struct TCase {
    int step, frames;
  };
  // Blended frames at alpha 0, step, 2 * step ... below 255, then one opaque frame.
  const std::vector<TCase> cases{{10, 26 + 1}, {8, 32 + 1}, {1, 255 + 1}, {0, 255 + 1},
                                 {-7, 255 + 1}, {128, 2 + 1}, {255, 1 + 1}, {1000, 1 + 1}};
  BitmapPtr picture(create_bitmap(16, 16));
  clear_to_color(picture.get(), makecol(255, 255, 0));
  for (const TCase& c : cases) {
    Shown.clear();
    clear_to_color(BackBuffer.get(), Background);
    FadeIn(picture.get(), c.step);
    EXPECT_EQ(c.frames, static_cast<int>(Shown.size())) << "step " << c.step;
  }
}

TEST_F(Fades, EachFrameBlendsOverTheSavedBackgroundInTheCentreOnly) {
  const int colour = makecol(250, 20, 0);
  BitmapPtr picture(create_bitmap(100, 50));
  clear_to_color(picture.get(), colour);
  FadeIn(picture.get(), 10);
  ASSERT_EQ(27u, Shown.size());
  // The centred area is x 270..369, y 215..264.
  for (size_t frame = 0; frame < Shown.size(); ++frame) {
    BITMAP* b = Shown[frame].get();
    const int expected = frame + 1 < Shown.size() ? BlendOnce(colour, 10 * frame) : colour;
    EXPECT_EQ(expected, getpixel(b, 270, 215)) << "frame " << frame;
    EXPECT_EQ(expected, getpixel(b, 369, 264)) << "frame " << frame;
    for (auto [x, y] : {std::pair{269, 240}, {370, 240}, {320, 214}, {320, 265}, {0, 0}, {639, 479}}) {
      EXPECT_EQ(Background, getpixel(b, x, y)) << "frame " << frame << " at " << x << "," << y;
    }
  }
  EXPECT_EQ(Background, getpixel(Shown[0].get(), 300, 230));  // alpha 0: nothing yet
}

TEST_F(Fades, MaskPixelsStayUnpaintedUntilTheOpaqueCopy) {
  const int colour = makecol(255, 255, 255);
  BitmapPtr picture(create_bitmap(20, 20));
  clear_to_color(picture.get(), colour);
  putpixel(picture.get(), 5, 5, bitmap_mask_color(picture.get()));
  FadeIn(picture.get(), 50);
  ASSERT_EQ(7u, Shown.size());
  // The picture stands at (310, 230); its mask pixel at (315, 235).
  for (size_t frame = 0; frame + 1 < Shown.size(); ++frame) {
    EXPECT_EQ(Background, getpixel(Shown[frame].get(), 315, 235)) << "frame " << frame;
  }
  EXPECT_EQ(bitmap_mask_color(picture.get()), getpixel(Shown.back().get(), 315, 235));
  EXPECT_EQ(colour, getpixel(Shown.back().get(), 316, 235));
  EXPECT_EQ(bitmap_mask_color(picture.get()), getpixel(BackBuffer.get(), 315, 235));
}

TEST_F(Fades, APictureLargerThanTheBackBufferIsCentredAndClipped) {
  BitmapPtr picture(create_bitmap(700, 500));
  clear_to_color(picture.get(), makecol(0, 0, 0));
  // Its centre pixel and the first and last ones that land on the back buffer.
  putpixel(picture.get(), 350, 250, makecol(1, 2, 3));
  putpixel(picture.get(), 30, 10, makecol(4, 5, 6));
  putpixel(picture.get(), 669, 489, makecol(7, 8, 9));
  FadeIn(picture.get(), 64);
  EXPECT_EQ(makecol(1, 2, 3), getpixel(BackBuffer.get(), 320, 240));
  EXPECT_EQ(makecol(4, 5, 6), getpixel(BackBuffer.get(), 0, 0));
  EXPECT_EQ(makecol(7, 8, 9), getpixel(BackBuffer.get(), 639, 479));
}

TEST_F(Fades, FadeOutLeavesTheBackBufferBlack) {
  for (int y = 0; y < 480; y += 3) hline(BackBuffer.get(), 0, y, 639, makecol(255, 255, y / 2));
  FadeOut(8);
  ASSERT_EQ(33u, Shown.size());
  // Half way it is darker than at the start but not black yet.
  EXPECT_NE(0, getpixel(Shown[16].get(), 10, 0));
  EXPECT_LT(getr(getpixel(Shown[16].get(), 10, 0)), 255);
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; x += 11) ASSERT_EQ(0, getpixel(BackBuffer.get(), x, y)) << x << "," << y;
  }
}

}  // namespace
