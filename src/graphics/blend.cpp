// The frame's blends as plain loops over 32-bit pixels, with Allegro's calls kept beside them.
#include "graphics/blend.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define PIXEL_LOOPS_X86 1
#else
#define PIXEL_LOOPS_X86 0
#endif

bool AllegroBlending = false;

TPixelLoops WidestPixelLoops() {
#if PIXEL_LOOPS_X86
  // Needed before main: the processor's features are read by the first call.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return TPixelLoops::Avx2;
  if (__builtin_cpu_supports("sse4.1")) return TPixelLoops::Sse41;
#endif
  return TPixelLoops::Baseline;
}

TPixelLoops PixelLoops = WidestPixelLoops();

namespace {

// MASK_COLOR_32, alpha byte included: a pixel with any alpha over magenta is drawn.
constexpr uint32_t MASK_PIXEL = 0xFF00FF;
// The end of each line of a 32-bit RLE sprite; runs before it are a count, then that many
// pixels, or a negative count of pixels skipped.
constexpr int32_t RLE_END_OF_LINE = 0xFF00FF;

// Allegro's blenders weigh their first pixel by level + 1 out of 256, and by nothing at level 0.
inline uint32_t Weight(uint32_t level) { return level + (level != 0); }

// Allegro's packed 32-bit blend of `x` into `y` by weight `w`, alpha byte 0, in the same
// order of operations: red and blue share one multiply, and y is added in whole to that
// product, so y's green byte may carry one into red. Wrapping at 32 bits keeps the low
// 24 bits that Allegro keeps from its wider arithmetic.
inline uint32_t Mix(uint32_t x, uint32_t y, uint32_t w) {
  const uint32_t rb = (((((x & 0xFF00FF) - (y & 0xFF00FF)) * w) >> 8) + y) & 0xFF00FF;
  const uint32_t g = (((((x & 0xFF00) - (y & 0xFF00)) * w) >> 8) + (y & 0xFF00)) & 0xFF00;
  return rb | g;
}

// Both loops below are written so that the compiler turns them into vector code.
inline void AlphaRow(uint32_t* __restrict target, const uint32_t* __restrict picture, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = picture[i], t = target[i];
    const uint32_t mixed = Mix(p, t, Weight(p >> 24));
    target[i] = p == MASK_PIXEL ? t : mixed;
  }
}

// The picture blended towards black: Allegro's lit sprites blend their colour into the pixel.
inline void DarkenedRun(uint32_t* __restrict target, const uint32_t* __restrict picture, int n,
                        uint32_t w) {
  for (int i = 0; i < n; ++i) target[i] = Mix(0, picture[i], w);
}

// The part of a w x h picture at (x, y) that lands inside the target's clip rectangle, in
// target coordinates, right and bottom exclusive. Without clipping, the bitmap's own edges.
struct TArea {
  int Left, Top, Right, Bottom;
};

bool VisibleArea(const BITMAP* target, int x, int y, int w, int h, TArea& area) {
  const bool clip = target->clip != 0;
  area.Left = std::max(x, clip ? target->cl : 0);
  area.Top = std::max(y, clip ? target->ct : 0);
  area.Right = std::min(x + w, clip ? target->cr : target->w);
  area.Bottom = std::min(y + h, clip ? target->cb : target->h);
  return area.Left < area.Right && area.Top < area.Bottom;
}

bool PlainPixels(BITMAP* bitmap) {
  return is_memory_bitmap(bitmap) && bitmap_color_depth(bitmap) == 32 && _rgb_a_shift_32 == 24;
}

uint32_t* TargetLine(BITMAP* target, int y) { return reinterpret_cast<uint32_t*>(target->line[y]); }

// The bodies are inlined into one version per instruction set, each vectorised for its own.
[[gnu::always_inline]] inline void DrawAlphaPlain(BITMAP* target, BITMAP* picture, int x, int y) {
  TArea area;
  if (!VisibleArea(target, x, y, picture->w, picture->h, area)) return;
  for (int ty = area.Top; ty < area.Bottom; ++ty) {
    const uint32_t* from =
        reinterpret_cast<const uint32_t*>(picture->line[ty - y]) + (area.Left - x);
    AlphaRow(TargetLine(target, ty) + area.Left, from, area.Right - area.Left);
  }
}

