// The presentation step at scales 1 to 4, timed in turn against one plain 640 x 480 blit of the
// same picture to the same kind of screen (a memory bitmap of the screen's depth).
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <cstdint>

#include "graphics/scale.h"
#include "in_turn.h"
#include "testkit.h"

namespace {

// A picture of varied pixels, as a frame of the game is.
BitmapPtr Picture() {
  BitmapPtr picture(create_bitmap_ex(32, 640, 480));
  uint32_t state = 20261221;
  for (int y = 0; y < 480; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(picture->line[y]);
    for (int x = 0; x < 640; ++x) line[x] = (state = state * 1664525u + 1013904223u) >> 8;
  }
  return picture;
}

// Arguments: the screen's depth, the scale, the plain loops' instruction set. Counter
// present_ratio: one frame presented at that scale / one 640 x 480 blit to that depth.
void BM_PresentAgainstBlit(benchmark::State& state) {
  EnsureHeadlessAllegro();
  TPixelLoopsUsed loops(state, 2);
  if (!loops.Runs) return;
  const int depth = static_cast<int>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  BitmapPtr picture = Picture();
  BitmapPtr scaled(create_bitmap_ex(depth, 640 * scale, 480 * scale));
  BitmapPtr plain(create_bitmap_ex(depth, 640, 480));
  BitmapPtr strip;
  PresentScaled(scaled.get(), picture.get(), scale, true, strip);
  TimeInTurn(state, {"present", "blit"},
             {[&] { PresentScaled(scaled.get(), picture.get(), scale, false, strip); },
              [&] { blit(picture.get(), plain.get(), 0, 0, 0, 0, 640, 480); }},
             3);
}

// Argument: the rows of the picture (of 480) that change from frame to frame. Counter
// shown_ratio: a frame presented after another on a 1280 x 960 32-bit screen, writing only
// what changed, / the whole frame presented at scale 2. Two pictures take turns, so that the
// changed rows change every time.
void BM_PresentAfterAFrame(benchmark::State& state) {
  EnsureHeadlessAllegro();
  const int changed = static_cast<int>(state.range(0));
  BitmapPtr pictures[2] = {Picture(), Picture()};
  for (int y = 0; y < changed; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(pictures[1]->line[y]);
    for (int x = 0; x < 640; ++x) line[x] ^= 0x00FFFFFF;
  }
  BitmapPtr target(create_bitmap_ex(32, 1280, 960));
  TShownPicture shown;
  BitmapPtr strip;
  int turn = 0;
  TimeInTurn(state, {"shown", "whole"},
             {[&] { shown.Present(target.get(), pictures[++turn % 2].get(), 2); },
              [&] { PresentScaled(target.get(), pictures[0].get(), 2, false, strip); }},
             4);
}

}  // namespace

BENCHMARK(BM_PresentAfterAFrame)
    ->Arg(0)
    ->Arg(48)
    ->Arg(480)
    ->ArgNames({"changed_rows"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentAgainstBlit)
    ->ArgsProduct({{32, 16}, {1, 2, 3, 4}, {2}})
    ->ArgsProduct({{32, 16}, {2}, {1, 0}})
    ->ArgsProduct({{24, 15}, {2}, {2}})
    ->ArgNames({"depth", "scale", "loops"})
    ->Unit(benchmark::kMicrosecond);
