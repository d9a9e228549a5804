// Cutting sprite sheets into 8 x 8 picture grids.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "actors/actor.h"
#include "testkit.h"

namespace {

int CellColour(int d, int c) { return makecol(20 + d * 25, 20 + c * 25, 200); }

// A sheet whose frame (d, c) is filled with CellColour(d, c) and whose unused margin is red.
BitmapPtr MakeSheet(int w, int h) {
  EnsureHeadlessAllegro();
  BitmapPtr sheet(create_bitmap(w, h));
  clear_to_color(sheet.get(), makecol(255, 0, 0));
  const int fw = w / 8, fh = h / 8;
  for (int d = 1; d <= 8; ++d)
    for (int c = 0; c < 8; ++c)
      rectfill(sheet.get(), c * fw, (d - 1) * fh, (c + 1) * fw - 1, d * fh - 1, CellColour(d, c));
  return sheet;
}

// The frame drawn onto its own bitmap, so its pixels can be read back.
BitmapPtr Unpack(const RLE_SPRITE* frame) {
  BitmapPtr out(create_bitmap(frame->w, frame->h));
  clear_to_color(out.get(), makecol(0, 0, 0));
  draw_rle_sprite(out.get(), frame, 0, 0);
  return out;
}

TEST(PictureListTest, CutsEightByEightFramesAndIgnoresTheMargin) {
  BitmapPtr sheet = MakeSheet(1030, 1030);
  TCharacterPictureList list(sheet.get());
  std::set<const RLE_SPRITE*> distinct;
  for (int c = 0; c < 8; ++c) EXPECT_EQ(list.Frames[DIR_NONE][c], nullptr);
  for (int d = DIR_W; d <= DIR_SW; ++d) {
    for (int c = 0; c < 8; ++c) {
      const RLE_SPRITE* frame = list.Frames[d][c].get();
      ASSERT_NE(frame, nullptr);
      distinct.insert(frame);
      EXPECT_EQ(frame->w, 128);
      EXPECT_EQ(frame->h, 128);
      BitmapPtr pixels = Unpack(frame);
      // Every corner of the frame belongs to its own cell; none reaches into the margin.
      for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) {
        EXPECT_EQ(getpixel(pixels.get(), x, y), CellColour(d, c)) << d << "," << c;
      }
    }
  }
  EXPECT_EQ(distinct.size(), 64u);
}

TEST(PictureListTest, TallSheetGivesTallFramesAtTheirPlaces) {
  BitmapPtr sheet = MakeSheet(512, 1024);
  // Mark the top-left pixel of frame (DIR_E, 4), at (256, 512), and of (DIR_S, 0), at (0, 768).
  putpixel(sheet.get(), 256, 512, makecol(1, 2, 3));
  putpixel(sheet.get(), 0, 768, makecol(4, 5, 6));
  TCharacterPictureList list(sheet.get());
  EXPECT_EQ(list.Frames[DIR_E][4]->w, 64);
  EXPECT_EQ(list.Frames[DIR_E][4]->h, 128);
  EXPECT_EQ(getpixel(Unpack(list.Frames[DIR_E][4].get()).get(), 0, 0), makecol(1, 2, 3));
  EXPECT_EQ(getpixel(Unpack(list.Frames[DIR_S][0].get()).get(), 0, 0), makecol(4, 5, 6));
}

TEST(PictureListTest, MaskColourStaysTransparent) {
  BitmapPtr sheet = MakeSheet(64, 64);
  putpixel(sheet.get(), 3, 3, bitmap_mask_color(sheet.get()));
  TCharacterPictureList list(sheet.get());
  BitmapPtr pixels = Unpack(list.Frames[DIR_W][0].get());
  EXPECT_EQ(getpixel(pixels.get(), 3, 3), makecol(0, 0, 0));  // the background shows through
  EXPECT_EQ(getpixel(pixels.get(), 4, 3), CellColour(DIR_W, 0));
}

TEST(PictureListTest, SheetMayGoAsSoonAsItIsCut) {
  BitmapPtr sheet = MakeSheet(64, 64);
  TCharacterPictureList list(sheet.get());
  sheet.reset();
  EXPECT_EQ(getpixel(Unpack(list.Frames[DIR_SW][7].get()).get(), 7, 7), CellColour(DIR_SW, 7));
}

TEST(PictureListTest, SheetsTooSmallToCutAreRefused) {
  for (auto [w, h] : {std::pair{7, 64}, {64, 7}, {1, 1}}) {
    BitmapPtr sheet = MakeSheet(w, h);
    EXPECT_THROW(TCharacterPictureList list(sheet.get()), std::runtime_error) << w << "x" << h;
  }
  BitmapPtr smallest = MakeSheet(8, 8);
  TCharacterPictureList list(smallest.get());
  EXPECT_EQ(list.Frames[DIR_SW][7]->w, 1);
}

}  // namespace
