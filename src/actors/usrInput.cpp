// Player input: the keyboard, the pad and the two together, settings taken from the configuration.
#include "actors/usrInput.h"

#include <allegro.h>
#include <stdexcept>
#include <string>
#include <utility>

#include "actors/keynames.h"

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

bool IsDecimal(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// A plain decimal number below `limit`, or `bad`. Allegro's own number reading would take
// "027" as octal and "0x17" as hexadecimal, cut "12abc" to 12 and wrap 4294967319 round to 23:
// each of those would quietly bind some other key or button.
int32_t Decimal(const char* text, int32_t limit, int32_t bad) {
  if (!IsDecimal(text)) return bad;
  int32_t value = 0;
  for (const char* c = text; *c; ++c) {
    value = value * 10 + (*c - '0');
    if (value >= limit) return bad;  // also keeps the sum from overflowing
  }
  return value;
}

// A key code within Allegro's key array, or a key's name.
int32_t ConfiguredKey(const std::string& section, const char* name, int32_t fallback) {
  const char* text = get_config_string(section.c_str(), name, nullptr);
  if (!text || !*text) return fallback;
  if (IsDecimal(text)) return Decimal(text, KEY_MAX, NO_KEY);
  return KeyByName(text);
}

// Allegro's joystick state has room for this many buttons; a pad has at most that many.
constexpr int32_t MAX_PAD_BUTTONS = MAX_JOYSTICK_BUTTONS;
constexpr int32_t NO_BUTTON = -1;
constexpr char PAD_SECTION[] = "gamepad";

int32_t ConfiguredNumber(const char* name, int32_t limit, int32_t fallback, int32_t bad) {
  const char* text = get_config_string(PAD_SECTION, name, nullptr);
  if (!text || !*text) return fallback;
  return Decimal(text, limit, bad);
}

// An axis resting more than this far off the centre is a trigger, not a d-pad's.
constexpr int32_t RESTING_SLACK = 32;

bool Rests(const JOYSTICK_STICK_INFO& stick) {
  for (int a = 0; a < stick.num_axis && a < MAX_JOYSTICK_AXIS; ++a) {
    const int32_t pos = stick.axis[a].pos;
    if (pos > RESTING_SLACK || pos < -RESTING_SLACK) return false;
  }
  return true;
}

Direction DirectionOf(const JOYSTICK_STICK_INFO& stick, int32_t deadZone) {
  if (stick.num_axis < 1) return DIR_NONE;
  const int32_t x = stick.axis[0].pos;
  const int32_t y = stick.num_axis > 1 ? stick.axis[1].pos : 0;
  return StickDirection(x, y, deadZone);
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

Direction StickDirection(int32_t x, int32_t y, int32_t deadZonePercent) {
  // Squares compared in 64 bits: 128 * 100 squared is past what 32 bits hold when doubled.
  const int64_t dx = x, dy = y, dead = static_cast<int64_t>(deadZonePercent) * 128;
  if ((x == 0 && y == 0) || (dx * dx + dy * dy) * 10000 < dead * dead) return DIR_NONE;
  // tan 22.5 degrees is 5741 / 13860 to the eighth digit: below it an axis has the stick alone.
  const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const bool horizontal = ax > 0 && ay * 13860 < ax * 5741;
  const bool vertical = ay > 0 && ax * 13860 < ay * 5741;
  if (horizontal) return x < 0 ? DIR_W : DIR_E;
  if (vertical) return y < 0 ? DIR_N : DIR_S;
  if (y < 0) return x < 0 ? DIR_NW : DIR_NE;
  return x < 0 ? DIR_SW : DIR_SE;
}

TPlayerCommand ReadCommand(TUserInput& device) {
  TPlayerCommand command;
  command.Walk = device.GetDirection();
  command.Attack = device.IsButtonPressed(BUTTON_ATTACK);
  return command;
}

int32_t FirstPadOwner() {
  const int32_t owner = ConfiguredNumber("player", MAX_PLAYERS + 1, 1, 1);
  return owner == 2 ? 2 : 1;
}

TJoystickInput::TJoystickInput(int32_t player) : TJoystickInput(player, player - 1) {}

TJoystickInput::TJoystickInput(int32_t player, int32_t pad) : TUserInput(player), Pad(pad) {
  Buttons[BUTTON_ATTACK] = ConfiguredNumber("attack", MAX_PAD_BUTTONS, 0, NO_BUTTON);
  Buttons[BUTTON_PAUSE] = ConfiguredNumber("pause", MAX_PAD_BUTTONS, 7, NO_BUTTON);
  // A dead zone of 100 % or more would leave the stick dead for good: the default stands.
  DeadZone = ConfiguredNumber("deadzone", 100, 30, 30);
  if (Present()) {
    // The first reading brings the state the kernel reports when the device is opened.
    poll_joystick();
    const JOYSTICK_INFO& pad = joy[Pad];
    const int32_t last = pad.num_sticks - 1;
    if (last >= 1 && last < MAX_JOYSTICK_STICKS && Rests(pad.stick[last])) DPad = last;
  }
}

bool TJoystickInput::Present() const { return Pad >= 0 && Pad < num_joysticks; }

void TJoystickInput::Poll() {
  if (Present()) poll_joystick();
}

Direction TJoystickInput::GetDirection() {
  Poll();
  if (!Present() || joy[Pad].num_sticks < 1) return DIR_NONE;
  const JOYSTICK_INFO& pad = joy[Pad];
  const Direction stick = DirectionOf(pad.stick[0], DeadZone);
  if (stick != DIR_NONE || DPad < 0 || DPad >= pad.num_sticks) return stick;
  return DirectionOf(pad.stick[DPad], DeadZone);
}

bool TJoystickInput::IsButtonPressed(int32_t button) {
  if (button < 0 || button >= static_cast<int32_t>(sizeof(Buttons) / sizeof(Buttons[0]))) {
    return false;
  }
  const int32_t index = Buttons[button];
  if (!Present() || index < 0 || index >= joy[Pad].num_buttons || index >= MAX_JOYSTICK_BUTTONS) {
    return false;
  }
  return joy[Pad].button[index].b != 0;
}

TCombinedInput::TCombinedInput(int32_t player, TDevice first, TDevice second)
    : TUserInput(player), First(std::move(first)), Second(std::move(second)) {}

Direction TCombinedInput::GetDirection() {
  TUserInput* first = First ? First() : nullptr;
  TUserInput* second = Second ? Second() : nullptr;
  // Both are polled in every tick, whichever wins.
  const Direction a = first ? first->GetDirection() : DIR_NONE;
  const Direction b = second ? second->GetDirection() : DIR_NONE;
  return a != DIR_NONE ? a : b;
}

bool TCombinedInput::IsButtonPressed(int32_t button) {
  TUserInput* first = First ? First() : nullptr;
  TUserInput* second = Second ? Second() : nullptr;
  const bool a = first && first->IsButtonPressed(button);
  const bool b = second && second->IsButtonPressed(button);
  return a || b;
}
