// The presentation step as plain loops: one per scale from 1 to 4 and depth, built for each
// instruction set the way the blends are, and a general one for the larger window scales.
#include "graphics/scale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/blend.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define SCALE_LOOPS_X86 1
#else
#define SCALE_LOOPS_X86 0
#endif

int FittingScale(int screenW, int screenH, int w, int h) {
  if (w <= 0 || h <= 0) return 1;
  return std::max(1, std::min(screenW / w, screenH / h));
}

TPlacement CentredPlacement(int screenW, int screenH, int w, int h, int scale) {
  return {scale, (screenW - w * scale) / 2, (screenH - h * scale) / 2};
}

namespace {

// How a 32-bit pixel is packed into the target's depth: where each channel sits in the source
// and in the target, and how many low bits the target drops from each. Allegro's makecol of
// that depth packs the same way, and so do its blits between depths.
struct TPacking {
  uint32_t FromR, FromG, FromB;
  uint32_t ToR, ToG, ToB;
  uint32_t DropR, DropG, DropB;
  // Allegro's blits, told to keep transparency (as the game tells them), never turn a pixel
  // into the target's mask colour unless it was the source's: such a pixel gets one more step
  // of green. Nudge is 0 when they are not told so.
  uint32_t SourceMask, TargetMask, Nudge;
};

inline uint32_t Pack(uint32_t c, const TPacking& p) {
  const uint32_t r = ((c >> p.FromR) & 0xFF) >> p.DropR;
  const uint32_t g = ((c >> p.FromG) & 0xFF) >> p.DropG;
  const uint32_t b = ((c >> p.FromB) & 0xFF) >> p.DropB;
  const uint32_t packed = (r << p.ToR) | (g << p.ToG) | (b << p.ToB);
  return packed == p.TargetMask && c != p.SourceMask ? packed + p.Nudge : packed;
}

// One row of source pixels made into one row of the target at scale N: each pixel N times.
// The 32-bit target has the picture's own format, so its pixels are copied as they are, alpha
// byte and all, as a blit does.
template <int N>
[[gnu::always_inline]] inline void Row32(uint32_t* __restrict out, const uint32_t* __restrict in,
                                         int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t c = in[i];
    for (int k = 0; k < N; ++k) out[N * i + k] = c;
  }
}

template <int N>
[[gnu::always_inline]] inline void Row16(uint16_t* __restrict out, const uint32_t* __restrict in,
                                         int n, const TPacking& packing) {
  const TPacking p = packing;  // kept in registers: the stores cannot change it
  for (int i = 0; i < n; ++i) {
    const uint16_t c = static_cast<uint16_t>(Pack(in[i], p));
    for (int k = 0; k < N; ++k) out[N * i + k] = c;
  }
}

// Three bytes a pixel, lowest first, as Allegro stores 24-bit pixels on this processor.
template <int N>
[[gnu::always_inline]] inline void Row24(uint8_t* __restrict out, const uint32_t* __restrict in,
                                         int n, const TPacking& packing) {
  const TPacking p = packing;  // kept in registers: the stores cannot change it
  for (int i = 0; i < n; ++i) {
    const uint32_t c = Pack(in[i], p);
    for (int k = 0; k < N; ++k) {
      uint8_t* o = out + 3 * (N * i + k);
      o[0] = static_cast<uint8_t>(c);
      o[1] = static_cast<uint8_t>(c >> 8);
      o[2] = static_cast<uint8_t>(c >> 16);
    }
  }
}

