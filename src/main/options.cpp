// The options screen and the controls screen.
#include "main/options.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>

#include "actors/keynames.h"
#include "actors/usrInput.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/scale.h"
#include "main/config.h"
#include "main/settings.h"
#include "main/signals.h"
#include "main/startup.h"
#include "platform/input.h"

namespace {

// clang-format off
const std::vector<TOptionsEntry> ENTRIES = {
    {ENTRY_KEY, "Player 1 up", "player1", "up", 1, KEY_ACTION_UP},
    {ENTRY_KEY, "Player 1 right", "player1", "right", 1, KEY_ACTION_RIGHT},
    {ENTRY_KEY, "Player 1 down", "player1", "down", 1, KEY_ACTION_DOWN},
    {ENTRY_KEY, "Player 1 left", "player1", "left", 1, KEY_ACTION_LEFT},
    {ENTRY_KEY, "Player 1 strike", "player1", "attack", 1, KEY_ACTION_ATTACK},
    {ENTRY_KEY, "Player 2 up", "player2", "up", 2, KEY_ACTION_UP},
    {ENTRY_KEY, "Player 2 right", "player2", "right", 2, KEY_ACTION_RIGHT},
    {ENTRY_KEY, "Player 2 down", "player2", "down", 2, KEY_ACTION_DOWN},
    {ENTRY_KEY, "Player 2 left", "player2", "left", 2, KEY_ACTION_LEFT},
    {ENTRY_KEY, "Player 2 torch", "player2", "attack", 2, KEY_ACTION_ATTACK},
    {ENTRY_PAD_BUTTON, "Pad attack button", "gamepad", "attack", 0, 0},
    {ENTRY_PAD_BUTTON, "Pad pause button", "gamepad", "pause", 0, 0},
    {ENTRY_VALUE, "Pad dead zone", "gamepad", "deadzone", 0, 0},
    {ENTRY_VALUE, "Pad 1 belongs to", "gamepad", "player", 0, 0},
    {ENTRY_VALUE, "Display", "graphics", "fullscreen", 0, 0},
    {ENTRY_VALUE, "Scale", "graphics", "scale", 0, 0},
    {ENTRY_VALUE, "Volume", "sound", "digi_volume", 0, 0},
    {ENTRY_VALUE, "Players", "game", "players", 0, 0},
    {ENTRY_DEFAULTS, "Defaults", nullptr, nullptr, 0, 0},
};
// clang-format on

const TSetting& SettingOf(const TOptionsEntry& e) { return RequireSetting(e.Section, e.Key); }

// A code without a name, such as that of an action with no key, still gets a word, so the list
// never shows a blank value.
std::string KeyShown(int32_t code) {
  const std::string name = KeyName(code);
  return name.empty() ? "(none)" : name;
}

// The value the game uses now: the display and the players as this run has them (the
// command line may have set them), the others as the settings give them.
int32_t CurrentValue(const TSetting& s) {
  // Fullscreen, Scale and Players hold what this run uses, which can differ from the settings, so
  // they are asked first. The section alone decides for "game", because its only entry in the
  // table is the number of players.
  const std::string key = s.Key;
  if (std::string(s.Section) == "graphics" && key == "fullscreen") return Fullscreen ? 1 : 0;
  if (std::string(s.Section) == "graphics" && key == "scale") return Scale;
  if (std::string(s.Section) == "game") return Players;
  return SettingValue(s);
}

void ReopenTheDisplay() { ReopenDisplay(); }

void PlayAtVolume(int32_t volume) {
  // Allegro leaves the MIDI volume as it is when given -1.
  set_volume(volume, -1);
  // The strike is played at its own full volume (255), in the centre (128), at normal speed (1000)
  // and once, so what is heard differs only by the volume just set. Without the sample the volume
  // still changes, silently.
  if (PlayerSounds.Swing) play_sample(PlayerSounds.Swing, 255, 128, 1000, 0);
}

int LargestScaleOfTheDesktop() {
  int w = 0, h = 0;
  // A desktop whose size can't be read, or that is smaller than one picture, still gives scale 1,
  // so the menu has a scale to offer.
  if (get_desktop_resolution(&w, &h) != 0 || w < PICTURE_W || h < PICTURE_H) return 1;
  // A window leaves room for the desktop's frames and panels, as "auto" does.
  if (!Fullscreen) {
    // Multiplied before dividing, since 9 / 10 in integers is 0: a desktop of 1920 by 1080 leaves
    // 1728 by 972 for the window.
    w = w * 9 / 10;
    h = h * 9 / 10;
  }
  return std::min(MAX_SCALE, FittingScale(w, h, PICTURE_W, PICTURE_H));
}

}  // namespace

