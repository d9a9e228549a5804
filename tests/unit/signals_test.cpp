// SIGINT, SIGQUIT, SIGHUP and SIGTERM: noted by the game's handlers unless ignored at start,
// held back while Allegro starts, and heeded by the game loop and the fades.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "graphics/display.h"
#include "main/game.h"
#include "main/signals.h"
#include "main/startup.h"
#include "testkit.h"

namespace {

// Every signal the game or Allegro takes a handler for.
constexpr int TOUCHED_SIGNALS[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM,
                                   SIGILL, SIGABRT, SIGFPE, SIGSEGV};

// What Allegro's installation does: a handler of its own, which would end the process.
void AllegroLikeHandler(int) { _exit(99); }

class QuitSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    ReleaseAllKeys();
    ForgetQuitSignal();
    // The sanitizers keep handlers of their own, and the test may have been started with some
    // signals ignored: each test starts from the default and leaves things as it found them.
    for (size_t i = 0; i < std::size(TOUCHED_SIGNALS); ++i) {
      sigaction(TOUCHED_SIGNALS[i], nullptr, &Saved[i]);
    }
    for (const int signo : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(signo, SIG_DFL);
    NoteIgnoredSignals();
    InstallQuitHandlers();
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(TOUCHED_SIGNALS); ++i) {
      sigaction(TOUCHED_SIGNALS[i], &Saved[i], nullptr);
    }
    ForgetQuitSignal();
    ReleaseAllKeys();
  }
  struct sigaction Saved[std::size(TOUCHED_SIGNALS)] = {};
};

struct TSignalCase {
  const char* Name;
  std::vector<int> Raised;
  int Noted;
};
void PrintTo(const TSignalCase& c, std::ostream* out) { *out << c.Name; }

class QuitSignalsNoted : public QuitSignals, public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(QuitSignalsNoted, TheFirstSignalIsKept) {
  const TSignalCase& c = GetParam();
  EXPECT_FALSE(QuitRequested());
  // The process goes on after each: the handlers only take note.
  for (const int signo : c.Raised) ASSERT_EQ(0, raise(signo));
  EXPECT_EQ(c.Noted, QuitSignal());
  EXPECT_EQ(c.Noted != 0, QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitSignalsNoted,
    ::testing::Values(TSignalCase{"None", {}, 0}, TSignalCase{"Interrupt", {SIGINT}, SIGINT},
                      TSignalCase{"Terminate", {SIGTERM}, SIGTERM},
                      TSignalCase{"InterruptThenTerminate", {SIGINT, SIGTERM}, SIGINT},
                      TSignalCase{"TerminateTwice", {SIGTERM, SIGTERM}, SIGTERM}),
    [](const ::testing::TestParamInfo<TSignalCase>& info) { return std::string(info.param.Name); });

TEST_F(QuitSignals, HandlersPutInAgainReplaceOthers) {
  signal(SIGTERM, AllegroLikeHandler);
  InstallQuitHandlers();
  ASSERT_EQ(0, raise(SIGTERM));
  EXPECT_EQ(SIGTERM, QuitSignal());
}

// A signal as the program finds it at start (ignored, as in a background job or under nohup,
// or not), and what becomes of it once Allegro has put its handlers in and the game has put
// its own back.
enum class TFate { Noted, Ignored, LeftToAllegro };
struct TStartCase {
  const char* Name;
  int Signal;
  bool IgnoredAtStart;
  TFate Fate;
};
void PrintTo(const TStartCase& c, std::ostream* out) { *out << c.Name; }

class SignalsAtStart : public QuitSignals, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(SignalsAtStart, IgnoredOnesStayIgnored) {
  const TStartCase& c = GetParam();
  signal(c.Signal, c.IgnoredAtStart ? SIG_IGN : SIG_DFL);
  // Initialize's order: what was inherited, the game's handlers, Allegro's, the game's again.
  NoteIgnoredSignals();
  InstallQuitHandlers();
  signal(c.Signal, AllegroLikeHandler);
  InstallQuitHandlers();
  if (c.Fate == TFate::LeftToAllegro) {
    struct sigaction now;
    ASSERT_EQ(0, sigaction(c.Signal, nullptr, &now));
    EXPECT_EQ(&AllegroLikeHandler, now.sa_handler);
    return;
  }
  // Either noted for the game to wind down, or nothing at all happens.
  ASSERT_EQ(0, raise(c.Signal));
  EXPECT_EQ(c.Fate == TFate::Noted ? c.Signal : 0, QuitSignal());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalsAtStart,
    ::testing::Values(TStartCase{"Interrupt", SIGINT, false, TFate::Noted},
                      TStartCase{"InterruptIgnored", SIGINT, true, TFate::Ignored},
                      TStartCase{"Quit", SIGQUIT, false, TFate::Noted},
                      TStartCase{"QuitIgnored", SIGQUIT, true, TFate::Ignored},
                      TStartCase{"HangUp", SIGHUP, false, TFate::Noted},
                      TStartCase{"HangUpIgnored", SIGHUP, true, TFate::Ignored},
                      TStartCase{"Terminate", SIGTERM, false, TFate::Noted},
                      TStartCase{"TerminateIgnored", SIGTERM, true, TFate::Ignored},
                      // Faults end the program through Allegro, which puts the screen back.
                      TStartCase{"IllegalInstruction", SIGILL, false, TFate::LeftToAllegro},
                      TStartCase{"IllegalInstructionIgnored", SIGILL, true, TFate::Ignored},
                      TStartCase{"Abort", SIGABRT, false, TFate::LeftToAllegro},
                      TStartCase{"AbortIgnored", SIGABRT, true, TFate::Ignored},
                      TStartCase{"FloatingPoint", SIGFPE, false, TFate::LeftToAllegro},
                      TStartCase{"FloatingPointIgnored", SIGFPE, true, TFate::Ignored},
                      TStartCase{"Segfault", SIGSEGV, false, TFate::LeftToAllegro},
                      TStartCase{"SegfaultIgnored", SIGSEGV, true, TFate::Ignored}),
    [](const ::testing::TestParamInfo<TStartCase>& info) { return std::string(info.param.Name); });

TEST_F(QuitSignals, OnlyWhatWasIgnoredAtStartCounts) {
  // Ignored later on (by anyone but the caller that started the program): still the game's.
  NoteIgnoredSignals();
  signal(SIGQUIT, SIG_IGN);
  InstallQuitHandlers();
  ASSERT_EQ(0, raise(SIGQUIT));
  EXPECT_EQ(SIGQUIT, QuitSignal());
}

TEST_F(QuitSignals, HeldBackSignalsArriveWhenTheHoldEnds) {
  {
    TQuitSignalsHeld held;
    ASSERT_EQ(0, raise(SIGINT));
    EXPECT_FALSE(QuitRequested());
    // Not even the handler in place while it was held back matters, only the one at the end.
    signal(SIGINT, [](int) { _exit(98); });
    InstallQuitHandlers();
  }
  EXPECT_EQ(SIGINT, QuitSignal());
}

TEST_F(QuitSignals, SignalsHeldBeforeStayHeldAfterTheHold) {
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &terminate, nullptr));
  { TQuitSignalsHeld held; }
  sigset_t now;
  ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, nullptr, &now));
  EXPECT_EQ(1, sigismember(&now, SIGTERM));
  EXPECT_EQ(0, sigismember(&now, SIGINT));
  ASSERT_EQ(0, pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr));
}

