// Darkness and light: the mask's alpha bytes carry the darkness of each screen pixel.
#include "graphics/light.h"

#include <stdexcept>

#include "graphics/blend.h"
#include "graphics/sprite_slots.h"

int DarknessColour = 0;
BitmapPtr LightMask;
BitmapPtr LightGradient;
int32_t LightSource = 0;

namespace {

constexpr int MASK_W = 640;
constexpr int MASK_H = 480;
// The darkness lives in the alpha bytes, so the light's bitmaps are 32-bit at any depth.
constexpr int LIGHT_DEPTH = 32;

// The mask's colour bytes are black for good, so writing grey levels into its alpha bytes
// through the write-alpha blender gives the same pixels as a plain fill and a plain copy of a
// gradient that already holds its grey levels as alpha over black. Both are made once, with the
// blender itself, and the two translucent passes of every frame become memory copies.
BitmapPtr AlphaGradient;
const BITMAP* AlphaGradientSource = nullptr;
int AlphaDarknessSource = 0;
int DarkMaskPixel = 0;

// The mask as last built. The camera follows the light's bearer, so the light keeps its place
// on the screen and most frames find the mask already made.
struct TBuiltMask {
  const BITMAP* Mask;
  bool Lit;
  int X, Y;
  bool operator==(const TBuiltMask& o) const {
    return Mask == o.Mask && Lit == o.Lit && X == o.X && Y == o.Y;
  }
};
TBuiltMask Built{};

// What the write-alpha blender makes of `picture` drawn over black.
BitmapPtr WriteAlphaOverBlack(BITMAP* picture) {
  BitmapPtr result(create_bitmap_ex(LIGHT_DEPTH, picture->w, picture->h));
  if (!result) throw std::runtime_error("Can't create light gradient.");
  clear_bitmap(result.get());
  set_write_alpha_blender();
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  draw_trans_sprite(result.get(), picture, 0, 0);
  drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
  return result;
}

void PrepareAlphaCopies() {
  if (AlphaGradient && AlphaGradientSource == LightGradient.get() &&
      AlphaDarknessSource == DarknessColour) {
    return;
  }
  BitmapPtr dark(create_bitmap_ex(LIGHT_DEPTH, 1, 1));
  if (!dark) throw std::runtime_error("Can't create light mask.");
  clear_to_color(dark.get(), DarknessColour);
  DarkMaskPixel = getpixel(WriteAlphaOverBlack(dark.get()).get(), 0, 0);
  AlphaGradient = WriteAlphaOverBlack(LightGradient.get());
  Built = {};
  AlphaGradientSource = LightGradient.get();
  AlphaDarknessSource = DarknessColour;
}

}  // namespace

void InitLight() {
  DarknessColour = makecol32(240, 240, 240);
  LightMask.reset(create_bitmap_ex(LIGHT_DEPTH, MASK_W, MASK_H));
  if (!LightMask) throw std::runtime_error("Can't create light mask.");
  clear_bitmap(LightMask.get());
  Built = {};
  LightGradient = MakeLightGradient(2 * LIGHT_RADIUS);
  PrepareAlphaCopies();
}

BitmapPtr MakeLightGradient(int size) {
  BitmapPtr gradient(create_bitmap_ex(LIGHT_DEPTH, size, size));
  if (!gradient) throw std::runtime_error("Can't create light gradient.");
  clear_to_color(gradient.get(), DarknessColour);
  const int half = size / 2;
  for (int i = 1; i <= half; ++i) {
    const int grey = 240 - (i * 240) / half;
    circlefill(gradient.get(), half, half, half - i, makecol32(grey, grey, grey));
  }
  return gradient;
}

void SetLightSource(int32_t slot) { LightSource = slot; }

void DrawLight(BITMAP* target, int camX, int camY) {
  if (!LightMask || !LightGradient) return;
  // The gradient's centre sits on the light's centre.
  const bool lit = IsSpriteSlot(LightSource);
  int x = 0, y = 0;
  if (lit) {
    x = SpriteSlots[LightSource].X - camX + LIGHT_CENTRE_X - LIGHT_RADIUS;
    y = SpriteSlots[LightSource].Y - camY + LIGHT_CENTRE_Y - LIGHT_RADIUS;
  }
  PrepareAlphaCopies();
  drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
  const TBuiltMask wanted{LightMask.get(), lit, x, y};
  if (!(Built == wanted)) {
    clear_to_color(LightMask.get(), DarkMaskPixel);
    if (lit) {
      blit(AlphaGradient.get(), LightMask.get(), 0, 0, x, y, AlphaGradient->w, AlphaGradient->h);
    }
    Built = wanted;
  }
  drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
  DrawAlphaSprite(target, LightMask.get(), 0, 0);
  // Black is the colour the lit sprites are blended towards by their light level.
  set_trans_blender(0, 0, 0, 128);
}

void FreeLight() {
  LightMask.reset();
  LightGradient.reset();
  AlphaGradient.reset();
  AlphaGradientSource = nullptr;
  Built = {};
}
