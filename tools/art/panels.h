// The status-panel pictures: a health gauge, empty and full.
#pragma once

#include "graphics/allegro_ptr.h"

constexpr int PANEL_WIDTH = 31;
constexpr int PANEL_HEIGHT = 27;

// A 31 x 27 bitmap in the current colour depth.
BitmapPtr DrawPanel(bool full);
