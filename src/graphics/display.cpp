// Display: the 640 x 480 mode, the back buffer every frame is composed in, flips and fades.
#include "graphics/display.h"

#include <stdexcept>

#include "main/config.h"
#include "main/signals.h"

BitmapPtr BackBuffer;

namespace {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int COMPOSE_DEPTH = 32;

void ShowBackBuffer() {
  vsync();
  blit(BackBuffer.get(), screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// The screen takes the desktop's depth, so that Allegro has nothing to convert on the way to
// the window; a palette desktop (or one Allegro cannot read) gets a 32-bit mode instead, which
// Allegro converts for the window.
int ChooseScreenDepth() {
  const int depth = desktop_color_depth();
  return depth > 8 ? depth : 32;
}

}  // namespace

void (*PresentFrame)() = ShowBackBuffer;

void InitGraphics() {
  set_color_depth(ChooseScreenDepth());
  const int card = Fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
  if (set_gfx_mode(card, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
    throw std::runtime_error("Can't set graphic mode!");
  }
  // Whatever the screen's depth, every bitmap made or loaded from here on, the back buffer
  // first, is 32-bit: the darkness lives in each pixel's alpha byte. Blitting the back buffer
  // to the screen converts it.
  set_color_depth(COMPOSE_DEPTH);
  BackBuffer.reset();
  BackBuffer.reset(create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT));
  if (!BackBuffer) throw std::runtime_error("Can't create back buffer");
  clear_to_color(BackBuffer.get(), 0);
  set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
}

void Flip() { PresentFrame(); }

void FadeIn(BITMAP* bitmap, int step) {
  const int w = bitmap->w;
  const int h = bitmap->h;
  BitmapPtr saved(create_bitmap(w, h));
  if (!saved) return;
  if (step < 1) step = 1;
  if (step > 255) step = 255;  // one frame at alpha 0 either way; keeps the sum from overflowing
  const int x = (BackBuffer->w - w) / 2;
  const int y = (BackBuffer->h - h) / 2;
  blit(BackBuffer.get(), saved.get(), x, y, 0, 0, w, h);

  // Each frame blends over the background saved at the start, never over the last blend.
  for (int alpha = 0; alpha < 255; alpha += step) {
    if (QuitRequested()) return;  // the program is ending: no point in finishing the fade
    set_trans_blender(0, 0, 0, 0);
    blit(saved.get(), BackBuffer.get(), 0, 0, x, y, w, h);
    set_trans_blender(0, 0, 0, alpha);
    draw_trans_sprite(BackBuffer.get(), bitmap, x, y);
    PresentFrame();
  }
  set_trans_blender(0, 0, 0, 0);
  blit(bitmap, BackBuffer.get(), 0, 0, x, y, w, h);
  PresentFrame();
}

void FadeOut(int step) {
  BitmapPtr black(create_bitmap(BackBuffer->w, BackBuffer->h));
  if (!black) return;
  clear_bitmap(black.get());
  FadeIn(black.get(), step);
}

void CloseGraphics() {
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  BackBuffer.reset();
}
