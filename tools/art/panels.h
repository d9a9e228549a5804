// The status-panel pictures: a health gauge, empty and full, in each hero's own metal.
#pragma once

#include "graphics/allegro_ptr.h"

constexpr int PANEL_WIDTH = 31;
constexpr int PANEL_HEIGHT = 27;

// The metal of a heart's outline and rim, so the two heroes' panels tell apart at a glance.
enum class THeartRim { Steel, Bronze };

// A 31 x 27 bitmap in the current colour depth: the knight's heart is steel, the torch-bearer's
// bronze.
BitmapPtr DrawPanel(bool full, THeartRim rim = THeartRim::Steel);
