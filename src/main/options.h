// The options screen, where keys, pads, display, sound and players are set and kept, and the
// screen of every control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSetting;

enum TOptionsEntryKind {
  ENTRY_KEY,         // a player's key, set by pressing it
  ENTRY_PAD_BUTTON,  // a pad button, set by pressing it
  ENTRY_VALUE,       // a value changed with left and right
  ENTRY_DEFAULTS,    // every entry back to its default, after a question
};

struct TOptionsEntry {
  TOptionsEntryKind Kind;
  const char* Label;
  const char* Section;  // the setting it changes; none for ENTRY_DEFAULTS
  const char* Key;
  int32_t Player;  // keys: 1 or 2
  int32_t Action;  // keys: KEY_ACTION_UP..KEY_ACTION_ATTACK
};

// What the screen waits for.
enum TOptionsMode {
  OPTIONS_LIST,      // moving and changing
  OPTIONS_KEY,       // the next key, for the highlighted key entry
  OPTIONS_BUTTON,    // the next pad button
  OPTIONS_DEFAULTS,  // yes or no
};

// The list of entries with its highlight, and what each key or button does to it; headless,
// so the tests drive it as the screen does. Every change is kept at once with SaveSetting.
class TOptionsMenu {
 public:
  TOptionsMenu();
  int Count() const { return static_cast<int>(Entries.size()); }
  const TOptionsEntry& Entry(int index) const { return Entries.at(static_cast<size_t>(index)); }
  int Selected() const { return Highlight; }
  TOptionsMode Mode() const { return Waiting; }
  // The entry's value as shown ("W", "Full screen", "Off").
  std::string ValueShown(int index) const;
  // The question or prompt while waiting for a key, a button or an answer; "" in the list.
  std::string Prompt() const;
  // The last thing the screen said, and whether it is a failure (shown in the error colour).
  const std::string& Message() const { return Said; }
  bool MessageIsError() const { return SaidError; }
  // Counts the messages said, so that the screen knows when a new one starts its time.
  int MessageCount() const { return Messages; }

  // Up or down the list, round from the last to the first.
  void Move(int delta);
  // Left (-1) or right (+1) on a value; picks nothing else.
  void Change(int delta);
  // Enter or the pad's button 0: a key or button entry waits for one, a value steps on (round
  // from its last to its first), Defaults asks.
  void Pick();
  // A key pressed while waiting for one, or for the answer (Y, N; Esc keeps what was).
  void KeyPressed(int32_t code);
  // A pad button pressed while waiting for one; while asking, button 0 is yes, button 1 no.
  void ButtonPressed(int32_t button);

 private:
  void Say(const std::string& text, bool error = false);
  void Keep(const TSetting& setting, int32_t value);
  void Apply(const TSetting& setting, int32_t value);
  std::vector<int32_t> ValuesOf(const TSetting& setting) const;
  void RestoreDefaults();

  std::vector<TOptionsEntry> Entries;
  int Highlight = 0;
  TOptionsMode Waiting = OPTIONS_LIST;
  std::string Said;
  bool SaidError = false;
  int Messages = 0;
};

// How the menu's display and sound changes take effect; the tests point them elsewhere. The
// display: the mode set again from Fullscreen and Scale at once, as Alt+Enter sets it. The
// sound: Allegro's digital volume set, and a strike played at it.
extern void (*ApplyDisplayChange)();
extern void (*ApplyVolumeChange)(int32_t volume);
// The largest scale the scale entry offers, for the display as it stands (full screen or a
// window); the tests point it elsewhere.
extern int (*LargestScaleOffered)();

// How long a message stays, in milliseconds.
constexpr int OPTIONS_MESSAGE_MS = 3000;

// Called by the title on O or a pad's pause button: the options until Esc or the pad's
// button 1, then the input devices made again from the settings. False when a signal or the
// close button asks the program to end.
bool OptionsScreen();

// The lines of the controls screen: both players' keys, the pads' buttons, the game's own
// keys. Called by ShowControls.
std::vector<std::string> ControlsHelpLines();
// F1 on the title and in a paused game: every control on one screen until any key; the
// picture under it comes back afterwards. False when a signal or the close button asks the
// program to end.
bool ShowControls();