void (*ApplyDisplayChange)() = ReopenTheDisplay;
void (*ApplyVolumeChange)(int32_t volume) = PlayAtVolume;
int (*LargestScaleOffered)() = LargestScaleOfTheDesktop;

// Each menu holds its own copy of the table, and Highlight indexes that copy; the swap message in
// KeyPressed reads ENTRIES itself.
TOptionsMenu::TOptionsMenu() : Entries(ENTRIES) {}

std::string TOptionsMenu::ValueShown(int index) const {
  const TOptionsEntry& e = Entry(index);
  // This test has to come first: the Defaults entry has null for Section and Key, which SettingOf
  // and the string made from Key below can't take.
  if (e.Kind == ENTRY_DEFAULTS) return "";
  // Key entries ask PlayerKeys, as the controls screen does, so both screens name the same keys.
  if (e.Kind == ENTRY_KEY) return KeyShown(PlayerKeys(e.Player, nullptr)[e.Action]);
  const TSetting& s = SettingOf(e);
  const int32_t value = CurrentValue(s);
  if (e.Kind == ENTRY_PAD_BUTTON) return value < 0 ? "(none)" : std::to_string(value);
  const std::string key = e.Key;
  if (key == "fullscreen") return value ? "Full screen" : "Window";
  // The two special values are tested before a number is printed, so they appear as words and the
  // plain scales as 1, 2, 3.
  if (key == "scale") {
    if (value == SCALE_AUTO) return "auto";
    return value == SCALE_DEFAULT ? "standard" : std::to_string(value);
  }
  if (key == "digi_volume") return value == 0 ? "Off" : std::to_string(value);
  if (key == "deadzone") return std::to_string(value) + " %";
  if (key == "player") return "Player " + std::to_string(value);
  return std::to_string(value);
}

// The highlight can't move while the menu waits, because Move does nothing outside the list, so
// the prompt always names the entry that was picked. For a button the setting's key serves as the
// word, as in "Press a pad button for the attack".
std::string TOptionsMenu::Prompt() const {
  const TOptionsEntry& e = Entry(Highlight);
  switch (Waiting) {
    case OPTIONS_KEY: return std::string("Press a key for ") + e.Label + " (Esc keeps it)";
    case OPTIONS_BUTTON:
      return std::string("Press a pad button for the ") + e.Key + " (Esc keeps it)";
    case OPTIONS_DEFAULTS: return "Put every setting back to the defaults? Y or N";
    case OPTIONS_LIST: break;
  }
  return "";
}

void TOptionsMenu::Say(const std::string& text, bool error) {
  Said = text;
  SaidError = error;
  // The count rises even when the text is the same as before, so a repeated message gets its full
  // time again. KeyPressed and RestoreDefaults also compare it with an earlier count to learn
  // whether a save has failed in between.
  ++Messages;
}

void TOptionsMenu::Move(int delta) {
  if (Waiting != OPTIONS_LIST) return;
  const int n = Count();
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again. With 19 entries, up from the first gives -1, then 18, the last.
  Highlight = ((Highlight + delta) % n + n) % n;
}

