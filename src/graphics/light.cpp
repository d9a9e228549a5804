// Darkness and light: the mask's alpha bytes carry the darkness of each screen pixel.
#include "graphics/light.h"

#include <stdexcept>

#include "world/sprites.h"

int DarknessColour = 0;
BitmapPtr LightMask;
BitmapPtr LightGradient;
int32_t LightSource = 0;

namespace {
constexpr int MASK_W = 640;
constexpr int MASK_H = 480;
constexpr int GRADIENT_SIZE = 400;
}  // namespace

void InitLight() {
  DarknessColour = makecol(240, 240, 240);
  LightMask.reset(create_bitmap(MASK_W, MASK_H));
  if (!LightMask) throw std::runtime_error("Can't create light mask.");
  clear_bitmap(LightMask.get());
  LightGradient = MakeLightGradient(GRADIENT_SIZE);
}

BitmapPtr MakeLightGradient(int size) {
  BitmapPtr gradient(create_bitmap(size, size));
  if (!gradient) throw std::runtime_error("Can't create light gradient.");
  clear_to_color(gradient.get(), DarknessColour);
  const int half = size / 2;
  for (int i = 1; i <= half; ++i) {
    const int grey = 240 - (i * 240) / half;
    circlefill(gradient.get(), half, half, half - i, makecol(grey, grey, grey));
  }
  return gradient;
}

void SetLightSource(int32_t slot) { LightSource = slot; }

void DrawLight(BITMAP* target, int camX, int camY) {
  // In this mode a 32-bit draw writes the drawn grey level into the alpha byte only.
  set_write_alpha_blender();
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  rectfill(LightMask.get(), 0, 0, MASK_W, MASK_H, DarknessColour);
  if (LightSource >= 0 && LightSource < MAX_SPRITES) {
    const TSpriteSlot& light = SpriteSlots[LightSource];
    draw_trans_sprite(LightMask.get(), LightGradient.get(), light.X - camX - 168,
                      light.Y - camY - 200);
  }
  drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
  set_alpha_blender();
  draw_trans_sprite(target, LightMask.get(), 0, 0);
  // Black is the colour the lit sprites are blended towards by their light level.
  set_trans_blender(0, 0, 0, 128);
}

void FreeLight() {
  LightMask.reset();
  LightGradient.reset();
}
