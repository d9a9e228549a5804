// Display: the mode and the scale, the back buffer every frame is composed in, flips and fades.
#include "graphics/display.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "graphics/scale.h"
#include "main/config.h"
#include "main/settings.h"
#include "main/signals.h"

BitmapPtr BackBuffer;

namespace {

constexpr int COMPOSE_DEPTH = 32;

using TClock = std::chrono::steady_clock;
constexpr auto FRAME_TIME = std::chrono::nanoseconds(1000000000 / FRAME_RATE);

int ShownScale = 1;
// Nothing but the presentation draws on the screen, so the screen keeps what it was given:
// the black around the picture is drawn once after each mode change, and each frame writes
// only what changed.
TShownPicture Shown;
TClock::time_point NextFrame;

// One sleep until the frame is due. Allegro's vsync() has no retrace to wait for under X and
// polls its 70 Hz counter every millisecond instead. A frame that comes late is shown at once;
// the one after it keeps the old rhythm unless it fell a whole frame behind.
void WaitForFrameDue() {
  const TClock::time_point now = TClock::now();
  if (now < NextFrame) {
    std::this_thread::sleep_until(NextFrame);
    NextFrame += FRAME_TIME;
  } else {
    NextFrame = now - NextFrame < FRAME_TIME ? NextFrame + FRAME_TIME : now + FRAME_TIME;
  }
}

void ShowBackBuffer() {
  WaitForFrameDue();
  PresentAtOnce();
}

int SetAllegroMode(bool fullscreen, int w, int h) {
  return set_gfx_mode(fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED, w, h, 0, 0);
}

// The screen takes the desktop's depth, so that Allegro has nothing to convert on the way to
// the window; a palette desktop (or one Allegro cannot read) gets a 32-bit mode instead, which
// Allegro converts for the window.
int ChooseScreenDepth() {
  const int depth = desktop_color_depth();
  return depth > 8 ? depth : 32;
}

void DesktopSize(int& w, int& h) {
  w = h = 0;
  if (get_desktop_resolution(&w, &h) != 0 || w <= 0 || h <= 0) w = h = 0;
}

// Tries the modes of one kind in order; true once one is set.
bool OpenDisplay(bool fullscreen) {
  int desktopW = 0, desktopH = 0;
  DesktopSize(desktopW, desktopH);
  const int depth = ChooseScreenDepth();
  for (const TModeChoice& choice : ModeChoices(fullscreen, Scale, desktopW, desktopH)) {
    set_color_depth(depth);
    const bool set = SetScreenMode(choice.Fullscreen, choice.Width, choice.Height) == 0;
    // Whatever the screen's depth, every bitmap made or loaded from here on is 32-bit: the
    // darkness lives in each pixel's alpha byte. The presentation converts.
    set_color_depth(COMPOSE_DEPTH);
    if (set) {
      Fullscreen = choice.Fullscreen;
      ShownScale = choice.Scale;
      Shown.Forget();
      return true;
    }
  }
  return false;
}

}  // namespace

void (*PresentFrame)() = ShowBackBuffer;
int (*SetScreenMode)(bool fullscreen, int w, int h) = SetAllegroMode;

void PresentAtOnce() {
  if (!screen || !BackBuffer) return;
  Shown.Present(screen, BackBuffer.get(), ShownScale);
}

std::vector<TModeChoice> ModeChoices(bool fullscreen, int scale, int desktopW, int desktopH) {
  std::vector<TModeChoice> choices;
  if (fullscreen) {
    // The desktop's own size, so the monitor's mode never changes; a desktop smaller than the
    // picture gets the old 640 x 480 mode instead.
    if (desktopW >= PICTURE_W && desktopH >= PICTURE_H) {
      int n = FittingScale(desktopW, desktopH, PICTURE_W, PICTURE_H);
      if (scale >= 1) n = std::min(n, scale);
      choices.push_back({true, desktopW, desktopH, n});
    }
    if (desktopW != PICTURE_W || desktopH != PICTURE_H)
      choices.push_back({true, PICTURE_W, PICTURE_H, 1});
  }
  int n = scale >= 1 ? scale : 1;
  if (scale == SCALE_AUTO && desktopW > 0 && desktopH > 0) {
    // Within 90 % of the desktop both ways, leaving room for the desktop's panels and frames.
    n = FittingScale(desktopW * 9 / 10, desktopH * 9 / 10, PICTURE_W, PICTURE_H);
  }
  choices.push_back({false, PICTURE_W * n, PICTURE_H * n, n});
  if (n > 1) choices.push_back({false, PICTURE_W, PICTURE_H, 1});
  return choices;
}

int DisplayScale() { return ShownScale; }

void InitGraphics() {
  if (!OpenDisplay(Fullscreen)) throw std::runtime_error("Can't set graphic mode!");
  BackBuffer.reset();
  BackBuffer.reset(create_bitmap(PICTURE_W, PICTURE_H));
  if (!BackBuffer) throw std::runtime_error("Can't create back buffer");
  clear_to_color(BackBuffer.get(), 0);
  set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
}

void SwitchDisplay() {
  const bool wanted = !Fullscreen;
  if (!OpenDisplay(wanted) && !OpenDisplay(!wanted)) {
    throw std::runtime_error("Can't set graphic mode!");
  }
  // The new screen starts black: the picture goes back on it at once, not a frame later.
  NextFrame = TClock::time_point();
  PresentFrame();
  // The next start opens as the player left it; a file that can't be written changes nothing.
  SaveSetting("graphics", "fullscreen", Fullscreen ? "true" : "false");
}

void ReopenDisplay() {
  if (!OpenDisplay(Fullscreen) && !OpenDisplay(!Fullscreen)) {
    throw std::runtime_error("Can't set graphic mode!");
  }
  NextFrame = TClock::time_point();
  PresentFrame();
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
  Shown = TShownPicture();
  ShownScale = 1;
}
