// Player input from the keyboard, keys taken from the configuration.
#include "actors/usrInput.h"

#include <allegro.h>
#include <stdexcept>
#include <string>

namespace {

struct TKeyDefaults {
  int32_t Up, Right, Down, Left, Attack;
};
const TKeyDefaults Defaults[2] = {
    {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T},
    {KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_7_PAD},
};

// What a configured value that names no key leaves: a key that is never held.
constexpr int32_t NO_KEY = 0;

bool Held(int32_t code) { return code > NO_KEY && code < KEY_MAX && key[code] != 0; }

// A key code is written in plain decimal digits and lies within Allegro's key array. Allegro's
// own number reading would take "027" as octal and "0x17" as hexadecimal, cut "12abc" to 12 and
// wrap 4294967319 round to 23: each of those would quietly bind some other key.
int32_t ConfiguredKey(const std::string& section, const char* name, int32_t fallback) {
  const char* text = get_config_string(section.c_str(), name, nullptr);
  if (!text || !*text) return fallback;
  int32_t code = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return NO_KEY;
    code = code * 10 + (*c - '0');
    if (code >= KEY_MAX) return NO_KEY;  // also keeps the sum from overflowing
  }
  return code;
}

}  // namespace

TUserInput::TUserInput(int32_t player) {
  if (player != 1 && player != 2) {
    throw std::runtime_error("Wrong player identifier while initializing player input.");
  }
}

TKeyboardInput::TKeyboardInput(int32_t player) : TUserInput(player) {
  const std::string section = "player" + std::to_string(player);
  const TKeyDefaults& d = Defaults[player - 1];
  KeyUp = ConfiguredKey(section, "up", d.Up);
  KeyRight = ConfiguredKey(section, "right", d.Right);
  KeyDown = ConfiguredKey(section, "down", d.Down);
  KeyLeft = ConfiguredKey(section, "left", d.Left);
  Buttons[0] = ConfiguredKey(section, "attack", d.Attack);
}

Direction TKeyboardInput::GetDirection() {
  if (keyboard_needs_poll()) poll_keyboard();
  const bool left = Held(KeyLeft), right = Held(KeyRight);
  if (Held(KeyUp)) return left ? DIR_NW : right ? DIR_NE : DIR_N;
  if (Held(KeyDown)) return left ? DIR_SW : right ? DIR_SE : DIR_S;
  return left ? DIR_W : right ? DIR_E : DIR_NONE;
}

bool TKeyboardInput::IsButtonPressed(int32_t button) {
  if (button < 0 || button >= static_cast<int32_t>(sizeof(Buttons) / sizeof(Buttons[0]))) {
    return false;
  }
  return Held(Buttons[button]);
}
