// Recorded games: the recorder, the playback at normal speed and the timed one.
#include "main/demo.h"

#include <allegro.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "actors/actor.h"
#include "graphics/display.h"
#include "main/config.h"
#include "main/random.h"
#include "main/signals.h"
#include "main/startup.h"
#include "platform/input.h"
#include "world/dungeon.h"
#include "world/sprites.h"

TDemoOptions DemoOptions;

namespace {

std::unique_ptr<TDemoWriter> Recorder;
// The games recorded to RecordedPath so far; another path counts from 1 again.
std::string RecordedPath;
int GamesRecorded = 0;
// The recording being played back, the next of its steps, and the player's hold on it.
const TDemo* Playing = nullptr;
size_t NextStep = 0;
bool Held = false;

// A switch's file: the next argument, unless there is none or it is a switch itself.
const char* SwitchFile(int argc, char** argv, int& i) {
  if (i + 1 >= argc || !argv[i + 1] || argv[i + 1][0] == '-' || argv[i + 1][0] == '\0') {
    return nullptr;
  }
  return argv[++i];
}

// The timed playback is silent: no voice is ever found, which holds no sound back.
int NoSound(const SAMPLE*, int, int, int, int) { return -1; }

struct TListsRelease {
  ~TListsRelease() {
    PlayerList.reset();
    EnemyList.reset();
  }
};

class TDigest {
 public:
  void Add(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
      Value ^= (v >> shift) & 0xFF;
      Value *= 0x100000001B3ull;  // FNV-1a's 64-bit prime
    }
  }
  void Add(int32_t v) { Add(static_cast<uint32_t>(v)); }
  uint64_t Value = 0xCBF29CE484222325ull;
};

void AddList(TDigest& digest, const TActorList* list) {
  const int count = list ? list->Count() : 0;
  digest.Add(static_cast<int32_t>(count));
  for (int i = 0; i < count; ++i) {
    const TActor* actor = list->At(i);
    if (!actor) {
      digest.Add(static_cast<uint32_t>(0));
      continue;
    }
    digest.Add(actor->Kind);
    const bool placed = IsSpriteSlot(actor->Sprite);
    digest.Add(placed ? actor->Slot().X : SPRITE_UNUSED);
    digest.Add(placed ? actor->Slot().Y : SPRITE_UNUSED);
    if (const auto* character = dynamic_cast<const TCharacterActor*>(actor)) {
      digest.Add(character->State);
      digest.Add(character->Counter);
      digest.Add(static_cast<int32_t>(character->Facing));
    }
    digest.Add(actor->Health);
  }
}

// No sound and no wait for a frame's time while it lives, however it is left.
struct TSilentUnpacedFrames {
  TSilentUnpacedFrames() : Sound(StartSample), Present(PresentFrame) {
    StartSample = NoSound;
    PresentFrame = PresentAtOnce;
  }
  ~TSilentUnpacedFrames() {
    StartSample = Sound;
    PresentFrame = Present;
  }
  TSilentUnpacedFrames(const TSilentUnpacedFrames&) = delete;
  TSilentUnpacedFrames& operator=(const TSilentUnpacedFrames&) = delete;
  TSampleStart Sound;
  void (*Present)();
};

struct TTimedRun {
  long Steps = 0;
  double Seconds = 0;
};

TTimedRun TimeRecording(const TDemo& demo) {
  TListsRelease release;
  TSilentUnpacedFrames silent;
  TTimedRun run;
  run.Steps = RunTimedDemo(demo, DemoOptions.NoDraw ? nullptr : DrawFrame, &run.Seconds);
  const long frames = DemoOptions.NoDraw ? 0 : run.Steps;
  const double seconds = run.Seconds > 0 ? run.Seconds : 1e-9;
  // 100 steps are a second of play.
  std::printf(
      "%ld steps, %ld frames, %.3f s, %.1f frames per second, %.1fx real time, digest %016" PRIx64
      "\n",
      run.Steps, frames, run.Seconds, frames / seconds, run.Steps / 100.0 / seconds, GameDigest());
  std::fflush(stdout);
  return run;
}

}  // namespace

