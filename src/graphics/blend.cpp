// The frame's blends as plain loops over 32-bit pixels, with Allegro's calls kept beside them.
#include "graphics/blend.h"

bool AllegroBlending = false;

void DrawAlphaSprite(BITMAP* target, BITMAP* picture, int x, int y) {
  set_alpha_blender();
  draw_trans_sprite(target, picture, x, y);
}

void DrawDarkenedSprite(BITMAP* target, const RLE_SPRITE* picture, int x, int y, int darkness) {
  set_trans_blender(0, 0, 0, 128);
  draw_lit_rle_sprite(target, picture, x, y, darkness);
}
