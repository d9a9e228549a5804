// The character sprite sheets, drawn in code.
#pragma once

#include "graphics/allegro_ptr.h"

enum class TFigure { Knight, TorchBearer, Skeleton, Zombie };

constexpr int FRAME_SIZE = 256;

// A 2048 x 2048 sheet: rows facing W, NW, N, NE, E, SE, S, SW; columns standing, walk 2..4,
// strike, block, hurt, dead. Background in the mask colour, current colour depth (32 bits).
// Deterministic: the same figure always gives the same pixels.
BitmapPtr DrawCharacterSheet(TFigure figure);