// The values an entry can step through, in menu order and never empty, so Change and Pick can use
// front() and back() without a test.
std::vector<int32_t> TOptionsMenu::ValuesOf(const TSetting& s) const {
  std::vector<int32_t> values;
  if (s.Type == SETTING_BOOL) return {0, 1};
  if (s.Type == SETTING_SCALE) {
    values = {SCALE_DEFAULT, SCALE_AUTO};
    // Scale 1 is offered even if LargestScaleOffered gives 0 or less.
    for (int n = 1; n <= std::max(1, LargestScaleOffered()); ++n) values.push_back(n);
    return values;
  }
  // A setting with a menu step uses the menu's own range, which may be narrower than what the file
  // may hold; one without a step goes through its whole range by ones.
  const int32_t low = s.MenuStep ? s.MenuMin : s.Min;
  const int32_t high = s.MenuStep ? s.MenuMax : s.Max;
  const int32_t step = s.MenuStep ? s.MenuStep : 1;
  for (int32_t v = low; v < high; v += step) values.push_back(v);
  // The end is added apart from the loop, so it is there exactly once whether or not the steps
  // land on it: 0 to 10 by 4 gives 0, 4, 8, 10.
  values.push_back(high);
  return values;
}

void TOptionsMenu::Change(int delta) {
  const TOptionsEntry& e = Entry(Highlight);
  if (Waiting != OPTIONS_LIST || e.Kind != ENTRY_VALUE || delta == 0) return;
  const TSetting& s = SettingOf(e);
  const std::vector<int32_t> values = ValuesOf(s);
  const int32_t now = CurrentValue(s);
  // A value between the steps (a volume of 100 from the file) goes to the step on that side;
  // one past the end of the range only back into it.
  int32_t next = now;
  if (delta > 0) {
    // The first value greater than the present one. With steps 0, 25, 50, a value of 30 goes to
    // 50; a value of 60 finds nothing above and stays.
    const auto above = std::upper_bound(values.begin(), values.end(), now);
    next = above != values.end() ? *above : now;
    // Scales are listed with the two special values in front, so their order in the list counts
    // and not their size: the present value is looked up and its neighbour taken. A scale that
    // isn't offered, such as 4 when the largest is 3, goes to the last one.
    if (s.Type == SETTING_SCALE || s.Type == SETTING_BOOL) {
      const auto at = std::find(values.begin(), values.end(), now);
      next = at == values.end() || at + 1 == values.end() ? values.back() : *(at + 1);
    }
  } else {
    const auto below = std::lower_bound(values.begin(), values.end(), now);
    // lower_bound finds the first value not less than the present one, so the one before it is the
    // next lower step: with 0, 25, 50, a value of 30 goes to 25, 25 goes to 0, and 60 comes back
    // to 50.
    next = below != values.begin() ? *(below - 1) : now;
    if (s.Type == SETTING_SCALE || s.Type == SETTING_BOOL) {
      // The same lookup towards the front of the list; a scale that isn't offered goes to the
      // first value.
      const auto at = std::find(values.begin(), values.end(), now);
      next = at == values.end() || at == values.begin() ? values.front() : *(at - 1);
    }
  }
  // At either end nothing is saved or applied, so holding the key there doesn't set the display
  // mode again and again.
  if (next == now) return;
  // Keep reports a failure only as a message, so the change takes effect in this run even when it
  // couldn't be written.
  Keep(s, next);
  Apply(s, next);
}

void TOptionsMenu::Pick() {
  if (Waiting != OPTIONS_LIST) return;
  const TOptionsEntry& e = Entry(Highlight);
  switch (e.Kind) {
    // From here the next key goes to KeyPressed or the next button to ButtonPressed, and the
    // highlighted entry tells them what to set.
    case ENTRY_KEY: Waiting = OPTIONS_KEY; break;
    case ENTRY_PAD_BUTTON: Waiting = OPTIONS_BUTTON; break;
    case ENTRY_DEFAULTS: Waiting = OPTIONS_DEFAULTS; break;
    case ENTRY_VALUE: {
      const TSetting& s = SettingOf(e);
      const std::vector<int32_t> values = ValuesOf(s);
      const int32_t now = CurrentValue(s);
      // Change stops at the last value, so the step round to the first is made here: on "Full
      // screen" Enter gives "Window", while right does nothing.
      if (now == values.back()) {
        Keep(s, values.front());
        Apply(s, values.front());
      } else {
        Change(1);
      }
      break;
    }
  }
}

