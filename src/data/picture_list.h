// Picture lists: a character sheet cut into its 8 x 8 frames.
#pragma once

#include <allegro.h>
#include <array>

#include "graphics/allegro_ptr.h"

// One character type's 8 x 8 frames, cut from a sprite sheet at start-up and shared by all
// characters of the type.
class TCharacterPictureList {
 public:
  // Reads `sheet` only; it may be destroyed afterwards. Throws when it is too small to cut.
  // Called by the loader for each sheet, and by the tests.
  explicit TCharacterPictureList(BITMAP* sheet);

  // Frames[direction][column]: the sheet's rows by facing code, 1 (west) .. 8 (south-west),
  // clockwise as actors/direction.h counts them; row 0 stays empty.
  std::array<std::array<RleSpritePtr, 8>, 9> Frames;
};
