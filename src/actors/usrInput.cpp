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

// A configured code outside Allegro's key array names a key that is never held.
bool Held(int32_t code) { return code >= 0 && code < KEY_MAX && key[code] != 0; }

}  // namespace

TUserInput::TUserInput(int32_t player) {
  if (player != 1 && player != 2) {
    throw std::runtime_error("Wrong player identifier while initializing player input.");
  }
}

TKeyboardInput::TKeyboardInput(int32_t player) : TUserInput(player) {
  const std::string section = "player" + std::to_string(player);
  const TKeyDefaults& d = Defaults[player - 1];
  KeyUp = get_config_int(section.c_str(), "up", d.Up);
  KeyRight = get_config_int(section.c_str(), "right", d.Right);
  KeyDown = get_config_int(section.c_str(), "down", d.Down);
  KeyLeft = get_config_int(section.c_str(), "left", d.Left);
  Buttons[0] = get_config_int(section.c_str(), "attack", d.Attack);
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
