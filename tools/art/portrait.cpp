// The knight's portrait for the icons, drawn from his figure at the size it is shown.
#include "art/portrait.h"

#include <algorithm>
#include <stdexcept>

#include "art/characters.h"

namespace {

constexpr int FACING_VIEWER_ROW = 6, STANDING = 0;
// The square of the frame shown: the footprint's columns, from just above the helmet.
constexpr int PORTRAIT = 64, PORTRAIT_LEFT = 95, HEADROOM = 3;
// Four samples per portrait pixel, so coverage comes in quarters.
constexpr int SUPERSAMPLE = 2;

// The top row of the standing figure in its own frame.
int FigureTop(TCanvas& canvas) {
  PaintFrame(TFigure::Knight, FACING_VIEWER_ROW, STANDING, canvas);
  // 32 bits deep, as CopyTo requires.
  BitmapPtr frame(create_bitmap_ex(32, FRAME_SIZE, FRAME_SIZE));
  if (!frame) throw std::runtime_error("Can't make the portrait.");
  const int mask = bitmap_mask_color(frame.get());
  // CopyTo skips empty pixels, so without this the scan below would read whatever the new bitmap
  // held.
  clear_to_color(frame.get(), mask);
  canvas.CopyTo(frame.get(), 0, 0);
  for (int y = 0; y < FRAME_SIZE; ++y)
    for (int x = 0; x < FRAME_SIZE; ++x)
      if (getpixel(frame.get(), x, y) != mask) return y;
  throw std::runtime_error("The knight's frame is empty.");
}

}  // namespace

std::vector<TPortraitPixel> DrawKnightPortrait(int size) {
  if (size <= 0) throw std::runtime_error("No portrait of no size.");
  TCanvas canvas;
  // The clamp keeps the whole square inside the frame: a figure starting at row 2 would otherwise
  // put the top at -1.
  const int top = std::clamp(FigureTop(canvas) - HEADROOM, 0, FRAME_SIZE - PORTRAIT);
  // Painted at twice the size, in canvas-sized tiles.
  const int painted = size * SUPERSAMPLE, tile = TCanvas::SIZE;
  // Canvas pixels per frame pixel: a size of 48 is painted 96 wide, at a scale of 1.5.
  const float scale = static_cast<float>(painted) / PORTRAIT;
  BitmapPtr picture(create_bitmap_ex(32, painted, painted));
  BitmapPtr piece(create_bitmap_ex(32, tile, tile));
  if (!picture || !piece) throw std::runtime_error("Can't make the portrait.");
  const int mask = bitmap_mask_color(picture.get());
  // A size of 256 is painted 512 wide at scale 8, in four tiles; the second starts at frame column
  // 95 + 256 / 8 = 127.
  for (int ty = 0; ty < painted; ty += tile) {
    for (int tx = 0; tx < painted; tx += tile) {
      PaintFrame(TFigure::Knight, FACING_VIEWER_ROW, STANDING, canvas, scale,
                 PORTRAIT_LEFT + tx / scale, top + ty / scale);
      // The piece is reused, so the previous tile has to go first.
      clear_to_color(piece.get(), mask);
      canvas.CopyTo(piece.get(), 0, 0);
      // The last tiles may overhang the picture; blit clips them.
      blit(piece.get(), picture.get(), 0, 0, tx, ty, tile, tile);
    }
  }
  std::vector<TPortraitPixel> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      TPortraitPixel sum;
      for (int sy = 0; sy < SUPERSAMPLE; ++sy)
        for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
          const int c = getpixel(picture.get(), x * SUPERSAMPLE + sx, y * SUPERSAMPLE + sy);
          // Skipping the mask keeps its colour from bleeding into the edges.
          if (c == mask) continue;
          sum.R += getr32(c);
          sum.G += getg32(c);
          sum.B += getb32(c);
          sum.A += 1;
        }
      TPortraitPixel& out = pixels[static_cast<size_t>(y) * size + x];
      // Colour is averaged over the covered samples only: one covered sample in four keeps its
      // full colour, with A at 0.25. A pixel with none stays all zero.
      if (sum.A > 0)
        out = {sum.R / sum.A, sum.G / sum.A, sum.B / sum.A, sum.A / (SUPERSAMPLE * SUPERSAMPLE)};
    }
  }
  return pixels;
}
