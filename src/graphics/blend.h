// The frame's two blends, the light over the map and the darkened figures, as plain loops over
// 32-bit pixels that give the same bytes as Allegro's own blender calls.
#pragma once

#include <allegro.h>

// True: both calls below go through Allegro's own blenders. The game leaves it false; the
// tests and benchmarks flip it to compare the two paths. Bitmaps that are not 32-bit memory
// bitmaps always take Allegro's path.
extern bool AllegroBlending;

// The vector instructions the plain loops are built for, narrowest first. The game takes the
// widest its processor runs; the tests step through every one up to that, since a machine runs
// only one of them otherwise. A setting wider than the processor runs counts as the widest.
enum class TPixelLoops { Baseline, Sse41, Avx2 };
extern TPixelLoops PixelLoops;
// The widest this processor runs (Baseline off x86-64).
TPixelLoops WidestPixelLoops();
// The loops the blends and the presentation (scale.h) take: PixelLoops, never wider than the
// processor runs.
TPixelLoops UsedPixelLoops();

// What set_alpha_blender() and draw_trans_sprite(target, picture, x, y) draw: each pixel of
// the 32-bit `picture` laid over `target` by its own alpha byte, the mask colour left out,
// within the target's clip rectangle. Leaves the alpha blender set. Called by DrawLight.
void DrawAlphaSprite(BITMAP* target, BITMAP* picture, int x, int y);

// What set_trans_blender(0, 0, 0, 128) and draw_lit_rle_sprite(target, picture, x, y, darkness)
// draw: the picture blended towards black by `darkness` (0 as it is .. 255 black). Leaves that
// trans blender set. Called by DrawSprites for every figure.
void DrawDarkenedSprite(BITMAP* target, const RLE_SPRITE* picture, int x, int y, int darkness);
