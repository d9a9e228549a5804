// Alt+Enter during play: the display changes kind, and the game goes on exactly as it would have.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "level_harness.h"
#include "main/config.h"

namespace {

int ModesSet = 0;
int Shown = 0;
int ShownAtSwitch = -1;

class DisplaySwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    SavedMode = SetScreenMode;
    SavedPresent = PresentFrame;
    SavedFullscreen = Fullscreen;
    SetScreenMode = [](bool, int, int) {
      ++ModesSet;
      ShownAtSwitch = Shown;
      return 0;
    };
    PresentFrame = [] { ++Shown; };
    ModesSet = Shown = 0;
    BackBuffer.reset(create_bitmap(640, 480));
    clear_to_color(BackBuffer.get(), makecol(30, 60, 90));
  }
  void TearDown() override {
    SetScreenMode = SavedMode;
    PresentFrame = SavedPresent;
    Fullscreen = SavedFullscreen;
    BackBuffer.reset();
    TickCount = 0;
  }

  // A scripted game of `steps` logic steps: the knight walks right and strikes now and then;
  // Alt+Enter is held over the steps in `altEnter` (each a run of steps). Returns every
  // character's state and the next random draw.
  std::string Play(const std::vector<std::pair<int, int>>& altEnter, int steps = 400) {
    TLevelHarness level;
    std::ostringstream record;
    record << level.Start(20261221);
    DisplaySwitchKey.Reset();
    for (int step = 0; step < steps; ++step) {
      bool held = false;
      for (auto [from, to] : altEnter) held = held || (step >= from && step < to);
      SetKey(KEY_ALT, held);
      SetKey(KEY_ENTER, held);
      SetKey(KEY_D, (step / 50) % 2 == 0);
      SetKey(KEY_T, step % 70 < 3);
      TickCount = 5;
      TLevelHarness::Tick();
      if (held && ModesSet > 0 && step == altEnter.front().first) {
        // The switch drops the ticks it took, as a screenshot does.
        EXPECT_EQ(1, TickCount.load()) << "step " << step;
      }
    }
    for (const TCharacterActor* c : TLevelHarness::Characters()) {
      record << c->Slot().X << ',' << c->Slot().Y << " s" << c->State << " c" << c->Counter << " f"
             << c->Facing << " h" << c->Health << '\n';
    }
    record << "next draw " << Random(1000000) << '\n';
    return record.str();
  }

  TFakeData Data;
  int (*SavedMode)(bool, int, int) = nullptr;
  void (*SavedPresent)() = nullptr;
  bool SavedFullscreen = true;
};

TEST_F(DisplaySwitch, AltEnterDuringPlayKeepsTheGamesState) {
  Fullscreen = true;
  const std::string untouched = Play({});
  EXPECT_EQ(0, ModesSet);
  BITMAP* picture = BackBuffer.get();

  // Held for 20 steps, under the X server's key repeat as much as without: one switch.
  const std::string switched = Play({{120, 140}});
  EXPECT_EQ(untouched, switched);
  EXPECT_EQ(1, ModesSet);
  EXPECT_FALSE(Fullscreen);
  // The last frame went back on the new screen straight after the mode was set.
  EXPECT_EQ(0, ShownAtSwitch);
  EXPECT_EQ(1, Shown);
  EXPECT_EQ(picture, BackBuffer.get());
  EXPECT_EQ(makecol(30, 60, 90), getpixel(BackBuffer.get(), 320, 240));

  // There and back again.
  ModesSet = Shown = 0;
  const std::string twice = Play({{50, 55}, {300, 310}});
  EXPECT_EQ(untouched, twice);
  EXPECT_EQ(2, ModesSet);
  EXPECT_FALSE(Fullscreen);
}

TEST_F(DisplaySwitch, EnterOrAltAloneSwitchNothingAndEitherEnterWithEitherAltDoes) {
  struct TCase {
    std::vector<int> keys;
    int switches;
  };
  const std::vector<TCase> cases{
      {{KEY_ENTER}, 0},
      {{KEY_ALT}, 0},
      {{KEY_ALTGR}, 0},
      {{KEY_ENTER_PAD}, 0},
      {{KEY_ALT, KEY_ENTER}, 1},
      {{KEY_ALTGR, KEY_ENTER}, 1},
      {{KEY_ALT, KEY_ENTER_PAD}, 1},
      {{KEY_LCONTROL, KEY_ENTER}, 0},
  };
  for (const TCase& c : cases) {
    ModesSet = 0;
    ReleaseAllKeys();
    DisplaySwitchKey.Reset();
    for (const int k : c.keys) SetKey(k, true);
    bool gameOver = false;
    int32_t counter = 0;
    for (int step = 0; step < 10; ++step) LogicStep(gameOver, counter);
    EXPECT_EQ(c.switches, ModesSet) << "keys " << c.keys.size() << ", first " << c.keys[0];
  }
  ReleaseAllKeys();
}

// The old window or screen loses the focus when the display changes: that is no reason to pause.
TEST_F(DisplaySwitch, TheFocusTheSwitchTakesDoesNotPauseTheGame) {
  ReleaseAllKeys();
  DisplaySwitchKey.Reset();
  Paused = false;
  bool gameOver = false;
  int32_t counter = 0;
  SetKey(KEY_ALT, true);
  SetKey(KEY_ENTER, true);
  LogicStep(gameOver, counter);
  ASSERT_EQ(1, ModesSet);
  ReleaseAllKeys();
  NoteFocusLost();
  LogicStep(gameOver, counter);
  EXPECT_FALSE(Paused);
  // Later on, a lost focus pauses as ever.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  NoteFocusLost();
  LogicStep(gameOver, counter);
  EXPECT_TRUE(Paused);
  Paused = false;
}

}  // namespace
