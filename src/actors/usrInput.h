// Player input: the device the knight asks for a direction and its attack button.
#pragma once

#include <cstdint>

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

// Four direction keys and an attack key, Allegro key codes from the configuration section
// "player<N>". A value that is not a plain decimal number within Allegro's key array (1..126)
// is a key that is never held; a missing or empty one means the default.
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
