// Pause: the keys and the pad's button that toggle it, the focus that sets it, what stands still
// while it is on, the ticks dropped when it ends, and the dimmed screen; the close button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/usrInput.h"
#include "graphics/display.h"
#include "main/game.h"
#include "main/signals.h"
#include "main/startup.h"
#include "testkit.h"
#include "world/sprites.h"

namespace {

// An actor that counts its updates.
class TCountingActor : public TActor {
 public:
  explicit TCountingActor(int& updates) : TActor(0), Updates(updates) {}
  void Update() override { ++Updates; }
  int& Updates;
};

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    ReleaseAllKeys();
    Paused = false;
    PlayerList = std::make_unique<TActorList>();
    PlayerList->Append(std::make_unique<TCountingActor>(HeroUpdates));
    EnemyList = std::make_unique<TActorList>();
    EnemyList->Append(std::make_unique<TCountingActor>(MonsterUpdates));
  }
  void TearDown() override {
    ReleaseAllKeys();
    Settle();
    Paused = false;
    PlayerList.reset();
    EnemyList.reset();
    TickCount = 0;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) LogicStep(GameOver, Screenshots);
  }
  // A tap: held for one step, then let go long enough to count as released.
  void Tap(int code) {
    SetKey(code, true);
    Step();
    SetKey(code, false);
    Settle();
  }
  void Settle() { Step(TKeyPress::RELEASE_STEPS); }
  int HeroUpdates = 0;
  int MonsterUpdates = 0;
  bool GameOver = false;
  int32_t Screenshots = 0;
};

TEST_F(PauseTest, APressOfPPausesAndTheNextGoesOn) {
  Step(3);
  ASSERT_EQ(3, HeroUpdates);
  Tap(KEY_P);
  EXPECT_TRUE(Paused);
  const int heroes = HeroUpdates, monsters = MonsterUpdates;
  Step(50);
  // Heroes, monsters and with them every timer of theirs stand still.
  EXPECT_EQ(heroes, HeroUpdates);
  EXPECT_EQ(monsters, MonsterUpdates);
  // Holding the key does not flicker the pause on and off.
  SetKey(KEY_P, true);
  Step(20);
  EXPECT_FALSE(Paused);
  SetKey(KEY_P, false);
  Step(20);
  EXPECT_FALSE(Paused);
  EXPECT_EQ(heroes + 40, HeroUpdates);
}

// Allegro's X11 driver reports the Pause key down from one press until the next: a press that
// reads as the key going up is a press all the same.
TEST_F(PauseTest, EveryPressOfPauseOrPTogglesThePause) {
  struct TPress {
    int Key;
    bool PausedAfter;
  };
  const TPress presses[] = {{KEY_PAUSE, true}, {KEY_PAUSE, false}, {KEY_P, true},
                            {KEY_P, false},    {KEY_PAUSE, true},  {KEY_P, false}};
  int n = 0;
  for (const TPress& press : presses) {
    if (press.Key == KEY_PAUSE) {
      SetKey(KEY_PAUSE, key[KEY_PAUSE] == 0);
      // The state stays as it is until the next press: no flicker meanwhile.
      Step(20);
    } else {
      Tap(KEY_P);
    }
    EXPECT_EQ(press.PausedAfter, Paused) << "after press " << n;
    ++n;
  }
}

TEST_F(PauseTest, PauseReportedAsAnOrdinaryKeyPausesOnItsPressAndGoesOnAtItsRelease) {
  // A driver that reports the key's press and release: each change still counts once.
  SetKey(KEY_PAUSE, true);
  Step(3);
  EXPECT_TRUE(Paused);
  SetKey(KEY_PAUSE, false);
  Step(3);
  EXPECT_FALSE(Paused);
}

TEST_F(PauseTest, GoingOnDropsTheTicksThatPassedWhilePaused) {
  Tap(KEY_P);
  ASSERT_TRUE(Paused);
  // Five seconds paused: the timer went on counting.
  TickCount = 500;
  SetKey(KEY_P, true);
  Step();
  EXPECT_FALSE(Paused);
  EXPECT_EQ(1, TickCount.load());
}

