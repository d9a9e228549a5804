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
  TPacking p{static_cast<uint32_t>(_rgb_r_shift_32),
             static_cast<uint32_t>(_rgb_g_shift_32),
             static_cast<uint32_t>(_rgb_b_shift_32),
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             0};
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

// The longest row made: the game's picture 16 times over (a desktop 10240 pixels wide), 4 bytes
// a pixel.
constexpr size_t PICTURE_ROW_BYTES = 640 * 16 * 4;

int BytesPerPixel(int depth) { return depth == 32 ? 4 : depth == 24 ? 3 : 2; }

void ClearSpan(BITMAP* target, int y, int from, int to, int bytes) {
  if (from >= to) return;
  auto* line = reinterpret_cast<uint8_t*>(bmp_write_line(target, y));
  std::memset(line + from * bytes, 0, static_cast<size_t>(to - from) * bytes);
}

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
void PresentRows(BITMAP* target, BITMAP* picture, int scale, bool borders, BITMAP* before) {
  const int depth = bitmap_color_depth(target);
  if (!CanScale(target, picture)) {
    blit(picture, target, 0, 0, 0, 0, picture->w, picture->h);  // a palette target: Allegro's way
    return;
  }
  scale = UsableScale(target, picture, scale);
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
  // Each row is made once, in memory the cache keeps, and copied to the N lines of its blocks:
  // every byte of the target is written once and never read back.
  alignas(64) static uint8_t row[PICTURE_ROW_BYTES];
  if (static_cast<size_t>(columns) * scale * bytes > sizeof row) {
    blit(picture, target, 0, 0, 0, 0, picture->w, picture->h);  // wider than any desktop made
    return;
  }

  acquire_bitmap(target);
  if (borders) {
    for (int y = 0; y < top; ++y) ClearSpan(target, y, 0, target->w, bytes);
  }
  for (int r = 0; r < rows; ++r) {
    const auto* from = reinterpret_cast<const uint32_t*>(picture->line[firstRow + r]) + firstColumn;
    int c0 = 0, c1 = columns;
    if (before) {
      auto* kept = reinterpret_cast<uint32_t*>(before->line[firstRow + r]) + firstColumn;
      ChangedSpan(from, kept, columns, c0, c1);
      std::memcpy(kept + c0, from + c0, sizeof(uint32_t) * (c1 - c0));
    }
    if (c0 == c1) continue;
    const int x = (left + c0 * scale) * bytes;
    const size_t spanBytes = static_cast<size_t>(c1 - c0) * scale * bytes;
    rowLoop(row, from + c0, c1 - c0, scale, depth, packing);
    for (int k = 0; k < scale; ++k) {
      const int y = top + r * scale + k;
      auto* line = reinterpret_cast<uint8_t*>(bmp_write_line(target, y));
      std::memcpy(line + x, row, spanBytes);
      if (borders) {
        std::memset(line, 0, static_cast<size_t>(left) * bytes);
        std::memset(line + right * bytes, 0, static_cast<size_t>(target->w - right) * bytes);
      }
    }
  }
  if (borders) {
    for (int y = bottom; y < target->h; ++y) ClearSpan(target, y, 0, target->w, bytes);
  }
  bmp_unwrite_line(target);
  release_bitmap(target);
}

}  // namespace

void PresentScaled(BITMAP* target, BITMAP* picture, int scale, bool borders) {
  PresentRows(target, picture, scale, borders, nullptr);
}

void TShownPicture::Present(BITMAP* target, BITMAP* picture, int scale) {
  const bool scaled = CanScale(target, picture);
  const int used = scaled ? UsableScale(target, picture, scale) : 1;
  const bool same = Known && target == Target && target->w == TargetW && target->h == TargetH &&
                    bitmap_color_depth(target) == Depth && used == Scale && Before &&
                    Before->w == picture->w && Before->h == picture->h;
  if (!same && scaled && (!Before || Before->w != picture->w || Before->h != picture->h)) {
    Before.reset(create_bitmap_ex(32, picture->w, picture->h));
  }
  if (!scaled || !Before) {
    // Nothing to compare with: the whole picture, each time.
    PresentRows(target, picture, scale, true, nullptr);
    Known = false;
    return;
  }
  if (!same) blit(picture, Before.get(), 0, 0, 0, 0, picture->w, picture->h);
  PresentRows(target, picture, used, !same, same ? Before.get() : nullptr);
  Known = true;
  Target = target;
  TargetW = target->w;
  TargetH = target->h;
  Depth = bitmap_color_depth(target);
  Scale = used;
}
