// Display: the mode (full screen at the desktop's size, or a window) and the whole-number scale
// the 640 x 480 picture is shown at, the back buffer every frame is composed in, flips and fades.
#pragma once

#include <vector>

#include "graphics/allegro_ptr.h"

// The game's picture size: every frame, the title, the fades and the error band are made at it.
constexpr int PICTURE_W = 640;
constexpr int PICTURE_H = 480;
// Frames shown a second: the pace Flip and the fades keep.
constexpr int FRAME_RATE = 70;

// The off-screen picture of the next frame; always 32-bit, whatever the screen's depth.
extern BitmapPtr BackBuffer;

// A mode to try: full screen or a window of Width x Height, the picture shown at Scale.
struct TModeChoice {
  bool Fullscreen;
  int Width, Height, Scale;
};
// The modes to try in order for a full-screen display or a window, with the Scale setting
// (config.h) and the desktop's size (0 x 0 when unknown). Full screen: the desktop's own size
// at the largest scale that fits (no larger than a number the setting gives), then 640 x 480,
// then the window's modes. A window: 640 N x 480 N for the setting's N (1 by default; "auto"
// the largest within 90 % of the desktop), then 640 x 480.
std::vector<TModeChoice> ModeChoices(bool fullscreen, int scale, int desktopW, int desktopH);
// How a mode is set: set_gfx_mode with Allegro's autodetected full-screen or windowed driver,
// 0 on success. Tests point it elsewhere to set modes without a display.
extern int (*SetScreenMode)(bool fullscreen, int w, int h);

// Called once by start-up: sets the first mode of ModeChoices that works, in the desktop's
// depth, then makes 32 bits the depth of every bitmap created or loaded afterwards, and creates
// BackBuffer. Throws "Can't set graphic mode!" or "Can't create back buffer".
void InitGraphics();
// Alt+Enter, on the title screen and during play: full screen becomes a window or the other
// way round (Fullscreen follows), and BackBuffer is shown again at once. When no mode of the
// other kind can be set, the current kind is set again; throws "Can't set graphic mode!" when
// that fails too.
// The choice is written to the configuration file ([graphics] fullscreen).
void SwitchDisplay();
// The options screen: the mode set again for Fullscreen and Scale as they are now, at once;
// the other kind when this one can't be set. Throws "Can't set graphic mode!" when neither can.
void ReopenDisplay();
// The scale the picture is shown at (1 before a mode is set).
int DisplayScale();
// Called once per frame by the game loop: waits until the next frame is due and shows BackBuffer.
void Flip();
// What Flip and every fade frame do to show BackBuffer (one sleep until the frame is due, then
// the picture scaled onto the screen). Tests point it elsewhere to watch the frames without a
// display.
extern void (*PresentFrame)();
// Shows BackBuffer at once, with no wait for the frame's time. The timed playback makes it the
// PresentFrame of its frames.
void PresentAtOnce();
// Blends `bitmap` in over the centre of BackBuffer, showing every step; `step` is opacity per frame.
// Stops where it is when a signal asks the program to end.
void FadeIn(BITMAP* bitmap, int step);
// Darkens BackBuffer, and with it the screen, to black.
void FadeOut(int step);
// Called once by shutdown: back to text mode, BackBuffer destroyed.
void CloseGraphics();