void TOptionsMenu::Keep(const TSetting& s, int32_t value) {
  const std::string failure = SaveSetting(s.Section, s.Key, ValueText(s, value));
  // SaveSetting returns an empty text on success and the reason on failure.
  if (!failure.empty()) Say("Can't save the settings: " + failure, true);
}

// Makes a value count in this run. The pad settings have no branch here: they are read from the
// settings, and OptionsScreen makes the input devices again when it is left.
void TOptionsMenu::Apply(const TSetting& s, int32_t value) {
  const std::string key = s.Key;
  if (std::string(s.Section) == "game") Players = value;
  if (key == "fullscreen" || key == "scale") {
    // The globals are set before the call because the display is opened again from them.
    if (key == "fullscreen") Fullscreen = value != 0;
    if (key == "scale") Scale = value;
    ApplyDisplayChange();
  }
  if (key == "digi_volume") ApplyVolumeChange(value);
}

void TOptionsMenu::KeyPressed(int32_t code) {
  // Any key but Y, N and Esc leaves the question standing.
  if (Waiting == OPTIONS_DEFAULTS) {
    if (code == KEY_Y) RestoreDefaults();
    if (code == KEY_Y || code == KEY_N || code == KEY_ESC) Waiting = OPTIONS_LIST;
    return;
  }
  // Esc ends the wait for a button, and the next line then returns because the menu isn't waiting
  // for a key.
  if (Waiting == OPTIONS_BUTTON && code == KEY_ESC) Waiting = OPTIONS_LIST;
  if (Waiting != OPTIONS_KEY || code <= 0 || code >= KEY_MAX) return;
  const TOptionsEntry& e = Entry(Highlight);
  // Esc is taken before the reserved keys are looked up, so it cancels the wait instead of being
  // refused with a message.
  if (code == KEY_ESC) {
    Waiting = OPTIONS_LIST;
    return;
  }
  const std::string role = ReservedKeyRole(code);
  if (!role.empty()) {
    // Still waiting: the player picks another.
    Say(KeyShown(code) + " is " + role + "; it can't be a player's key");
    return;
  }
  Waiting = OPTIONS_LIST;
  // A copy from before any save, so the loop below still compares with the old keys after it has
  // written one.
  const std::vector<int32_t> keys = PlayerKeys(e.Player, nullptr);
  const int32_t old = keys[e.Action];
  if (old == code) return;
  const std::string section = e.Section;
  const int before = Messages;
  std::string swapped;
  // Keeps a player's keys distinct by swapping. With up on W and down on S, pressing S for up
  // gives W to down here, then S to up after the loop, and the message says that S was "Player 1
  // down" and that this is W now.
  for (int a = 0; a < KEY_ACTIONS; ++a) {
    if (a == e.Action || keys[a] != code) continue;
    Keep(RequireSetting(section, KEY_ACTION_NAMES[a]), old);
    // The key rows of the table must stay first, player 1's before player 2's and each in the
    // order of the KEY_ACTION numbers, because the label is found by index.
    swapped = KeyShown(code) + " was " + ENTRIES[e.Player == 1 ? a : a + KEY_ACTIONS].Label +
              "; that is " + KeyShown(old) + " now";
  }
  Keep(SettingOf(e), code);
  // A failure to save says more than the swap.
  if (!swapped.empty() && Messages == before) Say(swapped);
}

