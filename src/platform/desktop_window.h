// The game window as the desktop sees it: its icons for docks and task switchers, and full
// screen as a borderless window the window manager shows over everything (EWMH).
#pragma once

// The window's icons as _NET_WM_ICON holds them (each size's width, height and 0xAARRGGBB
// pixels), or null for none; set by main before RunProgram.
extern const unsigned long* WindowIconArgb;
extern int WindowIconArgbLength;

// Gives the window Allegro is about to make its class (`name`, `group`) and, unless null, its
// icon as XPM data. Both are read when Allegro makes the window, which it does while it is
// installed: called by start-up before install_allegro.
void NameAllegroWindow(const char* name, const char* group, const char** icon);

// How the window is to show: framed, as an ordinary window; borderless and full screen; or in
// Allegro's exclusive full screen, where it only carries the icons.
enum class TWindowDress { Framed, Fullscreen, IconsOnly };
// Called by the display after each mode it sets on an X display, with the size of the mode and
// the smallest the window may take: finds Allegro's window, gives it the icons, and dresses it
// as asked (the window manager is asked through EWMH to show it full screen; a framed window may
// be resized from minW x minH up). A window that cannot be found is left as Allegro made it.
void DressWindow(TWindowDress dress, int width, int height, int minW, int minH);
// Called by the display before each frame and while a screen waits for a key: true once the
// player has resized the framed window to another size than its mode's and the size has stood
// still for a moment; `width` x `height` is then that size.
bool TakeWindowResize(int& width, int& height);
// Called by CloseGraphics: closes the connection DressWindow opened.
void CloseDesktopConnection();
