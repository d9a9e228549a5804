// The keyboard and the pads through Allegro's key and joy arrays.
#include "platform/input.h"

// Code 0 is no key in Allegro, so an unset key never counts as held.
bool KeyHeld(int code) { return code > 0 && code < KEY_MAX && key[code] != 0; }

void LetGoOfEveryKey() {
  for (int code = 0; code < KEY_MAX; ++code) key[code] = 0;
}

void LetGoOfModifiers() {
  for (int code = KEY_MODIFIERS; code < KEY_MAX; ++code) {
    if (code != KEY_SCRLOCK && code != KEY_NUMLOCK && code != KEY_CAPSLOCK) key[code] = 0;
  }
  // The mask keeps the lock flags alone; a leftover KB_ALT_FLAG would keep AltHeld true even with
  // the key array cleared.
  key_shifts &= KB_SCROLOCK_FLAG | KB_NUMLOCK_FLAG | KB_CAPSLOCK_FLAG;
}

bool ModifiersSayAlt() { return (key_shifts & KB_ALT_FLAG) != 0; }

bool AltHeld() { return key[KEY_ALT] || key[KEY_ALTGR] || ModifiersSayAlt(); }

void PollKeys() {
  if (keyboard_needs_poll()) poll_keyboard();
}

// Capped at the size of Allegro's joy array, which keeps PadState's index inside it.
int PadCount() { return num_joysticks < MAX_JOYSTICKS ? num_joysticks : MAX_JOYSTICKS; }

void PollPads() {
  if (num_joysticks > 0) poll_joystick();
}

const JOYSTICK_INFO* PadState(int pad) {
  return pad >= 0 && pad < PadCount() ? &joy[pad] : nullptr;
}
