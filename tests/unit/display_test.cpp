// Fades: the stepping, the saved-area restore, the centred area only, mask pixels. Modes: which
// are tried in what order, the fallbacks, and Alt+Enter's switch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "main/config.h"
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
  const std::vector<TCase> cases{{10, 26 + 1},  {8, 32 + 1},  {1, 255 + 1}, {0, 255 + 1},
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
    for (auto [x, y] :
         {std::pair{269, 240}, {370, 240}, {320, 214}, {320, 265}, {0, 0}, {639, 479}}) {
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
    for (int x = 0; x < 640; x += 11)
      ASSERT_EQ(0, getpixel(BackBuffer.get(), x, y)) << x << "," << y;
  }
}

std::string Describe(const std::vector<TModeChoice>& choices) {
  std::string text;
  for (const TModeChoice& c : choices) {
    text += (c.Fullscreen ? "full " : "window ") + std::to_string(c.Width) + "x" +
            std::to_string(c.Height) + " at " + std::to_string(c.Scale) + "; ";
  }
  return text;
}

TEST(ModeChoices, FullScreenAtTheDesktopsSizeThen640x480ThenAWindow) {
  struct TCase {
    bool fullscreen;
    int scale, desktopW, desktopH;
    std::string expected;
  };
  const int D = SCALE_DEFAULT, A = SCALE_AUTO;
  const std::string window1 = "window 640x480 at 1; ";
  const std::vector<TCase> cases{
      // Full screen, by default as large as fits.
      {true, D, 1024, 768, "full 1024x768 at 1; full 640x480 at 1; " + window1},
      {true, D, 1920, 1080, "full 1920x1080 at 2; full 640x480 at 1; " + window1},
      {true, D, 2560, 1440, "full 2560x1440 at 3; full 640x480 at 1; " + window1},
      {true, D, 3840, 2160, "full 3840x2160 at 4; full 640x480 at 1; " + window1},
      {true, A, 3840, 2160,
       "full 3840x2160 at 4; full 640x480 at 1; window 2560x1920 at 4; " + window1},
      // A number bounds the scale in full screen, and is the window's scale after it.
      {true, 3, 3840, 2160,
       "full 3840x2160 at 3; full 640x480 at 1; window 1920x1440 at 3; " + window1},
      {true, 1, 3840, 2160, "full 3840x2160 at 1; full 640x480 at 1; " + window1},
      {true, 8, 1920, 1080,
       "full 1920x1080 at 2; full 640x480 at 1; window 1280x960 at 2; " + window1},
      // The desktop is the picture's size: one full-screen mode.
      {true, D, 640, 480, "full 640x480 at 1; " + window1},
      // Smaller than the picture, or not known: the old 640 x 480 mode.
      {true, D, 320, 240, "full 640x480 at 1; " + window1},
      {true, D, 0, 0, "full 640x480 at 1; " + window1},
      // A window: the setting's scale, then 640 x 480.
      {false, D, 1920, 1080, window1},
      {false, 1, 1920, 1080, window1},
      {false, 2, 1920, 1080, "window 1280x960 at 2; " + window1},
      // A number too large for 90 % of the desktop: the largest that fits; unknown, as asked.
      {false, 4, 1024, 768, window1},
      {false, 3, 1920, 1080, "window 1280x960 at 2; " + window1},
      {false, 3, 2560, 1600, "window 1920x1440 at 3; " + window1},
      {false, 8, 0, 0, "window 5120x3840 at 8; " + window1},
      // auto: the largest within 90 % of the desktop both ways.
      {false, A, 1920, 1080, "window 1280x960 at 2; " + window1},
      {false, A, 1400, 1050, "window 640x480 at 1; "},
      {false, A, 1920, 1200, "window 1280x960 at 2; " + window1},
      {false, A, 2560, 1440, "window 1280x960 at 2; " + window1},
      {false, A, 2560, 1600, "window 1920x1440 at 3; " + window1},
      {false, A, 3840, 2160, "window 2560x1920 at 4; " + window1},
      {false, A, 0, 0, window1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.expected, Describe(ModeChoices(c.fullscreen, c.scale, c.desktopW, c.desktopH)))
        << (c.fullscreen ? "full screen" : "window") << ", scale " << c.scale << ", desktop "
        << c.desktopW << "x" << c.desktopH;
  }
}

// Modes set by a stand-in that refuses the first `Refusals` attempts and notes every one.
std::vector<std::string> Attempts;
int Refusals = 0;
int FakeMode(bool fullscreen, int w, int h) {
  Attempts.push_back((fullscreen ? "full " : "window ") + std::to_string(w) + "x" +
                     std::to_string(h));
  return static_cast<int>(Attempts.size()) <= Refusals ? -1 : 0;
}

