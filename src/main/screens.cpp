// The title screen and the error screen.
#include "main/screens.h"

#include <allegro.h>

#include <atomic>
#include <iostream>
#include <stdexcept>

#include "actors/keynames.h"
#include "actors/usrInput.h"
#include "graphics/display.h"
#include "main/game.h"
#include "main/signals.h"
#include "main/startup.h"

namespace {

void Centred(BITMAP* target, const char* text, int x, int y, int colour) {
  textout_centre_ex(target, font, text, x, y, colour, -1);
}

bool IsEsc(int k) { return (k >> 8) == KEY_ESC; }

bool IsEnter(int scancode) { return scancode == KEY_ENTER || scancode == KEY_ENTER_PAD; }

// Alt+Enters seen as they entered Allegro's key buffer, where they are not put.
std::atomic<int> DisplaySwitchesAsked{0};

// Called by Allegro on its input thread as each key goes into the buffer. The buffer keeps no
// modifier state, and by the time the key is read Alt may be up (a macro or a remote desktop
// sends all four events within a millisecond), so Alt is judged here, in the order the events
// came.
int TakeDisplaySwitch(int key, int* scancode) {
  if ((key_shifts & KB_ALT_FLAG) && IsEnter(*scancode)) {
    DisplaySwitchesAsked.fetch_add(1);
    *scancode = 0;
    return 0;  // with a zero scancode: the key is left out of the buffer
  }
  return key;
}

// Holds the callback while a screen waits for a key.
struct TDisplaySwitchWatch {
  TDisplaySwitchWatch() {
    DisplaySwitchesAsked = 0;
    keyboard_ucallback = TakeDisplaySwitch;
  }
  ~TDisplaySwitchWatch() { keyboard_ucallback = nullptr; }
};

// Waits for the next key, as readkey does, but gives up (false) once a signal asks the
// program to end. Alt+Enter is no key for the screen: it switches between full screen and a
// window, and the screen's picture (BackBuffer) comes back at once.
bool NextKey(int& k) {
  TDisplaySwitchWatch watch;
  while (!keypressed()) {
    if (QuitRequested()) return false;
    if (DisplaySwitchesAsked.exchange(0) > 0) {
      SwitchDisplay();
      NoteDisplaySwitched();
      // The key repeats that piled up while the mode changed would switch it back and forth.
      clear_keybuf();
      DisplaySwitchesAsked = 0;
    }
    KeepWindowFitted();
    rest(1);
  }
  // A focus loss before the key that starts a game is not one during it.
  ForgetFocusLoss();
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
  BitmapPtr picture(create_bitmap(PICTURE_W, PICTURE_H));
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
  BITMAP* b = BackBuffer.get();
  if (!screen || !b) {
    // The display is gone (a mode switch that failed both ways): the message goes where the
    // failures before the display go.
    std::cout << message << std::endl;
    return;
  }
  // Drawn over the picture last shown, which then goes to the screen like any frame, at the
  // display's scale.
  const int w = b->w;
  const int h = b->h;
  const int white = makecol(255, 255, 255);
  rectfill(b, 0, (h * 2) / 5, w, (h * 3) / 5, makecol(128, 0, 0));
  // The right edge lies at x = w, just off the picture, so only three sides show.
  rect(b, 0, (h * 2) / 5, w, (h * 3) / 5, white);
  Centred(b, message.c_str(), w / 2, h / 2 - 12, white);
  Centred(b, "Press <Esc> key to continue", w / 2, h / 2 + 4, white);
  PresentFrame();

  // Keys left in the buffer from before the failure are read first.
  try {
    int k = 0;
    if (!NextKey(k)) return;
    while (!IsEsc(k)) {
      rest(100);
      if (!NextKey(k)) return;
    }
  } catch (const std::exception&) {
    std::cout << message << std::endl;  // Alt+Enter lost the display
  }
}
