// Picture lists: a character sheet cut into its 8 x 8 frames.
#include "data/picture_list.h"

#include <stdexcept>

TCharacterPictureList::TCharacterPictureList(BITMAP* sheet) {
  if (sheet == nullptr) throw std::runtime_error("Sprite sheet is missing.");
  // Division rounds down: a sheet 100 pixels wide gives frames 12 wide, and its last 4 pixel
  // columns go unused.
  const int fw = sheet->w / 8;
  const int fh = sheet->h / 8;
  if (fw < 1 || fh < 1) throw std::runtime_error("Sprite sheet is too small to cut.");
  for (int row = 1; row <= 8; ++row) {
    for (int c = 0; c < 8; ++c) {
      // The sub-bitmap shares the sheet's pixels, but the RLE sprite holds its own copy, so this
      // handle can go after each pass.
      BitmapPtr frame(create_sub_bitmap(sheet, c * fw, (row - 1) * fh, fw, fh));
      if (!frame) throw std::runtime_error("Can't cut the sprite sheet.");
      Frames[row][c].reset(get_rle_sprite(frame.get()));
      if (!Frames[row][c]) throw std::runtime_error("Can't cut the sprite sheet.");
    }
  }
}
