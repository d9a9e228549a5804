// The frame the game draws: a generated level from the real data files, map, light, figures and
// panels composed into a memory back buffer, with 42 or the usual few characters in view; and
// its parts and blends timed in pairs against Allegro's own calls, reported as ratios.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/player.h"
#include "crowded_level.h"
#include "in_turn.h"
#include "graphics/blend.h"
#include "graphics/light.h"
#include "main/config.h"
#include "main/game.h"
#include "testkit.h"
#include "world/sprites.h"
#include "world/tilemap.h"
#include "data_files.h"

namespace {

constexpr int VIEW_W = 640;
constexpr int VIEW_H = 480;
// Characters in view: 40 monsters gathered round both heroes, or three of them.
constexpr int CROWD = 40;
constexpr int FEW = 3;

// One level at a time; a benchmark asking for another crowd rebuilds it.
struct TFrameScene {
  explicit TFrameScene(int inView) : InView(inView) {
    EnsureHeadlessAllegro();
    FindDataFiles();
    Level = std::make_unique<TCrowdedLevel>(inView);
    // A few steps, so the figures stand in their walking and striking poses.
    TCrowdedLevel::Tick(5);
    BackBuffer.reset(create_bitmap_ex(32, VIEW_W, VIEW_H));
    Shown = TCrowdedLevel::CharactersInView();
    std::memcpy(Order, SpriteOrder, sizeof Order);
  }
  // Every frame starts from the same depth order, so each draws the same figures the same way.
  void Compose() {
    std::memcpy(SpriteOrder, Order, sizeof Order);
    ComposeFrame(BackBuffer.get());
  }
  // ComposeFrame's camera.
  static void Camera(int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    if (auto* torchMan = dynamic_cast<TPlayerActor*>(PlayerList->At(1)))
      torchMan->CameraOrigin(x, y);
  }

