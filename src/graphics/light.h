// Darkness and light: a per-frame mask, dark everywhere but around the light-bearer.
#pragma once

#include <cstdint>

#include "graphics/allegro_ptr.h"

// How far the light reaches from its centre, in pixels: full darkness from there on.
constexpr int LIGHT_RADIUS = 200;
// The light's centre, from its bearer's footprint's top-left corner: the middle of its top edge.
constexpr int LIGHT_CENTRE_X = 32;
constexpr int LIGHT_CENTRE_Y = 0;

// makecol32(240, 240, 240); its grey level is the darkest alpha.
extern int DarknessColour;
// Screen-sized and 32-bit, whatever the current depth; its alpha bytes hold this frame's
// darkness (0 lit .. 240 dark). Read by DrawSprites. Only DrawLight writes it, and it rebuilds
// it only when the light has moved.
extern BitmapPtr LightMask;
// 2 LIGHT_RADIUS square, 32-bit: the grey radial gradient stamped into the mask around the light.
extern BitmapPtr LightGradient;
// Sprite slot that carries the light.
extern int32_t LightSource;

// Called once by start-up after the data is loaded.
void InitLight();
// A new 32-bit size x size gradient: black at the centre, 240 grey beyond radius size/2 - 1.
BitmapPtr MakeLightGradient(int size);
// Called by the torch-bearer's PlaceAt with its own slot.
void SetLightSource(int32_t slot);
// Called once per frame by the game loop after DrawMap, before DrawSprites, with the same camera.
// Leaves the trans blender (0, 0, 0, 128) set for the lit sprites.
void DrawLight(BITMAP* target, int camX, int camY);
// Called once by shutdown.
void FreeLight();