void TOptionsMenu::ButtonPressed(int32_t button) {
  // The same question as in KeyPressed, answered from a pad; other buttons leave it standing.
  if (Waiting == OPTIONS_DEFAULTS) {
    if (button == 0) RestoreDefaults();
    if (button == 0 || button == 1) Waiting = OPTIONS_LIST;
    return;
  }
  if (Waiting != OPTIONS_BUTTON || button < 0 || button >= MAX_JOYSTICK_BUTTONS) return;
  Waiting = OPTIONS_LIST;
  const TOptionsEntry& e = Entry(Highlight);
  // Attack and pause are the only two pad button entries, so the one that isn't highlighted is the
  // one that could clash.
  const std::string other = std::string(e.Key) == "attack" ? "pause" : "attack";
  const TSetting& mine = SettingOf(e);
  const TSetting& theirs = RequireSetting(e.Section, other);
  const int32_t old = SettingValue(mine);
  if (old == button) return;
  // A swap, as for keys: with attack on 0 and pause on 1, pressing 1 for attack moves pause to 0.
  // If the entry had no button, its negative value goes to the other, which then has none.
  if (SettingValue(theirs) == button) {
    Keep(theirs, old);
    Say("Button " + std::to_string(button) + " was the " + other + "; that is " +
        (old < 0 ? std::string("no button") : "button " + std::to_string(old)) + " now");
  }
  Keep(mine, button);
}

// Saves the default of each entry in the list, changes the running values with it, and leaves the
// display and sound to the end, so the mode is set at most once even if both full screen and scale
// change.
void TOptionsMenu::RestoreDefaults() {
  const int before = Messages;
  bool display = false, volume = false;
  for (const TOptionsEntry& e : Entries) {
    if (e.Kind == ENTRY_DEFAULTS) continue;
    const TSetting& s = SettingOf(e);
    const std::string failure = SaveSetting(s.Section, s.Key, s.Default);
    // Only the first failure is said; the loop goes on, so the remaining settings are still tried.
    if (!failure.empty() && Messages == before) Say("Can't save the settings: " + failure, true);
    const std::string key = s.Key;
    if (std::string(s.Section) == "game") Players = DefaultValue(s);
    // The comparison has to come before the next line overwrites Fullscreen, and "or display"
    // keeps a change already found.
    if (key == "fullscreen") display = (Fullscreen != (DefaultValue(s) != 0)) || display;
    if (key == "fullscreen") Fullscreen = DefaultValue(s) != 0;
    if (key == "scale") display = Scale != DefaultValue(s) || display;
    if (key == "scale") Scale = DefaultValue(s);
    if (key == "digi_volume") volume = true;
  }
  if (display) ApplyDisplayChange();
  if (volume) ApplyVolumeChange(SettingValue("sound", "digi_volume"));
  // Said only if no save failed, since it would otherwise replace the failure message.
  if (Messages == before) Say("Every setting is back to its default");
}