// Window scales above 4 are rare and large; one loop with the scale as a variable serves them.
[[gnu::always_inline]] inline void RowAny(uint8_t* out, const uint32_t* in, int n, int scale,
                                          int depth, const TPacking& p) {
  for (int i = 0; i < n; ++i) {
    const uint32_t c = depth == 32 ? in[i] : Pack(in[i], p);
    for (int k = 0; k < scale; ++k) {
      const int at = scale * i + k;
      switch (depth) {
        case 32: reinterpret_cast<uint32_t*>(out)[at] = c; break;
        case 24:
          out[3 * at] = static_cast<uint8_t>(c);
          out[3 * at + 1] = static_cast<uint8_t>(c >> 8);
          out[3 * at + 2] = static_cast<uint8_t>(c >> 16);
          break;
        default: reinterpret_cast<uint16_t*>(out)[at] = static_cast<uint16_t>(c); break;
      }
    }
  }
}

template <int N>
[[gnu::always_inline]] inline void RowAt(uint8_t* out, const uint32_t* in, int n, int depth,
                                         const TPacking& p) {
  switch (depth) {
    case 32: Row32<N>(reinterpret_cast<uint32_t*>(out), in, n); break;
    case 24: Row24<N>(out, in, n, p); break;
    default: Row16<N>(reinterpret_cast<uint16_t*>(out), in, n, p); break;
  }
}

[[gnu::always_inline]] inline void RowPlain(uint8_t* out, const uint32_t* in, int n, int scale,
                                            int depth, const TPacking& p) {
  switch (scale) {
    case 1: RowAt<1>(out, in, n, depth, p); break;
    case 2: RowAt<2>(out, in, n, depth, p); break;
    case 3: RowAt<3>(out, in, n, depth, p); break;
    case 4: RowAt<4>(out, in, n, depth, p); break;
    default: RowAny(out, in, n, scale, depth, p); break;
  }
}

void RowBaseline(uint8_t* out, const uint32_t* in, int n, int scale, int depth, const TPacking& p) {
  RowPlain(out, in, n, scale, depth, p);
}
#if SCALE_LOOPS_X86
[[gnu::target("sse4.1")]] void RowSse41(uint8_t* out, const uint32_t* in, int n, int scale,
                                        int depth, const TPacking& p) {
  RowPlain(out, in, n, scale, depth, p);
}
[[gnu::target("avx2")]] void RowAvx2(uint8_t* out, const uint32_t* in, int n, int scale, int depth,
                                     const TPacking& p) {
  RowPlain(out, in, n, scale, depth, p);
}
#endif

using TRowLoop = void (*)(uint8_t*, const uint32_t*, int, int, int, const TPacking&);

TRowLoop ChosenRowLoop() {
  switch (UsedPixelLoops()) {
#if SCALE_LOOPS_X86
    case TPixelLoops::Avx2: return RowAvx2;
    case TPixelLoops::Sse41: return RowSse41;
#endif
    default: return RowBaseline;
  }
}

TPacking PackingFor(int depth, BITMAP* picture) {
  TPacking p{};
  p.FromR = _rgb_r_shift_32, p.FromG = _rgb_g_shift_32, p.FromB = _rgb_b_shift_32;
  switch (depth) {
    case 15:
      p.ToR = _rgb_r_shift_15, p.ToG = _rgb_g_shift_15, p.ToB = _rgb_b_shift_15;
      p.DropR = p.DropG = p.DropB = 3;
      break;
    case 16:
      p.ToR = _rgb_r_shift_16, p.ToG = _rgb_g_shift_16, p.ToB = _rgb_b_shift_16;
      p.DropR = p.DropB = 3, p.DropG = 2;
      break;
    case 24: p.ToR = _rgb_r_shift_24, p.ToG = _rgb_g_shift_24, p.ToB = _rgb_b_shift_24; break;
    default: p.ToR = p.FromR, p.ToG = p.FromG, p.ToB = p.FromB; break;
  }
  p.SourceMask = static_cast<uint32_t>(bitmap_mask_color(picture));
  p.TargetMask = static_cast<uint32_t>(makecol_depth(depth, 255, 0, 255));
  p.Nudge = (get_color_conversion() & COLORCONV_KEEP_TRANS) ? 1u << p.ToG : 0;
  return p;
}