  int InView;
  std::unique_ptr<TCrowdedLevel> Level;
  BitmapPtr BackBuffer;
  int Shown = 0;
  int32_t Order[MAX_SPRITES];
};

std::unique_ptr<TFrameScene> CurrentScene;

// The scene goes before Allegro and the game's lists at exit: handlers registered later run
// sooner, and this one is registered after both were set up.
void ReleaseScene() { CurrentScene.reset(); }

TFrameScene& Scene(benchmark::State& state, int inView) {
  if (!CurrentScene) {
    CurrentScene = std::make_unique<TFrameScene>(inView);
    std::atexit(ReleaseScene);
  } else if (CurrentScene->InView != inView) {
    CurrentScene.reset();
    CurrentScene = std::make_unique<TFrameScene>(inView);
  }
  state.counters["in_view"] = CurrentScene->Shown;
  return *CurrentScene;
}

// Allegro's full-screen blend: the yardstick every ratio below is measured against.
void AllegroFullScreenBlend(BITMAP* target) {
  set_alpha_blender();
  draw_trans_sprite(target, LightMask.get(), 0, 0);
}

void BM_WorldFrame(benchmark::State& state) {
  TFrameScene& scene = Scene(state, static_cast<int>(state.range(0)));
  TBlendingPath path(false);
  for (auto _ : state) {
    scene.Compose();
    benchmark::ClobberMemory();
  }
}

// The same frame with every blend through Allegro's calls.
void BM_WorldFrameAllegroBlending(benchmark::State& state) {
  TFrameScene& scene = Scene(state, static_cast<int>(state.range(0)));
  TBlendingPath path(true);
  for (auto _ : state) {
    scene.Compose();
    benchmark::ClobberMemory();
  }
}

// The frame against Allegro's full-screen blend, and against itself drawn by Allegro's calls.
// frame_ratio: the frame / the full-screen blend; allegro_frame_ratio: Allegro's frame / the blend.
void BM_FrameAgainstAllegro(benchmark::State& state) {
  TPixelLoopsUsed loops(state, 1);
  if (!loops.Runs) return;
  TFrameScene& scene = Scene(state, static_cast<int>(state.range(0)));
  BITMAP* target = scene.BackBuffer.get();
  TimeInTurn(state, {"frame", "allegro_frame", "blend"},
             {[&] {
                TBlendingPath path(false);
                scene.Compose();
              },
              [&] {
                TBlendingPath path(true);
                scene.Compose();
              },
              [&] { AllegroFullScreenBlend(target); }},
             3);
  state.counters["frame_vs_allegro_frame"] =
      state.counters["frame_ratio"].value / state.counters["allegro_frame_ratio"].value;
}

// The light pass (mask built, then blended over the frame) against Allegro's full-screen blend.
void BM_LightAgainstAllegroBlend(benchmark::State& state) {
  TPixelLoopsUsed loops(state, 0);
  if (!loops.Runs) return;
  TFrameScene& scene = Scene(state, CROWD);
  BITMAP* target = scene.BackBuffer.get();
  int32_t camX = 0, camY = 0;
  TFrameScene::Camera(camX, camY);
  DrawMap(target, camX, camY);
  TBlendingPath path(false);
  // The view moves a pixel every time, so that the mask is built every time, as when the
  // torch-bearer walks along a wall of the level (it is kept while he stands still on screen).
  int turn = 0;
  TimeInTurn(state, {"light", "blend"},
             {[&] { DrawLight(target, camX + (++turn & 1), camY); },
              [&] { AllegroFullScreenBlend(target); }},
             5);
}

void BM_DrawMap(benchmark::State& state) {
  TFrameScene& scene = Scene(state, CROWD);
  int32_t camX = 0, camY = 0;
  TFrameScene::Camera(camX, camY);
  for (auto _ : state) {
    DrawMap(scene.BackBuffer.get(), camX, camY);
    benchmark::ClobberMemory();
  }
}

void BM_DrawLight(benchmark::State& state) {
  TFrameScene& scene = Scene(state, CROWD);
  int32_t camX = 0, camY = 0;
  TFrameScene::Camera(camX, camY);
  TBlendingPath path(state.range(0) != 0);
  int turn = 0;  // the mask built every time, as above
  for (auto _ : state) {
    DrawLight(scene.BackBuffer.get(), camX + (++turn & 1), camY);
    benchmark::ClobberMemory();
  }
}

void BM_FullScreenAlphaBlend(benchmark::State& state) {
  TFrameScene& scene = Scene(state, CROWD);
  for (auto _ : state) {
    AllegroFullScreenBlend(scene.BackBuffer.get());
    benchmark::ClobberMemory();
  }
  set_trans_blender(0, 0, 0, 128);
}

// The figures alone, over a frame that holds the light: 1 through Allegro's calls.
void BM_DrawSprites(benchmark::State& state) {
  TFrameScene& scene = Scene(state, CROWD);
  int32_t camX = 0, camY = 0;
  TFrameScene::Camera(camX, camY);
  DrawLight(scene.BackBuffer.get(), camX, camY);
  TBlendingPath path(state.range(0) != 0);
  for (auto _ : state) {
    std::memcpy(SpriteOrder, scene.Order, sizeof scene.Order);
    DrawSprites(scene.BackBuffer.get(), camX, camY);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Arg(CROWD)->Arg(FEW)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrameAllegroBlending)
    ->Arg(CROWD)
    ->Arg(FEW)
    ->ArgName("monsters")
    ->Unit(benchmark::kMicrosecond);
// The game's own instruction set first (the widest), then the narrower ones.
BENCHMARK(BM_FrameAgainstAllegro)
    ->Args({CROWD, 2})
    ->Args({FEW, 2})
    ->Args({CROWD, 1})
    ->Args({CROWD, 0})
    ->ArgNames({"monsters", "loops"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightAgainstAllegroBlend)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("loops")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLight)->Arg(0)->Arg(1)->ArgName("allegro")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenAlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSprites)->Arg(0)->Arg(1)->ArgName("allegro")->Unit(benchmark::kMicrosecond);
