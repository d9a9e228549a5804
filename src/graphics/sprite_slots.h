// The sprite slots: where everything drawn over the map stands and which picture it shows.
// Kept here, under the drawing, because the light follows a slot as the figures do; the
// table's order and allocation live in world/sprites.h.
#pragma once

#include <allegro.h>
#include <cstdint>

constexpr int MAX_SPRITES = 250;
// A slot whose Y holds this is free.
constexpr int32_t SPRITE_UNUSED = -129;

struct TSpriteSlot {
  int32_t X;        // world x of the owner's 64 x 64 footprint, top-left corner
  int32_t Y;        // world y of that corner, or SPRITE_UNUSED
  int32_t OffsetX;  // from the position to the drawn picture's top-left corner
  int32_t OffsetY;
  RLE_SPRITE* Picture;  // borrowed from a picture list; none: not drawn
};

extern TSpriteSlot SpriteSlots[MAX_SPRITES];
// True for an index into SpriteSlots. Every slot number an actor holds is asked first: -1 is
// what a full table hands out.
constexpr bool IsSpriteSlot(int32_t slot) { return slot >= 0 && slot < MAX_SPRITES; }