namespace {

// With 19 entries the last row is at 60 + 18 * 14 = 312, the prompt at 338 and the message at 354,
// above the key help fixed at 440. Each further entry moves the prompt and message down by 14.
constexpr int LINE_H = 14;
constexpr int LIST_TOP = 60;
constexpr int LABEL_X = 180;
constexpr int VALUE_X = 400;

// Draws the whole screen afresh from the menu's state, so nothing has to be erased when a value or
// message changes. The -1 given to the text calls leaves the background behind the letters as it
// is.
void DrawOptions(BITMAP* b, const TOptionsMenu& menu, bool showMessage) {
  clear_to_color(b, 0);
  const int x = b->w / 2;
  const int grey = makecol(128, 128, 128);
  const int white = makecol(255, 255, 255);
  textout_centre_ex(b, font, "Options", x, 16, makecol(0, 0, 255), -1);
  textout_centre_ex(b, font, "Kept at once for the next start", x, 28, grey, -1);
  for (int i = 0; i < menu.Count(); ++i) {
    const int y = LIST_TOP + i * LINE_H;
    const bool on = i == menu.Selected();
    const int colour = on ? white : grey;
    if (on) textout_ex(b, font, ">", LABEL_X - 16, y, white, -1);
    textout_ex(b, font, menu.Entry(i).Label, LABEL_X, y, colour, -1);
    textout_ex(b, font, menu.ValueShown(i).c_str(), VALUE_X, y, colour, -1);
  }
  const int bottom = LIST_TOP + menu.Count() * LINE_H + 12;
  const std::string prompt = menu.Prompt();
  if (!prompt.empty()) textout_centre_ex(b, font, prompt.c_str(), x, bottom, white, -1);
  if (showMessage && !menu.Message().empty()) {
    const int y = bottom + 16;
    if (menu.MessageIsError()) {
      // The error band's colour, as on the error screen.
      rectfill(b, 0, y - 4, b->w - 1, y + 11, makecol(128, 0, 0));
    }
    textout_centre_ex(b, font, menu.Message().c_str(), x, y, white, -1);
  }
  textout_centre_ex(b, font, "Up/Down or W/S choose   Left/Right change   Enter pick   Esc back", x,
                    440, grey, -1);
  textout_centre_ex(b, font, "Pad: stick choose and change   button 0 pick   button 1 back", x, 452,
                    grey, -1);
}

bool IsDisplaySwitch(int code) {
  return (code == KEY_ENTER || code == KEY_ENTER_PAD) && AltHeld();
}

void KeepDisplaySwitch() {
  SwitchDisplay();
  // The key repeats that piled up while the mode changed would switch it back and forth.
  clear_keybuf();
}

// The pads' buttons and directions, each change from one reading to the next seen once. The
// directions come from the players' pad devices, so the d-pad moves the list as the stick does.
struct TPadWatch {
  // The state at the last reading, by pad and button.
  bool Buttons[MAX_JOYSTICKS][MAX_JOYSTICK_BUTTONS] = {};
  // The last direction of each player's device, by player and not by pad.
  Direction Pushed[MAX_PLAYERS] = {};
  // Reads every pad: the buttons newly pressed, and each pad's new direction, if any.
  void Read(std::vector<int32_t>& pressed, std::vector<Direction>& pushed) {
    pressed.clear();
    pushed.clear();
    if (PadCount() <= 0) return;
    TJoystickInput* devices[MAX_PLAYERS] = {GamepadInput.get(), SecondGamepadInput.get()};
    for (int i = 0; i < MAX_PLAYERS; ++i) {
      // A player without a pad device counts as pushing nothing.
      const Direction d = devices[i] ? devices[i]->GetDirection() : DIR_NONE;  // polls
      // Going straight from up to right counts as a new push. Letting go isn't reported but is
      // remembered below, so the same direction counts again after the stick has been centred.
      if (d != Pushed[i] && d != DIR_NONE) pushed.push_back(d);
      Pushed[i] = d;
    }
    PollPads();
    for (int p = 0; p < PadCount(); ++p) {
      const JOYSTICK_INFO& pad = *PadState(p);
      // Bounded by both the pad's own count and the array, as a pad may report fewer buttons than
      // there is room for.
      for (int b = 0; b < pad.num_buttons && b < MAX_JOYSTICK_BUTTONS; ++b) {
        const bool now = pad.button[b].b != 0;
        if (now && !Buttons[p][b]) pressed.push_back(b);
        Buttons[p][b] = now;
      }
    }
  }
};

// The list's moves from the keys: the arrows and W/S move, the arrows and A/D change.
void ListKey(TOptionsMenu& menu, int code) {
  // Other keys do nothing. Esc never gets here, since OptionsScreen takes it first to leave.
  switch (code) {
    case KEY_UP:
    case KEY_W: menu.Move(-1); break;
    case KEY_DOWN:
    case KEY_S: menu.Move(1); break;
    case KEY_LEFT:
    case KEY_A: menu.Change(-1); break;
    case KEY_RIGHT:
    case KEY_D: menu.Change(1); break;
    case KEY_ENTER:
    case KEY_ENTER_PAD: menu.Pick(); break;
    default: break;
  }
}

}  // namespace

