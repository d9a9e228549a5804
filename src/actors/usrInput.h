// Player input: the device the knight asks for a direction and its attack button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actors/direction.h"

// The input device of player 1 or 2.
class TUserInput {
 public:
  // Throws "Wrong player identifier while initializing player input." unless 1 or 2.
  explicit TUserInput(int32_t player);
  virtual ~TUserInput() = default;
  // Polls, then the way the player pushes now; DIR_NONE when no direction is held.
  virtual Direction GetDirection() = 0;
  // True while the button's key is held; does not poll.
  virtual bool IsButtonPressed(int32_t button) = 0;
};

// The buttons every device has, by index.
constexpr int32_t BUTTON_ATTACK = 0;
constexpr int32_t BUTTON_PAUSE = 1;

// Player 1 drives the knight, player 2 the torch-bearer.
constexpr int32_t MAX_PLAYERS = 2;

// What one player asks of his hero in one logic step. The game loop reads it from the player's
// device once a step; the hero reads only this, so a recorded game replays without devices.
struct TPlayerCommand {
  Direction Walk = DIR_NONE;
  bool Attack = false;
  bool operator==(const TPlayerCommand& other) const {
    return Walk == other.Walk && Attack == other.Attack;
  }
  bool operator!=(const TPlayerCommand& other) const { return !(*this == other); }
};

// Polls `device` and reads its direction, then its attack button. Called by the game loop for
// each player once per logic step.
TPlayerCommand ReadCommand(TUserInput& device);

// A player's keys by action, in the configuration's order: the keys "up", "right", "down",
// "left" and "attack" of the section "player<N>".
enum { KEY_ACTION_UP, KEY_ACTION_RIGHT, KEY_ACTION_DOWN, KEY_ACTION_LEFT, KEY_ACTION_ATTACK };
constexpr int KEY_ACTIONS = 5;
constexpr const char* KEY_ACTION_NAMES[KEY_ACTIONS] = {"up", "right", "down", "left", "attack"};

// Why `code` can't be a player's key, as "the pause key"; "" when it can. Esc, F12, P, Pause, O
// and the Alt keys belong to the game. Called by PlayerKeys and the options screen.
std::string ReservedKeyRole(int32_t code);
// Player 1's or 2's keys by action, as configured: a key that belongs to the game, or one the
// player has for another action already, falls back to its default (to no key when that is
// taken too), and `problems`, when given, gets a line saying so. Called by TKeyboardInput and
// the options screen.
std::vector<int32_t> PlayerKeys(int32_t player, std::vector<std::string>* problems);
// Those lines for both players. Called once by start-up, which prints them on the error stream.
std::vector<std::string> KeyProblems();

// Four direction keys and an attack key from PlayerKeys: each an Allegro key code (1..126) in
// plain decimal or a key's name (see keynames.h) in the file. Any other value is a key that is
// never held; a missing or empty one means the default. The keyboard has no pause button: P
// and Pause are the game loop's own keys.
class TKeyboardInput : public TUserInput {
 public:
  explicit TKeyboardInput(int32_t player);
  Direction GetDirection() override;
  bool IsButtonPressed(int32_t button) override;

  int32_t KeyUp;
  int32_t KeyRight;
  int32_t KeyDown;
  int32_t KeyLeft;
  int32_t Buttons[2] = {0, 0};
};

// The pad's direction for a stick at (x, y), each -128..128 with negative up and left: none
// within the dead zone (a share of full travel, in per cent, measured round the centre), else
// the nearer of the eight directions, each owning a sector of 45 degrees. Called by
// TJoystickInput::GetDirection for the stick and the d-pad.
Direction StickDirection(int32_t x, int32_t y, int32_t deadZonePercent);

// Allegro's joystick `pad` (player - 1 unless given): the first stick, or the d-pad when the stick is left
// alone, walks; buttons from the section "[gamepad]": "attack" (default 0), "pause" (default 7)
// and "deadzone" in per cent (default 30). A button the pad does not have is never pressed.
// Built by start-up only when Allegro found that joystick.
class TJoystickInput : public TUserInput {
 public:
  explicit TJoystickInput(int32_t player);
  TJoystickInput(int32_t player, int32_t pad);
  Direction GetDirection() override;
  // The attack and the pause button; does not poll.
  bool IsButtonPressed(int32_t button) override;
  // Reads the pad afresh. GetDirection does it; the paused game, which asks no direction, too.
  void Poll();
  // Allegro found this pad.
  bool Present() const;

  int32_t Pad;
  int32_t DeadZone;
  int32_t Buttons[2] = {0, 0};
  // The stick read as the d-pad, or -1: the last one of several, which on common pads is the
  // d-pad (the kernel lists the hat's axes after the others), unless it rests off the centre
  // as a trigger does.
  int32_t DPad = -1;
};

// The player who owns the first pad, from "[gamepad] player": 1 (the default) or 2; the other
// player gets the second pad. Called by start-up when it builds the devices.
int32_t FirstPadOwner();

// A player's controls: two devices asked as one. A direction comes from the first device
// when it pushes one, else from the second (so the keyboard wins when both push); a button is
// pressed while it is pressed on either. The devices are looked up at every call and either
// may be missing, so a pad that is absent leaves the keyboard alone. The game loop reads each
// player's once per logic step through ReadCommand.
class TCombinedInput : public TUserInput {
 public:
  using TDevice = std::function<TUserInput*()>;
  TCombinedInput(int32_t player, TDevice first, TDevice second);
  Direction GetDirection() override;
  bool IsButtonPressed(int32_t button) override;

 private:
  TDevice First;
  TDevice Second;
};
