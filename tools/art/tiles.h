// The tile set: 64 tiles of 64 x 64 in an 8 x 8 grid, drawn in code.
#pragma once

#include "graphics/allegro_ptr.h"

// A 512 x 512 bitmap in the current colour depth; tile n sits at ((n mod 8) * 64, (n div 8) * 64).
// Deterministic: the same pixels on every run.
BitmapPtr DrawTileSet();
