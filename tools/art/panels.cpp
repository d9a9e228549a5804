// The status-panel pictures: a heart, drawn empty (a dark glass in a light rim) and full (glowing
// red). Both share one light outline, so the full one can be laid over the empty one from any
// row down, and the heart shows against the dark floor however hurt the hero is. The outline's
// metal tells whose heart it is.
#include "art/panels.h"

#include <algorithm>
#include <cmath>

namespace {

// Inside the heart when negative; the heart spans rows 1..25 with its outline.
float HeartField(float px, float py) {
  const float x = (px - 15.5f) / 13.0f;
  const float y = (14.6f - py) / 10.9f;
  const float a = x * x + y * y - 1.0f;
  return a * a * a - x * x * y * y * y;
}

bool Inside(int x, int y) { return HeartField(x + 0.5f, y + 0.5f) <= 0.0f; }

struct TMetal {
  int Outline[3];  // light, so the heart shows against the dark floor
  int Rim[3];      // the empty glass's rim, lit enough to read as a container
};

const TMetal& MetalOf(THeartRim rim) {
  static const TMetal STEEL = {{204, 212, 224}, {116, 124, 140}};
  static const TMetal BRONZE = {{232, 194, 128}, {154, 112, 66}};
  return rim == THeartRim::Bronze ? BRONZE : STEEL;
}

}  // namespace

BitmapPtr DrawPanel(bool full, THeartRim rim) {
  const TMetal& metal = MetalOf(rim);
  BitmapPtr panel(create_bitmap(PANEL_WIDTH, PANEL_HEIGHT));
  clear_to_color(panel.get(), bitmap_mask_color(panel.get()));
  int top = PANEL_HEIGHT, bottom = 0;
  for (int y = 0; y < PANEL_HEIGHT; ++y)
    for (int x = 0; x < PANEL_WIDTH; ++x)
      if (Inside(x, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  for (int y = 0; y < PANEL_HEIGHT; ++y) {
    for (int x = 0; x < PANEL_WIDTH; ++x) {
      if (!Inside(x, y)) continue;
      const bool edge =
          !Inside(x - 1, y) || !Inside(x + 1, y) || !Inside(x, y - 1) || !Inside(x, y + 1);
      // The outline and the bottom rows are shared, so an empty heart stays empty at 0.
      if (edge || y >= bottom - 1) {
        putpixel(panel.get(), x, y, makecol(metal.Outline[0], metal.Outline[1], metal.Outline[2]));
        continue;
      }
      // Just inside the outline the empty glass shows its rim, so it reads as a container.
      bool nearEdge = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) nearEdge = nearEdge || !Inside(x + dx, y + dy);
      if (nearEdge && !full) {
        putpixel(panel.get(), x, y, makecol(metal.Rim[0], metal.Rim[1], metal.Rim[2]));
        continue;
      }
      const float t = static_cast<float>(y - top) / std::max(1, bottom - top);
      const float dx = x - 9.5f, dy = y - 8.0f;
      const float glint = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 4.5f);
      float r, g, b;
      if (full) {
        r = 235 - 95 * t;
        g = 38 - 20 * t;
        b = 44 - 20 * t;
      } else {
        r = 62 - 22 * t;
        g = 48 - 18 * t;
        b = 54 - 18 * t;
      }
      const float lift = full ? 200 * glint * glint : 70 * glint * glint;
      r = std::min(255.0f, r + lift);
      g = std::min(255.0f, g + lift);
      b = std::min(255.0f, b + lift);
      putpixel(panel.get(), x, y,
               makecol(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)));
    }
  }
  return panel;
}
