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

}  // namespace

void PresentScaled(BITMAP* target, BITMAP* picture, int scale, bool borders) {
  const int depth = bitmap_color_depth(target);
  if (depth < 15 || bitmap_color_depth(picture) != 32 || !is_memory_bitmap(picture)) {
    blit(picture, target, 0, 0, 0, 0, picture->w, picture->h);  // a palette target: Allegro's way
    return;
  }
  const int fits = FittingScale(target->w, target->h, picture->w, picture->h);
  if (scale < 1 || scale > fits) scale = fits;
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
  const size_t rowBytes = static_cast<size_t>(columns) * scale * bytes;
  // Each row is made once and copied to the N lines of its blocks, so every byte of the
  // target is written once and the picture is read once.
  alignas(64) static uint8_t row[PICTURE_ROW_BYTES];
  if (rowBytes > sizeof row) {
    blit(picture, target, 0, 0, 0, 0, picture->w, picture->h);  // wider than any desktop made
    return;
  }

  acquire_bitmap(target);
  if (borders) {
    for (int y = 0; y < top; ++y) ClearSpan(target, y, 0, target->w, bytes);
  }
  // A linear target's first line of a block is made in place and copied to the others; a
  // banked one may not be read back, and gets its lines from the row.
  const bool inPlace = is_linear_bitmap(target);
  for (int r = 0; r < rows; ++r) {
    const auto* from = reinterpret_cast<const uint32_t*>(picture->line[firstRow + r]) + firstColumn;
    if (scale > 1 && !inPlace) rowLoop(row, from, columns, scale, depth, packing);
    const uint8_t* made = row;
    for (int k = 0; k < scale; ++k) {
      const int y = top + r * scale + k;
      auto* line = reinterpret_cast<uint8_t*>(bmp_write_line(target, y));
      if (k == 0 && (inPlace || scale == 1)) {
        rowLoop(line + left * bytes, from, columns, scale, depth, packing);
        made = line + left * bytes;
      } else {
        std::memcpy(line + left * bytes, made, rowBytes);
      }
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
