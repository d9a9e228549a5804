// Settings: every configuration key the game reads, with one parser per kind of value, and the
// safe writing of a changed one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What kind of value a key holds; each kind has one parser.
enum TSettingType {
  SETTING_BOOL,    // "true" or anything else
  SETTING_NUMBER,  // plain decimal digits within the row's range
  SETTING_COUNT,   // a number within the range written as it is said: no leading zeros
  SETTING_SCALE,   // "auto" or a number within the range
  SETTING_KEY,     // a key's name or its Allegro code in decimal
  SETTING_CHOICE,  // one of the row's words, separated by '|'
};

// One row of the table.
struct TSetting {
  const char* Section;
  const char* Key;
  TSettingType Type;
  // Numbers and scales: what a value may be when read. Keys: 1..KEY_MAX - 1.
  int32_t Min, Max;
  // Text of the default; "" for a scale means the game's own choice (a window at 1, full
  // screen as large as fits).
  const char* Default;
  // What a value that can't be read stands for: a number, or for keys and choices the default
  // when this is the row's INVALID_IS_DEFAULT.
  int32_t Invalid;
  // The options screen's range and step for numbers (0, 0, 0: the reading range, step 1).
  int32_t MenuMin, MenuMax, MenuStep;
  // Choices: the words; SETTING_BOOL and the others: "".
  const char* Choices;
  // What it does, for the README's table.
  const char* Meaning;
};

constexpr int32_t INVALID_IS_DEFAULT = -2;

// Every setting, in the README's order. Used by the readers below, the options screen and the
// test that holds the README's table to it.
const std::vector<TSetting>& Settings();
// The row of `section`/`key`; throws "No setting [<section>] <key>" for one not in the table
// (a fault in the game, not in the file).
const TSetting& RequireSetting(const std::string& section, const std::string& key);

// The parsers, one per kind. `text` may be null (missing).
// Plain decimal digits from min to max, else `invalid` ("027" is 27; "0x17", "12abc", "-1" and
// a run of digits too long for 32 bits are invalid, where Allegro's reading would take another
// number from them).
int32_t ParseNumber(const char* text, int32_t min, int32_t max, int32_t invalid);
// A number as ParseNumber reads it, but written without leading zeros ("02" is invalid).
int32_t ParseCount(const char* text, int32_t min, int32_t max, int32_t invalid);
// A key code: a name as keynames.h reads it, or a code from 1 below KEY_MAX; 0 for neither.
int32_t ParseKey(const char* text);
// The index of `text` among the '|'-separated `choices`, or -1.
int32_t ParseChoice(const char* text, const char* choices);

// The value as it stands for this run: changed by SaveSetting, else from the configuration
// file, else the default (a missing or empty value; a bool only when missing). Called by every
// reader of the configuration.
std::string SettingText(const TSetting& setting);
// The value read by the row's parser: a bool 0 or 1, a number, a scale as config.h gives it, a
// key code (0 names no key), a choice's index. A value that can't be read gives the row's
// Invalid.
int32_t SettingValue(const TSetting& setting);
int32_t SettingValue(const std::string& section, const std::string& key);
// True when the file or this run gives a value (an empty one counts only for a bool).
bool SettingGiven(const TSetting& setting);
// The default, read by the row's parser.
int32_t DefaultValue(const TSetting& setting);
// How a value is written: a key by its name, a bool as "true" or "false", a number in decimal.
std::string ValueText(const TSetting& setting, int32_t value);

// The configuration file the game reads and SaveSetting writes; "" for none. Set by LoadConfig.
void SetSettingsFile(const std::string& path);
const std::string& SettingsFile();
// Forgets the values SaveSetting kept for this run. Called by the tests between cases.
void ForgetSavedSettings();

// Keeps `text` as the setting's value for this run, then writes it to the configuration file
// at once: the file's other lines are kept as they are, the new text goes to a new file in the
// same folder (made when missing) that is renamed over the old one. Returns "" or why the file
// could not be written ("Permission denied"); the value holds for this run either way. Called
// by the options screen and Alt+Enter.
std::string SaveSetting(const std::string& section, const std::string& key,
                        const std::string& text);
// The text of a configuration file with `key` in `section` set to `value`: the first line of
// that key in that section replaced, else the line added at the section's end, else the
// section added at the end. Names are matched as Allegro matches them, ignoring case.
std::string EditConfigText(const std::string& text, const std::string& section,
                           const std::string& key, const std::string& value);

// The README's table of settings, one Markdown row per setting. Called by the test that
// compares it with the README.
std::vector<std::string> SettingsTableRows();