class Modes : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    SavedMode = SetScreenMode;
    SavedPresent = PresentFrame;
    SetScreenMode = FakeMode;
    PresentFrame = [] { ++Presented; };
    Attempts.clear();
    Refusals = 0;
    Presented = 0;
    SavedFullscreen = Fullscreen;
    SavedScale = Scale;
  }
  void TearDown() override {
    SetScreenMode = SavedMode;
    PresentFrame = SavedPresent;
    Fullscreen = SavedFullscreen;
    Scale = SavedScale;
    BackBuffer.reset();
    set_color_depth(32);
  }
  static int Presented;
  int (*SavedMode)(bool, int, int) = nullptr;
  void (*SavedPresent)() = nullptr;
  bool SavedFullscreen = true;
  int SavedScale = SCALE_DEFAULT;
};
int Modes::Presented = 0;

// Without a display the desktop's size is not known: full screen starts at 640 x 480.
TEST_F(Modes, EachRefusedModeFallsBackToTheNextThenTheStartFails) {
  struct TCase {
    bool fullscreen;
    int scale, refusals;
    std::vector<std::string> attempts;
    bool fullscreenAfter;
    int scaleAfter;
  };
  const std::vector<TCase> cases{
      {true, SCALE_DEFAULT, 0, {"full 640x480"}, true, 1},
      {true, SCALE_DEFAULT, 1, {"full 640x480", "window 640x480"}, false, 1},
      {false, 3, 0, {"window 1920x1440"}, false, 3},
      {false, 3, 1, {"window 1920x1440", "window 640x480"}, false, 1},
      {true, 2, 2, {"full 640x480", "window 1280x960", "window 640x480"}, false, 1},
  };
  for (const TCase& c : cases) {
    Attempts.clear();
    Refusals = c.refusals;
    Fullscreen = c.fullscreen;
    Scale = c.scale;
    InitGraphics();
    EXPECT_EQ(c.attempts, Attempts) << "scale " << c.scale << ", refusing " << c.refusals;
    EXPECT_EQ(c.fullscreenAfter, Fullscreen) << "scale " << c.scale << ", refusing " << c.refusals;
    EXPECT_EQ(c.scaleAfter, DisplayScale()) << "scale " << c.scale << ", refusing " << c.refusals;
    ASSERT_TRUE(BackBuffer);
    EXPECT_EQ(640, BackBuffer->w);
    EXPECT_EQ(480, BackBuffer->h);
    EXPECT_EQ(32, bitmap_color_depth(BackBuffer.get()));
  }
  // Every mode refused: the start fails as it always did.
  Attempts.clear();
  Refusals = 100;
  Fullscreen = true;
  Scale = SCALE_DEFAULT;
  try {
    InitGraphics();
    ADD_FAILURE() << "no failure with every mode refused";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string("Can't set graphic mode!"), failure.what());
  }
  EXPECT_EQ((std::vector<std::string>{"full 640x480", "window 640x480"}), Attempts);
}

TEST_F(Modes, SwitchingGoesToTheOtherKindAndShowsThePictureAtOnce) {
  Fullscreen = true;
  Scale = 2;
  InitGraphics();
  BITMAP* picture = BackBuffer.get();
  clear_to_color(picture, makecol(1, 2, 3));
  Attempts.clear();

  SwitchDisplay();
  EXPECT_FALSE(Fullscreen);
  EXPECT_EQ(2, DisplayScale());
  EXPECT_EQ(1, Presented);
  SwitchDisplay();
  EXPECT_TRUE(Fullscreen);
  EXPECT_EQ(1, DisplayScale());  // no desktop known: 640 x 480
  EXPECT_EQ(2, Presented);
  EXPECT_EQ((std::vector<std::string>{"window 1280x960", "full 640x480"}), Attempts);
  // The picture itself is untouched: the same bitmap, the same pixels.
  EXPECT_EQ(picture, BackBuffer.get());
  EXPECT_EQ(makecol(1, 2, 3), getpixel(BackBuffer.get(), 639, 479));
}

TEST_F(Modes, ASwitchThatCannotBeMadeKeepsTheKindItHadOrFails) {
  Fullscreen = false;
  Scale = SCALE_DEFAULT;
  InitGraphics();
  // Full screen refused, and with it its fallback to a window: the window comes back.
  Attempts.clear();
  Refusals = 1;
  SwitchDisplay();
  EXPECT_FALSE(Fullscreen);
  EXPECT_EQ((std::vector<std::string>{"full 640x480", "window 640x480"}), Attempts);
  EXPECT_EQ(1, Presented);
  // Nothing can be set any more.
  Attempts.clear();
  Refusals = 100;
  EXPECT_THROW(SwitchDisplay(), std::runtime_error);
}

}  // namespace
