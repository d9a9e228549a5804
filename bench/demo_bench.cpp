// The timed playback of the longest stored recording, as -timedemo plays it: from the real data
// files, without drawing, and drawn and presented at scale 1 and 2 onto a memory screen.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <filesystem>
#include <string>

#include "actors/actor.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/scale.h"
#include "main/config.h"
#include "main/demo.h"
#include "main/game.h"
#include "testkit.h"
#include "world/sprites.h"
#include "world/tilemap.h"
#include "data_files.h"

namespace {

// The longest of tests/demos: three minutes of a fight.
constexpr const char* LONGEST = "fight.zvd";

BitmapPtr Screen;
TShownPicture Shown;
int ShownScale = 1;
void PresentOnMemoryScreen() { Shown.Present(Screen.get(), BackBuffer.get(), ShownScale); }
int NoSound(const SAMPLE*, int, int, int, int) { return -1; }

// Argument: the scale the frames are presented at, 0 for none drawn (-nodraw). Counters:
// real_time_x, the recording's length / the time its steps took; frames_per_second.
void BM_TimedPlayback(benchmark::State& state) {
  EnsureHeadlessAllegro();
  FindDataFiles();
  if (!TileSetBitmap) LoadData();
  InitLight();
  const TDemo demo = ReadDemo(std::string(ZARVEDEL_SOURCE_DIR) + "/tests/demos/" + LONGEST);
  if (!demo.Problem.empty()) {
    state.SkipWithError(demo.Problem.c_str());
    return;
  }
  ShownScale = static_cast<int>(state.range(0));
  BackBuffer.reset(create_bitmap_ex(32, PICTURE_W, PICTURE_H));
  if (ShownScale > 0) {
    Screen.reset(create_bitmap_ex(32, PICTURE_W * ShownScale, PICTURE_H * ShownScale));
  }
  void (*const present)() = PresentFrame;
  const TSampleStart sound = StartSample;
  PresentFrame = PresentOnMemoryScreen;
  StartSample = NoSound;
  long steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    TCapturedOutput grid;
    double taken = 0;
    steps += RunTimedDemo(demo, ShownScale > 0 ? DrawFrame : nullptr, &taken);
    seconds += taken;
    state.SetIterationTime(taken);
    PlayerList.reset();
    EnemyList.reset();
  }
  PresentFrame = present;
  StartSample = sound;
  Screen.reset();
  BackBuffer.reset();
  FreeLight();
  state.counters["real_time_x"] = seconds > 0 ? steps / 100.0 / seconds : 0;
  state.counters["frames_per_second"] = seconds > 0 && ShownScale > 0 ? steps / seconds : 0;
}

}  // namespace

BENCHMARK(BM_TimedPlayback)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