void ReadDemoSwitches(int argc, char** argv) {
  DemoOptions = TDemoOptions();
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    const bool record = std::strcmp(argv[i], "-record") == 0;
    const bool play = std::strcmp(argv[i], "-playdemo") == 0;
    const bool time = std::strcmp(argv[i], "-timedemo") == 0;
    if (std::strcmp(argv[i], "-nodraw") == 0) DemoOptions.NoDraw = true;
    if (!record && !play && !time) continue;
    const char* file = SwitchFile(argc, argv, i);
    if (!file) continue;
    if (record) {
      DemoOptions.RecordPath = file;
    } else {
      DemoOptions.PlaybackPath = file;
      DemoOptions.Timed = time;
    }
  }
}

TDemoGame::TDemoGame() {
  if (Playing) {
    SetRandomState(Playing->Header.RandomState);
    NextStep = 0;
    Held = false;
  }
  if (!DemoOptions.RecordPath.empty()) {
    if (DemoOptions.RecordPath != RecordedPath) GamesRecorded = 0;
    RecordedPath = DemoOptions.RecordPath;
    TDemoHeader header;
    header.RandomState = RandomState();
    header.Players = Players;
    Recorder = std::make_unique<TDemoWriter>(DemoFileName(DemoOptions.RecordPath, ++GamesRecorded),
                                             header);
  }
}

TDemoGame::~TDemoGame() { Recorder.reset(); }

bool DemoStep(TStepInput& input, bool screenshot, bool& gameOver, int32_t& screenshotCounter) {
  if (Playing) {
    // The player's own pause and focus stop the playback; the recorded ones play as recorded.
    if (input.PauseToggled) {
      Held = !Held;
      if (!Held) TickCount = 1;
    }
    if (input.FocusLost) {
      // As in play: the release of a key held when the focus went never comes.
      LetGoOfEveryKey();
      Held = true;
    }
    if (Held) return false;
    if (NextStep >= Playing->Steps.size()) {
      gameOver = true;
      return false;
    }
    const TDemoStep& step = Playing->Steps[NextStep++];
    input = step.Input;
    if (step.Screenshot) {
      TakeScreenshot(screenshotCounter);
      TickCount = 1;
    }
    screenshot = screenshot || step.Screenshot;
    if (NextStep == Playing->Steps.size()) gameOver = true;
  }
  if (Recorder) {
    TDemoStep step;
    step.Input = input;
    step.Screenshot = screenshot;
    Recorder->Write(step);
  }
  return true;
}

void SetPlayback(const TDemo* demo) {
  Playing = demo;
  NextStep = 0;
  Held = false;
}

bool PlaybackHeld() { return Playing && Held; }

int PlayBackRecording() {
  const TDemo demo = ReadDemo(DemoOptions.PlaybackPath);
  if (!demo.Problem.empty() && !demo.PlayFirst) {
    std::cerr << demo.Problem << std::endl;
    return 1;
  }
  bool whole = false;
  if (DemoOptions.Timed) {
    whole = TimeRecording(demo).Steps == static_cast<long>(demo.Steps.size());
  } else {
    struct TPlaybackEnd {
      ~TPlaybackEnd() { SetPlayback(nullptr); }
    } end;
    Players = demo.Header.Players;
    SetPlayback(&demo);
    // As a key on the title does: a focus lost before the playback was asked for holds nothing.
    ForgetFocusLoss();
    PlayGame();
    whole = NextStep == demo.Steps.size() && !QuitRequested();
  }
  if (demo.PlayFirst && whole) {
    std::cerr << demo.Problem << std::endl;
    return 1;
  }
  return 0;
}

uint64_t GameDigest() {
  TDigest digest;
  for (int n = 1; n <= 100; ++n) digest.Add(RoomGrid[n]);
  AddList(digest, PlayerList.get());
  AddList(digest, EnemyList.get());
  return digest.Value;
}

long RunTimedDemo(const TDemo& demo, void (*drawFrame)(), double* seconds) {
  NewGameLists(demo.Header.Players);
  RestartPause();
  SetRandomState(demo.Header.RandomState);
  StartLevel();
  const auto start = std::chrono::steady_clock::now();
  long steps = 0;
  for (const TDemoStep& step : demo.Steps) {
    if (KeyHeld(KEY_ESC) || QuitRequested()) break;
    ApplyStep(step.Input);
    ++steps;
    if (drawFrame) drawFrame();
  }
  if (seconds) {
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return steps;
}
