// The title screen and the error screen.
#include "main/screens.h"

#include <allegro.h>

#include <atomic>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "actors/keynames.h"
#include "actors/usrInput.h"
#include "graphics/display.h"
#include "main/config.h"
#include "main/game.h"
#include "main/options.h"
#include "main/signals.h"
#include "main/startup.h"
#include "platform/input.h"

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
  if (ModifiersSayAlt() && IsEnter(*scancode)) {
    DisplaySwitchesAsked.fetch_add(1);
    *scancode = 0;
    return 0;  // with a zero scancode: the key is left out of the buffer
  }
  return key;
}

// Holds the callback while a screen waits for a key; a watch within another keeps what the
// outer one saw.
struct TDisplaySwitchWatch {
  TDisplaySwitchWatch() : Before(keyboard_ucallback) {
    if (Before != TakeDisplaySwitch) DisplaySwitchesAsked = 0;
    keyboard_ucallback = TakeDisplaySwitch;
  }
  ~TDisplaySwitchWatch() { keyboard_ucallback = Before; }
  int (*Before)(int, int*);
};

// One turn of a screen's wait for a key, under a TDisplaySwitchWatch: an Alt+Enter switches
// the display, a resized window takes its new size.
void WaitAMoment() {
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

// Waits for the next key, as readkey does, but gives up (false) once a signal asks the
// program to end. Alt+Enter is no key for the screen: it switches between full screen and a
// window, and the screen's picture (BackBuffer) comes back at once.
bool NextKey(int& k) {
  TDisplaySwitchWatch watch;
  while (!keypressed()) {
    if (QuitRequested()) return false;
    WaitAMoment();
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
         " strike   P pause   F12 picture   O options";
}

namespace {

// A key as a player says it: "keypad 7" for 7_PAD.
std::string Spoken(int32_t code) {
  const std::string name = Shown(code);
  const std::string pad = "_PAD";
  if (name.size() > pad.size() && name.compare(name.size() - pad.size(), pad.size(), pad) == 0) {
    return "keypad " + name.substr(0, name.size() - pad.size());
  }
  return name;
}

std::string PadLine(const TJoystickInput& pad, int32_t player) {
  const char* attack = player == 1 ? " strike   button " : " raise torch   button ";
  return "Pad " + std::to_string(pad.Pad + 1) + ", player " + std::to_string(player) +
         ": stick or d-pad walk   button " + ShownButton(pad.Buttons[BUTTON_ATTACK]) + attack +
         ShownButton(pad.Buttons[BUTTON_PAUSE]) + " pause";
}

}  // namespace

std::string SecondPlayerLine() {
  const TKeyboardInput defaults(2);
  const TKeyboardInput& keys = SecondKeyboardInput ? *SecondKeyboardInput : defaults;
  const bool arrows = keys.KeyUp == KEY_UP && keys.KeyLeft == KEY_LEFT &&
                      keys.KeyDown == KEY_DOWN && keys.KeyRight == KEY_RIGHT;
  const std::string walk = arrows ? "arrows"
                                  : Spoken(keys.KeyUp) + " " + Spoken(keys.KeyLeft) + " " +
                                        Spoken(keys.KeyDown) + " " + Spoken(keys.KeyRight);
  const std::string line =
      "Player 2: " + walk + " walk, " + Spoken(keys.Buttons[BUTTON_ATTACK]) + " raise the torch";
  return Players == 2 ? line : line + "; press it in a game to join";
}

std::vector<std::string> PadLines() {
  std::vector<std::string> lines;
  if (GamepadInput) lines.push_back(PadLine(*GamepadInput, 1));
  if (SecondGamepadInput) lines.push_back(PadLine(*SecondGamepadInput, 2));
  // Pad 1 first, whoever owns it.
  if (lines.size() == 2 && SecondGamepadInput->Pad < GamepadInput->Pad) {
    std::swap(lines[0], lines[1]);
  }
  return lines;
}

namespace {

enum TTitleChoice { TITLE_PLAY, TITLE_LEAVE, TITLE_OPTIONS, TITLE_CONTROLS };

// Waits for the title's answer. The pads are watched only until a key comes; a key that is
// Alt+Enter is followed by the next key as before.
TTitleChoice TitleAnswer() {
  TDisplaySwitchWatch watch;
  // A button held from the game before is no press until it has been let go.
  bool padWasHeld = PadPauseHeld();
  while (!keypressed()) {
    if (QuitRequested()) return TITLE_LEAVE;
    const bool padHeld = PadPauseHeld();
    if (padHeld && !padWasHeld) return TITLE_OPTIONS;
    padWasHeld = padHeld;
    WaitAMoment();
  }
  int k = 0;
  if (!NextKey(k) || IsEsc(k)) return TITLE_LEAVE;
  if ((k >> 8) == KEY_O) return TITLE_OPTIONS;
  if ((k >> 8) == KEY_F1) return TITLE_CONTROLS;
  return TITLE_PLAY;
}

}  // namespace

bool TitleScreen() {
  FadeOut(10);
  // Back from the options or the controls the title is shown at once, and a key pressed from
  // then on counts.
  for (bool fade = true;; fade = false) {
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
    Centred(p, SecondPlayerLine().c_str(), x, 312, grey);
    int y = 324;
    for (const std::string& line : PadLines()) {
      Centred(p, line.c_str(), x, y, grey);
      y += 12;
    }
    Centred(p, "Made by a small team of hobby developers", x, 448, grey);

    if (fade) {
      FadeIn(p, 10);
      // Keys pressed before or during the fade do not decide.
      clear_keybuf();
    } else {
      blit(p, BackBuffer.get(), 0, 0, 0, 0, p->w, p->h);
      PresentFrame();
    }
    switch (TitleAnswer()) {
      case TITLE_PLAY: return true;
      case TITLE_LEAVE: return false;
      // Back on the title, which shows what changed.
      case TITLE_OPTIONS:
        if (!OptionsScreen()) return false;
        break;
      case TITLE_CONTROLS:
        if (!ShowControls()) return false;
        break;
    }
  }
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
