// The title screen and the error screen.
#include "main/screens.h"

#include <allegro.h>

#include <stdexcept>

#include "actors/keynames.h"
#include "actors/usrInput.h"
#include "graphics/display.h"
#include "main/signals.h"
#include "main/startup.h"

namespace {

void Centred(BITMAP* target, const char* text, int x, int y, int colour) {
  textout_centre_ex(target, font, text, x, y, colour, -1);
}

bool IsEsc(int k) { return (k >> 8) == KEY_ESC; }

// Waits for the next key, as readkey does, but gives up (false) once a signal asks the
// program to end.
bool NextKey(int& k) {
  while (!keypressed()) {
    if (QuitRequested()) return false;
    rest(1);
  }
  k = readkey();
  return !QuitRequested();
}

// A key that names nothing is shown as such, so the player sees that it is not bound.
std::string Shown(int32_t code) {
  const std::string name = KeyName(code);
  return name.empty() ? "(none)" : name;
}

std::string ShownButton(int32_t button) { return button < 0 ? "(none)" : std::to_string(button); }

}  // namespace

std::string ControlsLine() {
  // Before start-up has made the keyboard device, the keys the configuration gives.
  const TKeyboardInput defaults(1);
  const TKeyboardInput& keys = KeyboardInput ? *KeyboardInput : defaults;
  return Shown(keys.KeyUp) + " " + Shown(keys.KeyLeft) + " " + Shown(keys.KeyDown) + " " +
         Shown(keys.KeyRight) + " walk   " + Shown(keys.Buttons[BUTTON_ATTACK]) +
         " strike   P pause   F12 picture";
}

std::string PadLine() {
  if (!GamepadInput) return "";
  return "Pad: stick or d-pad walk   button " + ShownButton(GamepadInput->Buttons[BUTTON_ATTACK]) +
         " strike   button " + ShownButton(GamepadInput->Buttons[BUTTON_PAUSE]) + " pause";
}

bool TitleScreen() {
  FadeOut(10);
  BitmapPtr picture(create_bitmap(screen->w, screen->h));
  if (!picture) throw std::runtime_error("Can't create title!");
  clear_to_color(picture.get(), 0);

  BITMAP* p = picture.get();
  const int x = p->w / 2;
  const int grey = makecol(128, 128, 128);
  const int white = makecol(255, 255, 255);
  Centred(p, "Zarvedel", x, 16, makecol(0, 0, 255));
  Centred(p, "Game concept prototype", x, 24, grey);
  Centred(p, "Press [Esc] to exit", x, 240, white);
  Centred(p, "Press any other key to test it", x, 248, white);
  Centred(p, ControlsLine().c_str(), x, 300, grey);
  const std::string pad = PadLine();
  if (!pad.empty()) Centred(p, pad.c_str(), x, 312, grey);
  Centred(p, "Made by a small team of hobby developers", x, 448, grey);

  FadeIn(p, 10);
  // Keys pressed before or during the fade do not decide.
  clear_keybuf();
  int k = 0;
  return NextKey(k) && !IsEsc(k);
}

void ShowError(const std::string& message) {
  const int w = SCREEN_W;
  const int h = SCREEN_H;
  // Drawn on the screen itself, which may have fewer bits than the pictures the game makes.
  const int depth = bitmap_color_depth(screen);
  const int white = makecol_depth(depth, 255, 255, 255);
  rectfill(screen, 0, (h * 2) / 5, w, (h * 3) / 5, makecol_depth(depth, 128, 0, 0));
  // The right edge lies at x = w, just off the screen, so only three sides show.
  rect(screen, 0, (h * 2) / 5, w, (h * 3) / 5, white);
  Centred(screen, message.c_str(), w / 2, h / 2 - 12, white);
  Centred(screen, "Press <Esc> key to continue", w / 2, h / 2 + 4, white);

  // Keys left in the buffer from before the failure are read first.
  int k = 0;
  if (!NextKey(k)) return;
  while (!IsEsc(k)) {
    rest(100);
    if (!NextKey(k)) return;
  }
}