TEST_F(PauseTest, TheLoopRunsNoCatchUpAfterAPause) {
  // Frame by frame: the game pauses at the second frame; while the pause screen is up, 300
  // ticks pass between two frames; the player goes on; the first frame after shows the
  // steps of one tick, not of 300.
  std::vector<int> updatesPerFrame;
  int last = 0, frame = 0;
  TickCount = 1;
  RunGameLoop(Screenshots, [&] {
    ++frame;
    updatesPerFrame.push_back(HeroUpdates - last);
    last = HeroUpdates;
    SetKey(KEY_P, frame == 2 || frame == 10);
    if (frame == 12) SetKey(KEY_ESC, true);
    // 300 ticks pass while the pause screen is up, and again as P is pressed to go on.
    TickCount = frame == 8 || frame == 10 ? 300 : 1;
  });
  // Frames 3 to 10 are paused (the pass before frame 9 ran 300 ticks as paused steps); the
  // pass before frame 11 saw P again and stepped once, not 300 times.
  ASSERT_EQ(13u, updatesPerFrame.size());
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}), updatesPerFrame);
}

TEST_F(PauseTest, EscStillEndsTheGameWhilePaused) {
  Tap(KEY_P);
  ASSERT_TRUE(Paused);
  SetKey(KEY_ESC, true);
  Step();
  EXPECT_TRUE(GameOver);
}

TEST_F(PauseTest, LosingTheFocusPausesAndLetsGoOfEveryKey) {
  SetKey(KEY_D, true);
  SetKey(KEY_T, true);
  SetKey(KEY_LSHIFT, true);
  Step();
  NoteFocusLost();
  Step();
  EXPECT_TRUE(Paused);
  for (int code = 0; code < KEY_MAX; ++code) EXPECT_EQ(0, key[code]) << "key " << code;
  // The focus coming back does not go on: the game waits for P.
  Step(30);
  EXPECT_TRUE(Paused);
  const int heroes = HeroUpdates;
  Tap(KEY_P);
  EXPECT_FALSE(Paused);
  EXPECT_GT(HeroUpdates, heroes);
}

TEST_F(PauseTest, LosingTheFocusWhilePausedKeepsThePause) {
  Tap(KEY_P);
  NoteFocusLost();
  Step();
  EXPECT_TRUE(Paused);
  // A P pressed in the very step the focus goes still leaves the game paused.
  SetKey(KEY_P, true);
  NoteFocusLost();
  Step();
  EXPECT_TRUE(Paused);
}

// A pad with its pause button (7 by default) in joy[0] while the fixture lives.
class PadPause : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    SavedCount = num_joysticks;
    SavedPad = joy[0];
    joy[0] = JOYSTICK_INFO{};
    joy[0].num_sticks = 1;
    joy[0].stick[0].num_axis = 2;
    joy[0].num_buttons = 11;
    num_joysticks = 1;
    override_config_file(nullptr);
    SavedInput = std::move(GamepadInput);
    GamepadInput = std::make_unique<TJoystickInput>(1);
  }
  void TearDown() override {
    GamepadInput = std::move(SavedInput);
    joy[0] = SavedPad;
    num_joysticks = SavedCount;
    PauseTest::TearDown();
  }
  int SavedCount = 0;
  JOYSTICK_INFO SavedPad{};
  std::unique_ptr<TJoystickInput> SavedInput;
};

TEST_F(PadPause, ThePadsStartButtonPausesAndGoesOn) {
  joy[0].button[0].b = 1;  // the attack button pauses nothing
  Step(10);
  EXPECT_FALSE(Paused);
  joy[0].button[7].b = 1;
  Step();
  EXPECT_TRUE(Paused);
  Step(20);  // held: still paused
  EXPECT_TRUE(Paused);
  joy[0].button[7].b = 0;
  Step(TKeyPress::RELEASE_STEPS);
  joy[0].button[7].b = 1;
  Step();
  EXPECT_FALSE(Paused);
}

