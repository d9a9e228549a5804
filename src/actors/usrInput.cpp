// Player input: the keyboard, the pad and the two together, settings taken from the configuration.
#include "actors/usrInput.h"

#include <allegro.h>
#include <stdexcept>
#include <string>
#include <utility>

#include "actors/keynames.h"
#include "main/settings.h"
#include "platform/input.h"

namespace {

// What a configured value that names no key leaves: a key that is never held.
constexpr int32_t NO_KEY = 0;

bool Held(int32_t code) { return code > NO_KEY && KeyHeld(code); }

constexpr char PAD_SECTION[] = "gamepad";

std::string KeySection(int32_t player) { return "player" + std::to_string(player); }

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

std::string ReservedKeyRole(int32_t code) {
  switch (code) {
    case KEY_ESC: return "the leave key";
    case KEY_F12: return "the picture key";
    case KEY_P:
    case KEY_PAUSE: return "the pause key";
    case KEY_O: return "the options key";
    case KEY_ALT:
    case KEY_ALTGR: return "half of Alt+Enter, the display switch";
    default: return "";
  }
}

std::vector<int32_t> PlayerKeys(int32_t player, std::vector<std::string>* problems) {
  if (player != 1 && player != 2) return std::vector<int32_t>(KEY_ACTIONS, NO_KEY);
  const std::string section = KeySection(player);
  std::vector<int32_t> codes(KEY_ACTIONS);
  std::vector<bool> given(KEY_ACTIONS);
  for (int a = 0; a < KEY_ACTIONS; ++a) {
    const TSetting& s = RequireSetting(section, KEY_ACTION_NAMES[a]);
    codes[a] = SettingValue(s);
    given[a] = SettingGiven(s);
  }
  // A key left to its default keeps it; a configured one gives way, in the table's order.
  for (int a = 0; a < KEY_ACTIONS; ++a) {
    if (!given[a] || codes[a] == NO_KEY) continue;
    const TSetting& s = RequireSetting(section, KEY_ACTION_NAMES[a]);
    const auto takenBy = [&](int32_t code) {
      for (int b = 0; b < KEY_ACTIONS; ++b) {
        if (b != a && (!given[b] || b < a) && codes[b] == code) return b;
      }
      return -1;
    };
    std::string why = ReservedKeyRole(codes[a]);
    if (why.empty()) {
      const int other = takenBy(codes[a]);
      if (other >= 0) {
        why = "player " + std::to_string(player) + "'s " + KEY_ACTION_NAMES[other] + " key too";
      }
    }
    if (why.empty()) continue;
    codes[a] = DefaultValue(s);
    const bool free = takenBy(codes[a]) < 0;
    if (problems) {
      problems->push_back(
          "[" + section + "] " + s.Key + " = " + SettingText(s) + " is " + why +
          (free ? "; using the default " + KeyName(codes[a]) : "; leaving it unbound"));
    }
    if (!free) codes[a] = NO_KEY;
  }
  return codes;
}

std::vector<std::string> KeyProblems() {
  std::vector<std::string> problems;
  for (int32_t player = 1; player <= MAX_PLAYERS; ++player) PlayerKeys(player, &problems);
  return problems;
}

TKeyboardInput::TKeyboardInput(int32_t player) : TUserInput(player) {
  const std::vector<int32_t> codes = PlayerKeys(player, nullptr);
  KeyUp = codes[KEY_ACTION_UP];
  KeyRight = codes[KEY_ACTION_RIGHT];
  KeyDown = codes[KEY_ACTION_DOWN];
  KeyLeft = codes[KEY_ACTION_LEFT];
  Buttons[BUTTON_ATTACK] = codes[KEY_ACTION_ATTACK];
}

Direction TKeyboardInput::GetDirection() {
  PollKeys();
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

int32_t FirstPadOwner() { return SettingValue(PAD_SECTION, "player") == 2 ? 2 : 1; }

TJoystickInput::TJoystickInput(int32_t player) : TJoystickInput(player, player - 1) {}

TJoystickInput::TJoystickInput(int32_t player, int32_t pad) : TUserInput(player), Pad(pad) {
  // A button the pad can't have is none; a dead zone of 100 % or more would leave the stick
  // dead for good, so the default stands for it (the settings table says both).
  Buttons[BUTTON_ATTACK] = SettingValue(PAD_SECTION, "attack");
  Buttons[BUTTON_PAUSE] = SettingValue(PAD_SECTION, "pause");
  DeadZone = SettingValue(PAD_SECTION, "deadzone");
  if (Present()) {
    // The first reading brings the state the kernel reports when the device is opened.
    PollPads();
    const JOYSTICK_INFO& pad = *PadState(Pad);
    const int32_t last = pad.num_sticks - 1;
    if (last >= 1 && last < MAX_JOYSTICK_STICKS && Rests(pad.stick[last])) DPad = last;
  }
}

bool TJoystickInput::Present() const { return PadState(Pad) != nullptr; }

void TJoystickInput::Poll() {
  if (Present()) PollPads();
}

Direction TJoystickInput::GetDirection() {
  Poll();
  const JOYSTICK_INFO* state = PadState(Pad);
  if (!state || state->num_sticks < 1) return DIR_NONE;
  const JOYSTICK_INFO& pad = *state;
  const Direction stick = DirectionOf(pad.stick[0], DeadZone);
  if (stick != DIR_NONE || DPad < 0 || DPad >= pad.num_sticks) return stick;
  return DirectionOf(pad.stick[DPad], DeadZone);
}

bool TJoystickInput::IsButtonPressed(int32_t button) {
  if (button < 0 || button >= static_cast<int32_t>(sizeof(Buttons) / sizeof(Buttons[0]))) {
    return false;
  }
  const int32_t index = Buttons[button];
  const JOYSTICK_INFO* pad = PadState(Pad);
  if (!pad || index < 0 || index >= pad->num_buttons || index >= MAX_JOYSTICK_BUTTONS) {
    return false;
  }
  return pad->button[index].b != 0;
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