[[gnu::always_inline]] inline void DrawDarkenedPlain(BITMAP* target, const RLE_SPRITE* picture,
                                                     int x, int y, int darkness) {
  TArea area;
  if (!VisibleArea(target, x, y, picture->w, picture->h, area)) return;
  const uint32_t w = Weight(static_cast<uint32_t>(darkness));
  // Picture columns that are drawn.
  const int left = area.Left - x, right = area.Right - x;
  const int32_t* run = reinterpret_cast<const int32_t*>(picture->dat);
  for (int ty = y; ty < area.Bottom; ++ty) {
    uint32_t* line = ty >= area.Top ? TargetLine(target, ty) : nullptr;
    int column = 0;
    for (int32_t count = *run++; count != RLE_END_OF_LINE; count = *run++) {
      if (count < 0) {
        column -= count;
        continue;
      }
      const int from = std::max(column, left), to = std::min(column + count, right);
      if (line && from < to) {
        DarkenedRun(line + x + from, reinterpret_cast<const uint32_t*>(run) + (from - column),
                    to - from, w);
      }
      run += count;
      column += count;
    }
  }
}

void DrawAlphaBaseline(BITMAP* target, BITMAP* picture, int x, int y) {
  DrawAlphaPlain(target, picture, x, y);
}
void DrawDarkenedBaseline(BITMAP* target, const RLE_SPRITE* picture, int x, int y, int darkness) {
  DrawDarkenedPlain(target, picture, x, y, darkness);
}

// The x86-64 baseline has no 32-bit lane multiply at all; processors since 2008 multiply four
// lanes at once, since 2013 eight.
#if PIXEL_LOOPS_X86
[[gnu::target("sse4.1")]] void DrawAlphaSse41(BITMAP* target, BITMAP* picture, int x, int y) {
  DrawAlphaPlain(target, picture, x, y);
}
[[gnu::target("sse4.1")]] void DrawDarkenedSse41(BITMAP* target, const RLE_SPRITE* picture, int x,
                                                 int y, int darkness) {
  DrawDarkenedPlain(target, picture, x, y, darkness);
}
[[gnu::target("avx2")]] void DrawAlphaAvx2(BITMAP* target, BITMAP* picture, int x, int y) {
  DrawAlphaPlain(target, picture, x, y);
}
[[gnu::target("avx2")]] void DrawDarkenedAvx2(BITMAP* target, const RLE_SPRITE* picture, int x,
                                              int y, int darkness) {
  DrawDarkenedPlain(target, picture, x, y, darkness);
}
#endif

const TPixelLoops WIDEST = WidestPixelLoops();

}  // namespace

TPixelLoops UsedPixelLoops() { return std::min(PixelLoops, WIDEST); }

void DrawAlphaSprite(BITMAP* target, BITMAP* picture, int x, int y) {
  set_alpha_blender();
  if (!AllegroBlending && picture != target && PlainPixels(target) && PlainPixels(picture)) {
    switch (UsedPixelLoops()) {
#if PIXEL_LOOPS_X86
      case TPixelLoops::Avx2: DrawAlphaAvx2(target, picture, x, y); return;
      case TPixelLoops::Sse41: DrawAlphaSse41(target, picture, x, y); return;
#endif
      default: DrawAlphaBaseline(target, picture, x, y); return;
    }
  } else {
    draw_trans_sprite(target, picture, x, y);
  }
}

void DrawDarkenedSprite(BITMAP* target, const RLE_SPRITE* picture, int x, int y, int darkness) {
  set_trans_blender(0, 0, 0, 128);
  if (!AllegroBlending && darkness >= 0 && darkness <= 255 && PlainPixels(target) &&
      picture->color_depth == 32) {
    switch (UsedPixelLoops()) {
#if PIXEL_LOOPS_X86
      case TPixelLoops::Avx2: DrawDarkenedAvx2(target, picture, x, y, darkness); return;
      case TPixelLoops::Sse41: DrawDarkenedSse41(target, picture, x, y, darkness); return;
#endif
      default: DrawDarkenedBaseline(target, picture, x, y, darkness); return;
    }
  } else {
    draw_lit_rle_sprite(target, picture, x, y, darkness);
  }
}