// Kept down from the game before, P or the pad's button is no press when the next game starts;
// let go and pressed again, it pauses. Pause, down since a press in the game before, pauses at
// the next press, which reads as its release.
TEST_F(PadPause, AKeyOrButtonHeldWhenAGameStartsIsNoPress) {
  Paused = true;
  SetKey(KEY_PAUSE, true);
  RestartPause();
  Step(10);
  EXPECT_FALSE(Paused);
  SetKey(KEY_PAUSE, false);
  Step();
  EXPECT_TRUE(Paused);
  Settle();
  for (const int code : {static_cast<int>(KEY_P), -1}) {
    SCOPED_TRACE(code < 0 ? "the pad's button" : "key " + std::to_string(code));
    const auto hold = [&](bool down) {
      if (code < 0) {
        joy[0].button[7].b = down;
      } else {
        SetKey(code, down);
      }
    };
    Paused = true;  // as the game before may have ended
    hold(true);
    RestartPause();
    Step(10);
    EXPECT_FALSE(Paused);
    hold(false);
    Settle();
    hold(true);
    Step();
    EXPECT_TRUE(Paused);
    hold(false);
    Settle();
  }
}

// The pause screen over a frame of one colour, shown through a counted PresentFrame.
class PauseScreen : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    // A frame of play draws the sprite table: none are left from other tests.
    ClearSprites();
    BackBuffer.reset(create_bitmap(640, 480));
    Saved = PresentFrame;
    PresentFrame = [] { ++Shown; };
    Shown = 0;
  }
  void TearDown() override {
    PresentFrame = Saved;
    BackBuffer.reset();
    PauseTest::TearDown();
  }
  static int Shown;
  void (*Saved)() = nullptr;
};
int PauseScreen::Shown = 0;

TEST_F(PauseScreen, TheLastFrameDimmedOnceUnderTheTwoLines) {
  clear_to_color(BackBuffer.get(), makecol(200, 100, 60));
  Paused = true;
  DrawFrame();
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(3, Shown);
  BITMAP* b = BackBuffer.get();
  // Half as bright, away from the text, however many frames the pause lasts.
  const int corner = getpixel(b, 5, 5);
  EXPECT_NEAR(100, getr(corner), 1);
  EXPECT_NEAR(50, getg(corner), 1);
  EXPECT_NEAR(30, getb(corner), 1);
  // "Paused" in the row above the middle, the second line below it, both centred.
  auto whiteBounds = [&](int top) {
    int left = 640, right = -1;
    for (int y = top; y < top + 8; ++y)
      for (int x = 0; x < 640; ++x)
        if (getpixel(b, x, y) == makecol(255, 255, 255)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::make_pair(left, right);
  };
  const auto paused = whiteBounds(228);
  const auto howTo = whiteBounds(244);
  const int pausedWidth = 6 * 8, howToWidth = 24 * 8;
  EXPECT_GE(paused.first, 320 - pausedWidth / 2);
  EXPECT_LT(paused.second, 320 + pausedWidth / 2);
  EXPECT_GT(paused.second - paused.first, pausedWidth - 16);
  EXPECT_GE(howTo.first, 320 - howToWidth / 2);
  EXPECT_LT(howTo.second, 320 + howToWidth / 2);
  EXPECT_GT(howTo.second - howTo.first, howToWidth - 16);
}

TEST_F(PauseScreen, GoingOnDrawsTheGameAgain) {
  clear_to_color(BackBuffer.get(), makecol(200, 100, 60));
  Paused = true;
  DrawFrame();
  Paused = false;
  DrawFrame();
  // The next pause dims the frame composed since (here one of a new colour), once.
  clear_to_color(BackBuffer.get(), makecol(100, 200, 40));
  Paused = true;
  DrawFrame();
  EXPECT_NEAR(100, getg(getpixel(BackBuffer.get(), 5, 5)), 1);
}

TEST_F(PauseTest, TheCloseButtonEndsTheLoopAndIsNoSignal) {
  ForgetQuitSignal();
  int frames = 0;
  TickCount = 1;
  RunGameLoop(Screenshots, [&] {
    ++frames;
    if (frames == 3) NoteCloseButton();
    if (frames > 50) SetKey(KEY_ESC, true);  // not noticed: leave all the same
    TickCount = 1;
  });
  EXPECT_EQ(3, frames);
  EXPECT_TRUE(CloseButtonClicked());
  EXPECT_TRUE(QuitRequested());
  // The exit status stays that of a normal end.
  EXPECT_EQ(0, QuitSignal());
  ForgetQuitSignal();
  EXPECT_FALSE(QuitRequested());
}

}  // namespace