bool OptionsScreen() {
  TOptionsMenu menu;
  TPadWatch pads;
  std::vector<int32_t> pressed;
  std::vector<Direction> pushed;
  pads.Read(pressed, pushed);  // what is held already is no press
  bool held[KEY_MAX] = {};
  // Notes the keys already down, so that the key that opened the screen isn't taken for a new
  // press.
  for (int code = 1; code < KEY_MAX; ++code) held[code] = KeyHeld(code);
  clear_keybuf();
  using TClock = std::chrono::steady_clock;
  int shownMessage = menu.MessageCount();
  // Already past by the first frame, so no message shows until one is said.
  TClock::time_point messageEnd = TClock::now();
  bool leave = false;
  while (!leave) {
    // Leaves without making the input devices again, as the program is about to end.
    if (QuitRequested()) return false;
    if (menu.Mode() == OPTIONS_KEY) {
      // Read from the key states, so that Shift, Ctrl and the others can be taken too.
      for (int code = 1; code < KEY_MAX; ++code) {
        const bool now = KeyHeld(code);
        // Tested before the key is offered to the menu, so Alt+Enter still switches the display
        // and Enter isn't taken as a player's key.
        if (now && !held[code] && IsDisplaySwitch(code)) {
          KeepDisplaySwitch();
        } else if (now && !held[code] && menu.Mode() == OPTIONS_KEY) {
          // The mode is tested again for each key: once one is accepted the menu is back in the
          // list, and a second key pressed in the same pass is ignored.
          menu.KeyPressed(code);
        }
        held[code] = now;
      }
      // The same presses also land in Allegro's key buffer; left there, the key just chosen would
      // be read as a move once the list is back.
      clear_keybuf();
    } else {
      // Kept up to date in the other modes too, so the Enter that picks a key entry, still down on
      // the next pass, isn't taken as the key chosen.
      for (int code = 1; code < KEY_MAX; ++code) held[code] = KeyHeld(code);
      // Tested before readkey, which would otherwise wait for a key and hold up the pads, the
      // drawing and the request to quit.
      while (keypressed() && !leave) {
        // readkey gives the key code in the high byte and the character in the low one; only the
        // code is used.
        const int code = readkey() >> 8;
        if (IsDisplaySwitch(code)) {
          KeepDisplaySwitch();
        } else if (menu.Mode() != OPTIONS_LIST) {
          // Comes before the test for Esc, so that while the menu waits Esc answers it and doesn't
          // leave the screen.
          menu.KeyPressed(code);
        } else if (code == KEY_ESC) {
          leave = true;
        } else {
          ListKey(menu, code);
        }
      }
    }
    pads.Read(pressed, pushed);
    // The mode is looked at for each button, so after one has picked a pad button entry, another
    // pressed in the same reading is already its answer. The picking button itself isn't reported
    // again until it is let go.
    for (int32_t button : pressed) {
      if (menu.Mode() == OPTIONS_LIST && button == 0) {
        menu.Pick();
      } else if (menu.Mode() == OPTIONS_LIST && button == 1) {
        leave = true;
      } else {
        menu.ButtonPressed(button);
      }
    }
    for (Direction d : pushed) {
      // Move and Change do nothing while the menu waits, so no test of the mode is needed here.
      if (d == DIR_N) menu.Move(-1);
      if (d == DIR_S) menu.Move(1);
      if (d == DIR_W) menu.Change(-1);
      if (d == DIR_E) menu.Change(1);
    }
    if (menu.MessageCount() != shownMessage) {
      shownMessage = menu.MessageCount();
      messageEnd = TClock::now() + std::chrono::milliseconds(OPTIONS_MESSAGE_MS);
    }
    DrawOptions(BackBuffer.get(), menu, TClock::now() < messageEnd);
    PresentFrame();
  }
  // New keys and buttons work in the next game.
  MakeInputDevices();
  // Keys typed but not yet read would otherwise be left for the title.
  clear_keybuf();
  return true;
}