int BytesPerPixel(int depth) { return depth == 32 ? 4 : depth == 24 ? 3 : 2; }

// Rows are made in a strip of the target's depth that stays in the cache, and go onto the
// target with Allegro's blit, a band of rows at a time. On the X11 screen each blit is one
// update for the display server; every line written into the screen directly is one update
// and a request of its own, and these cost the game more than the pixels do.
constexpr int STRIP_LINES = 32;

BITMAP* FittingStrip(BitmapPtr& strip, int depth, int w, int lines) {
  if (!strip || bitmap_color_depth(strip.get()) != depth || strip->w < w || strip->h < lines) {
    strip.reset(create_bitmap_ex(depth, w, lines));
  }
  return strip.get();
}

// Black over w x h of the target at (x, y), from a strip made black for it.
void ClearArea(BITMAP* target, BITMAP* strip, int x, int y, int w, int h, int bytes) {
  if (w <= 0 || h <= 0) return;
  for (int line = 0; line < strip->h; ++line)
    std::memset(strip->line[line], 0, static_cast<size_t>(w) * bytes);
  for (int done = 0; done < h; done += strip->h)
    blit(strip, target, 0, 0, x, y + done, w, std::min(strip->h, h - done));
}

uint32_t* Row(BITMAP* bitmap, int y) { return reinterpret_cast<uint32_t*>(bitmap->line[y]); }

// The stretch [from, to) of the n columns in which row `now` differs from `before`, in whole
// blocks of 16 pixels (a cache line each): empty when nothing changed. A few unchanged pixels at
// its ends are written again, which costs less than finding the exact ones.
void ChangedSpan(const uint32_t* now, const uint32_t* before, int n, int& from, int& to) {
  constexpr int BLOCK = 16;
  const auto differs = [&](int block) {
    const int at = block * BLOCK;
    return std::memcmp(now + at, before + at, sizeof(uint32_t) * std::min(BLOCK, n - at)) != 0;
  };
  // Most rows are unchanged, and one comparison of the whole row finds that fastest.
  if (std::memcmp(now, before, sizeof(uint32_t) * n) == 0) {
    from = to = 0;
    return;
  }
  const int blocks = (n + BLOCK - 1) / BLOCK;
  int first = 0;
  while (!differs(first)) ++first;
  int last = blocks - 1;
  while (!differs(last)) --last;
  from = first * BLOCK;
  to = std::min(n, (last + 1) * BLOCK);
}

bool CanScale(BITMAP* target, BITMAP* picture) {
  return bitmap_color_depth(target) >= 15 && bitmap_color_depth(picture) == 32 &&
         is_memory_bitmap(picture);
}

int UsableScale(BITMAP* target, BITMAP* picture, int scale) {
  const int fits = FittingScale(target->w, target->h, picture->w, picture->h);
  return scale < 1 || scale > fits ? fits : scale;
}

