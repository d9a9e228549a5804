// The keyboard and the pads as Allegro reports them: the one place that reads its key and joy
// arrays, so the rest of the game asks for a key or a pad and never for Allegro's tables.
#pragma once

#include <allegro.h>

// True while the key of Allegro's code `code` is held; false for a code outside Allegro's key
// array. Asked by the input devices and the game loop once per logic step.
bool KeyHeld(int code);
// Every key counts as let go: the releases of keys held when the focus went never come. Called
// by the game loop and the playback when the focus is lost.
void LetGoOfEveryKey();
// The modifier keys (Shift, Ctrl, Alt, AltGr, the Windows and menu keys) count as let go, in
// Allegro's key array and in its modifier state; the lock keys stay as they are. Called when the
// window gets the keyboard focus back: a modifier let go while another window, or the window
// manager's grab for a move or a resize, had the keyboard never reports its release.
void LetGoOfModifiers();
// True while either Alt key is held, or the keyboard driver says Alt is down.
bool AltHeld();
// True when the keyboard driver's modifier state says Alt is down: what a callback on Allegro's
// input thread can trust for the key it is handed.
bool ModifiersSayAlt();
// Reads the keyboard, where its driver has to be asked. Called by the keyboard devices.
void PollKeys();
// How many pads Allegro found when its joystick driver was installed.
int PadCount();
// Reads every pad afresh. Called by the pad devices and the screens that watch the pads.
void PollPads();
// Pad `pad`'s state as last read, or null for a pad Allegro did not find.
const JOYSTICK_INFO* PadState(int pad);