// The game loop and the fades, with a signal arriving in the middle.
class QuitSignalsInPlay : public QuitSignals {
 protected:
  void SetUp() override {
    QuitSignals::SetUp();
    BackBuffer.reset(create_bitmap(640, 480));
    clear_to_color(BackBuffer.get(), makecol(200, 200, 200));
    Saved = PresentFrame;
    PresentFrame = [] {
      ++Shown;
      if (Shown == RaiseAtFrame) raise(SIGTERM);
    };
    Shown = 0;
  }
  void TearDown() override {
    PresentFrame = Saved;
    BackBuffer.reset();
    PlayerList.reset();
    EnemyList.reset();
    TickCount = 0;
    QuitSignals::TearDown();
  }
  static int Shown;
  static int RaiseAtFrame;
  void (*Saved)() = nullptr;
};
int QuitSignalsInPlay::Shown = 0;
int QuitSignalsInPlay::RaiseAtFrame = 0;

TEST_F(QuitSignalsInPlay, TheGameLoopEndsAfterTheFrameThatFollowsTheSignal) {
  PlayerList = std::make_unique<TActorList>();
  EnemyList = std::make_unique<TActorList>();
  int frames = 0;
  int32_t counter = 0;
  TickCount = 1;
  RunGameLoop(counter, [&] {
    ++frames;
    if (frames == 5) raise(SIGINT);
    if (frames > 50) SetKey(KEY_ESC, true);  // the loop has not noticed: leave all the same
    TickCount = 1;
  });
  EXPECT_EQ(5, frames);
  EXPECT_EQ(SIGINT, QuitSignal());
}

TEST_F(QuitSignalsInPlay, AFadeStopsWhereTheSignalFindsIt) {
  RaiseAtFrame = 3;
  FadeOut(10);  // 26 blended frames and an opaque one, without the signal
  EXPECT_EQ(3, Shown);
  // The back buffer holds the last blended frame: darkened, not yet black.
  const int left = getr(getpixel(BackBuffer.get(), 320, 240));
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 200);

  // Once the program is ending, a fade shows nothing at all.
  Shown = 0;
  RaiseAtFrame = 0;
  FadeOut(10);
  EXPECT_EQ(0, Shown);
}

}  // namespace
