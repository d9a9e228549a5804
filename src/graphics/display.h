// Display: the 640 x 480 mode, the back buffer every frame is composed in, flips and fades.
#pragma once

#include "graphics/allegro_ptr.h"

// The off-screen picture of the next frame; always 32-bit, whatever the screen's depth.
extern BitmapPtr BackBuffer;

// Called once by start-up: sets the mode (Fullscreen chooses) in the desktop's depth, then
// makes 32 bits the depth of every bitmap created or loaded afterwards, and creates BackBuffer.
// Throws "Can't set graphic mode!" or "Can't create back buffer".
void InitGraphics();
// Called once per frame by the game loop: waits for the retrace and shows BackBuffer.
void Flip();
// What Flip and every fade frame do to show BackBuffer (retrace, then a full blit to the
// screen). Tests point it elsewhere to watch the frames without a display.
extern void (*PresentFrame)();
// Blends `bitmap` in over the centre of BackBuffer, showing every step; `step` is opacity per frame.
// Stops where it is when a signal asks the program to end.
void FadeIn(BITMAP* bitmap, int step);
// Darkens BackBuffer, and with it the screen, to black.
void FadeOut(int step);
// Called once by shutdown: back to text mode, BackBuffer destroyed.
void CloseGraphics();
