// The knight's portrait for the icons, drawn from his figure at the size it is shown.
#pragma once

#include <vector>

struct TPortraitPixel {
  float R = 0, G = 0, B = 0;  // 0..255, not premultiplied
  float A = 0;                // 0..1, the share of the pixel the figure covers
};

// The knight standing, facing the viewer: head and shoulders, a 64-pixel square of his frame
// (the footprint's columns, from just above the helmet) painted at size x size, each pixel the
// average of 2 x 2 painted ones so the edges are smooth. Rows top to bottom. Called by
// makeicons for every icon size and by the art tests.
std::vector<TPortraitPixel> DrawKnightPortrait(int size);
