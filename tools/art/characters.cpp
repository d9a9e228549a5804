// The character sprite sheets, drawn in code. (First cut: a plain figure per frame.)
#include "art/characters.h"

BitmapPtr DrawCharacterSheet(TFigure figure) {
  BitmapPtr sheet(create_bitmap(8 * FRAME_SIZE, 8 * FRAME_SIZE));
  clear_to_color(sheet.get(), bitmap_mask_color(sheet.get()));
  const int colours[] = {makecol(160, 170, 190), makecol(170, 120, 60), makecol(230, 225, 200),
                         makecol(110, 150, 100)};
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      const int x = col * FRAME_SIZE + 127, y = row * FRAME_SIZE + 140;
      ellipsefill(sheet.get(), x, y, 22, 48, colours[static_cast<int>(figure)]);
    }
  }
  return sheet;
}