// The presentation itself. With `before` (a 32-bit copy of the picture as the target shows it now)
// only the changed stretch of each row is written, and `before` is brought up to date.
void PresentRows(BITMAP* target, BITMAP* picture, int scale, bool borders, BITMAP* before,
                 BitmapPtr& madeIn) {
  const int depth = bitmap_color_depth(target);
  BITMAP* strip = nullptr;
  if (CanScale(target, picture)) {
    scale = UsableScale(target, picture, scale);
    strip = FittingStrip(madeIn, depth, target->w, std::max(STRIP_LINES, scale));
  }
  if (!strip) {
    blit(picture, target, 0, 0, 0, 0, picture->w, picture->h);  // a palette target: Allegro's way
    return;
  }
  const TPlacement at = CentredPlacement(target->w, target->h, picture->w, picture->h, scale);
  // Only a picture larger than the target at scale 1 is cut: its middle shows.
  const int firstColumn = std::max(0, -at.Left), firstRow = std::max(0, -at.Top);
  const int columns = std::min(picture->w - firstColumn, target->w);
  const int rows = std::min(picture->h - firstRow, target->h);
  const int left = std::max(0, at.Left), top = std::max(0, at.Top);
  const int right = left + columns * scale, bottom = top + rows * scale;
  const int bytes = BytesPerPixel(depth);
  const TPacking packing = PackingFor(depth, picture);
  const TRowLoop rowLoop = ChosenRowLoop();
  const int bandRows = std::max(1, STRIP_LINES / scale);

  acquire_bitmap(target);
  if (borders) {
    ClearArea(target, strip, 0, 0, target->w, top, bytes);
    ClearArea(target, strip, 0, bottom, target->w, target->h - bottom, bytes);
    ClearArea(target, strip, 0, top, left, bottom - top, bytes);
    ClearArea(target, strip, right, top, target->w - right, bottom - top, bytes);
  }
  // The columns [from, to) of picture row `row` that differ from what the screen shows; false
  // when none do.
  const auto changed = [&](int row, int& from, int& to) {
    from = 0, to = columns;
    if (before) {
      ChangedSpan(Row(picture, firstRow + row) + firstColumn,
                  Row(before, firstRow + row) + firstColumn, columns, from, to);
    }
    return from != to;
  };
  // A band is a run of changed rows, up to a strip's worth, made and blitted in one piece
  // over the stretch of columns that any of them changed in.
  int r = 0;
  while (r < rows) {
    int c0 = 0, c1 = 0;
    if (!changed(r, c0, c1)) {
      ++r;
      continue;
    }
    int n = 1;
    for (int from = 0, to = 0; n < bandRows && r + n < rows && changed(r + n, from, to); ++n) {
      c0 = std::min(c0, from), c1 = std::max(c1, to);
    }
    const size_t spanBytes = static_cast<size_t>(c1 - c0) * scale * bytes;
    for (int k = 0; k < n; ++k) {
      const uint32_t* from = Row(picture, firstRow + r + k) + firstColumn;
      if (before) {
        std::memcpy(Row(before, firstRow + r + k) + firstColumn + c0, from + c0,
                    sizeof(uint32_t) * (c1 - c0));
      }
      uint8_t* made = strip->line[k * scale];
      rowLoop(made, from + c0, c1 - c0, scale, depth, packing);
      for (int j = 1; j < scale; ++j) std::memcpy(strip->line[k * scale + j], made, spanBytes);
    }
    blit(strip, target, 0, 0, left + c0 * scale, top + r * scale, (c1 - c0) * scale, n * scale);
    r += n;
  }
  release_bitmap(target);
}

}  // namespace

void PresentScaled(BITMAP* target, BITMAP* picture, int scale, bool borders, BitmapPtr& strip) {
  PresentRows(target, picture, scale, borders, nullptr, strip);
}

void PresentScaled(BITMAP* target, BITMAP* picture, int scale, bool borders) {
  BitmapPtr strip;
  PresentScaled(target, picture, scale, borders, strip);
}

void TShownPicture::Present(BITMAP* target, BITMAP* picture, int scale) {
  if (!CanScale(target, picture)) {
    PresentRows(target, picture, scale, true, nullptr, Strip);  // Allegro's blit, every time
    Known = false;
    return;
  }
  const TPlace place{target, target->w, target->h, bitmap_color_depth(target),
                     UsableScale(target, picture, scale)};
  if (!Before || Before->w != picture->w || Before->h != picture->h) {
    Before.reset(create_bitmap_ex(32, picture->w, picture->h));
    Known = false;
  }
  const bool known = Known && place == Place;
  PresentRows(target, picture, place.Scale, !known, known ? Before.get() : nullptr, Strip);
  if (!known && Before) blit(picture, Before.get(), 0, 0, 0, 0, picture->w, picture->h);
  Known = Before != nullptr;
  Place = place;
}
