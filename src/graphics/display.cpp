// Display: the mode and the scale, the back buffer every frame is composed in, flips and fades.
#include "graphics/display.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "graphics/scale.h"
#include "main/config.h"
#include "main/settings.h"
#include "main/signals.h"
#include "platform/desktop_window.h"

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
// Read on Allegro's thread, when the focus goes.
std::atomic<TClock::rep> ResizedAt{0};
void NoteResized() { ResizedAt = TClock::now().time_since_epoch().count(); }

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

bool FollowWindowSize();

void ShowBackBuffer() {
  WaitForFrameDue();
  FollowWindowSize();
  PresentAtOnce();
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

// Full screen at the desktop's size is, unless the configuration asks for Allegro's exclusive
// mode, a window that the window manager is asked to show full screen: nothing is grabbed, so
// Alt+Tab and the desktop's keys go on working, and the window keeps its class and icons.
int SetAllegroMode(bool fullscreen, int w, int h) {
  int desktopW = 0, desktopH = 0;
  DesktopSize(desktopW, desktopH);
  const bool onDesktop = fullscreen && FullscreenMode == TFullscreenMode::Desktop &&
                         w == desktopW && h == desktopH;
  const bool exclusive = fullscreen && !onDesktop;
  if (set_gfx_mode(exclusive ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED, w, h, 0, 0) !=
      0) {
    return -1;
  }
  if (system_driver && system_driver->id == SYSTEM_XWINDOWS) {
    DressWindow(exclusive ? TWindowDress::IconsOnly
                          : onDesktop ? TWindowDress::Fullscreen : TWindowDress::Framed,
                w, h, PICTURE_W, PICTURE_H);
  }
  return 0;
}

// Said once a run, however often the window comes back.
void TellScaleFit(int asked, int desktopW, int desktopH) {
  static bool told = false;
  const int used = WindowScale(asked, desktopW, desktopH);
  if (told || used == asked || asked < 1) return;
  told = true;
  std::cerr << "scale " << asked << " does not fit a " << desktopW << "x" << desktopH
            << " desktop; using " << used << std::endl;
}

// Tries the modes of one kind in order; true once one is set.
bool OpenDisplay(bool fullscreen) {
  int desktopW = 0, desktopH = 0;
  DesktopSize(desktopW, desktopH);
  const int depth = ChooseScreenDepth();
  if (!fullscreen) TellScaleFit(Scale, desktopW, desktopH);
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

// A framed window the player resized: the mode takes its size, and the picture the largest
// whole-number scale that fits, centred on black. True when the mode changed.
bool FollowWindowSize() {
  int w = 0, h = 0;
  if (Fullscreen || !screen || !TakeWindowResize(w, h)) return false;
  w = std::max(w, PICTURE_W);
  h = std::max(h, PICTURE_H);
  if (w == SCREEN_W && h == SCREEN_H) return false;
  // Before and after: the focus goes while the mode is set, and comes back after it.
  NoteResized();
  set_color_depth(ChooseScreenDepth());
  const bool set = SetScreenMode(false, w, h) == 0;
  set_color_depth(COMPOSE_DEPTH);
  NoteResized();
  if (set) {
    ShownScale = FittingScale(w, h, PICTURE_W, PICTURE_H);
    Shown.Forget();
  } else if (!OpenDisplay(false)) {
    throw std::runtime_error("Can't set graphic mode!");
  }
  return true;
}

}  // namespace

void KeepWindowFitted() {
  if (FollowWindowSize() && BackBuffer) Shown.Present(screen, BackBuffer.get(), ShownScale);
}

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
  const int n = WindowScale(scale, desktopW, desktopH);
  choices.push_back({false, PICTURE_W * n, PICTURE_H * n, n});
  if (n > 1) choices.push_back({false, PICTURE_W, PICTURE_H, 1});
  return choices;
}

int WindowScale(int scale, int desktopW, int desktopH) {
  const int asked = scale >= 1 ? scale : 1;
  if (desktopW <= 0 || desktopH <= 0) return asked;
  // Within 90 % of the desktop both ways, leaving room for the desktop's panels and frames.
  const int fitting = FittingScale(desktopW * 9 / 10, desktopH * 9 / 10, PICTURE_W, PICTURE_H);
  return scale == SCALE_AUTO ? fitting : std::min(asked, fitting);
}

int DisplayScale() { return ShownScale; }

bool WindowResizedWithin(std::chrono::nanoseconds span) {
  const TClock::rep at = ResizedAt.load();
  return at != 0 && TClock::now() - TClock::time_point(TClock::duration(at)) < span;
}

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
  CloseDesktopConnection();
  BackBuffer.reset();
  Shown = TShownPicture();
  ShownScale = 1;
}