// Built from the settings at each call, so a change made in the options shows the next time the
// screen is drawn. The walking keys come in the order up, left, down, right, which reads "W A S D"
// for that layout.
std::vector<std::string> ControlsHelpLines() {
  std::vector<std::string> lines;
  const char* what[MAX_PLAYERS] = {"Player 1, the knight", "Player 2, the torch-bearer"};
  const char* attack[MAX_PLAYERS] = {" strike", " raise the torch"};
  for (int32_t player = 1; player <= MAX_PLAYERS; ++player) {
    const std::vector<int32_t> k = PlayerKeys(player, nullptr);
    lines.push_back(std::string(what[player - 1]) + ": " + KeyShown(k[KEY_ACTION_UP]) + " " +
                    KeyShown(k[KEY_ACTION_LEFT]) + " " + KeyShown(k[KEY_ACTION_DOWN]) + " " +
                    KeyShown(k[KEY_ACTION_RIGHT]) + " walk, " + KeyShown(k[KEY_ACTION_ATTACK]) +
                    attack[player - 1]);
  }
  const auto button = [](const char* key) {
    const int32_t b = SettingValue("gamepad", key);
    return b < 0 ? std::string("no button") : "button " + std::to_string(b);
  };
  const int32_t owner = FirstPadOwner();
  lines.push_back("Pads: stick or d-pad walk, " + button("attack") + " strike or torch, " +
                  button("pause") + " pause, dead zone " +
                  std::to_string(SettingValue("gamepad", "deadzone")) + " %");
  // The second pad goes to whichever player doesn't have the first: owner 1 gives 2, owner 2 gives
  // 1.
  lines.push_back("Pad 1 is player " + std::to_string(owner) + "'s, pad 2 player " +
                  std::to_string(owner == 1 ? 2 : 1) + "'s; " + std::to_string(PadCount()) +
                  (PadCount() == 1 ? " pad" : " pads") + " found");
  lines.push_back("In a game: P or Pause pause, Esc leave, F12 picture");
  lines.push_back("Anywhere: Alt+Enter full screen or window");
  lines.push_back("On the title: O options, F1 this screen, Esc leave");
  return lines;
}

bool ShowControls() {
  BITMAP* b = BackBuffer.get();
  // create_bitmap returns null when it fails; the controls are then shown all the same, but the
  // picture under them isn't brought back.
  BitmapPtr saved(create_bitmap(b->w, b->h));
  if (saved) blit(b, saved.get(), 0, 0, 0, 0, b->w, b->h);
  // Kept as a function because the screen is drawn on entry and again after each display switch.
  const auto draw = [b] {
    clear_to_color(b, 0);
    const int x = b->w / 2;
    const int white = makecol(255, 255, 255);
    textout_centre_ex(b, font, "Controls", x, 16, makecol(0, 0, 255), -1);
    int y = 120;
    for (const std::string& line : ControlsHelpLines()) {
      textout_centre_ex(b, font, line.c_str(), x, y, white, -1);
      y += 16;
    }
    textout_centre_ex(b, font, "Press any key to go back", x, 440, makecol(128, 128, 128), -1);
    PresentFrame();
  };
  draw();
  // Drops the key that opened the screen, which could otherwise close it at once.
  clear_keybuf();
  bool quit = false;
  for (;;) {
    if (QuitRequested()) {
      quit = true;
      break;
    }
    // Waiting inside readkey would keep a request to quit from being seen, so the loop polls and
    // gives up the processor for a millisecond between looks.
    if (!keypressed()) {
      rest(1);
      continue;
    }
    const int code = readkey() >> 8;
    // Alt+Enter is the one key that doesn't close the screen.
    if (!IsDisplaySwitch(code)) break;
    KeepDisplaySwitch();
    draw();
  }
  clear_keybuf();
  // Done on the way out for a quit as well, so the back buffer holds the caller's picture again in
  // both cases.
  if (saved) blit(saved.get(), b, 0, 0, 0, 0, b->w, b->h);
  PresentFrame();
  return !quit;
}
