// Settings: the table of every configuration key, its parsers, and the safe writing of a change.
#include "main/settings.h"

#include <allegro.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "actors/keynames.h"
#include "actors/usrInput.h"
#include "main/config.h"
#include "platform/files.h"

namespace {

// clang-format off
const std::vector<TSetting> SETTINGS = {
    {"graphics", "fullscreen", SETTING_BOOL, 0, 1, "true", 0, 0, 0, 0, "",
     "Exactly `true` for full screen; anything else (`false`, `TRUE`, `yes`) for a window. `-fullscreen` and `-windowed` win over it; Alt+Enter and the options screen write it."},
    {"graphics", "scale", SETTING_SCALE, 1, MAX_SCALE, "", SCALE_DEFAULT, 0, 0, 0, "",
     "The picture's scale in plain digits, or exactly `auto` (as large as fits); anything else, or none, is 1 in a window and as large as fits in full screen. `-scale` wins over it."},
    {"graphics", "fullscreen_mode", SETTING_CHOICE, 0, 1, "desktop", INVALID_IS_DEFAULT, 0, 0, 0,
     "desktop|exclusive",
     "Full screen as a window the size of the desktop, or Allegro's exclusive mode for a desktop without a window manager."},
    {"screenshot", "format", SETTING_CHOICE, 0, 1, "pcx", INVALID_IS_DEFAULT, 0, 0, 0, "pcx|png",
     "What F12 writes: `shootN.pcx` or `shootN.png`."},
    {"game", "players", SETTING_COUNT, 1, MAX_PLAYERS, "1", 1, 0, 0, 0, "",
     "How many players every game starts with; anything else counts as 1. `-players` wins over it."},
    {"player1", "up", SETTING_KEY, 0, 0, "W", 0, 0, 0, 0, "", "Player 1 walks north."},
    {"player1", "right", SETTING_KEY, 0, 0, "D", 0, 0, 0, 0, "", "Player 1 walks east."},
    {"player1", "down", SETTING_KEY, 0, 0, "S", 0, 0, 0, 0, "", "Player 1 walks south."},
    {"player1", "left", SETTING_KEY, 0, 0, "A", 0, 0, 0, 0, "", "Player 1 walks west."},
    {"player1", "attack", SETTING_KEY, 0, 0, "T", 0, 0, 0, 0, "", "The knight strikes."},
    {"player2", "up", SETTING_KEY, 0, 0, "UP", 0, 0, 0, 0, "", "Player 2 walks north."},
    {"player2", "right", SETTING_KEY, 0, 0, "RIGHT", 0, 0, 0, 0, "", "Player 2 walks east."},
    {"player2", "down", SETTING_KEY, 0, 0, "DOWN", 0, 0, 0, 0, "", "Player 2 walks south."},
    {"player2", "left", SETTING_KEY, 0, 0, "LEFT", 0, 0, 0, 0, "", "Player 2 walks west."},
    {"player2", "attack", SETTING_KEY, 0, 0, "7_PAD", 0, 0, 0, 0, "",
     "The torch-bearer raises the torch; in a one-player game it brings player 2 in."},
    {"gamepad", "attack", SETTING_NUMBER, 0, MAX_JOYSTICK_BUTTONS - 1, "0", -1, 0, 0, 0, "",
     "The pads' strike button, counted from 0; anything else is no button."},
    {"gamepad", "pause", SETTING_NUMBER, 0, MAX_JOYSTICK_BUTTONS - 1, "7", -1, 0, 0, 0, "",
     "The pads' pause button; on the title it opens the options. Anything else is no button."},
    {"gamepad", "deadzone", SETTING_NUMBER, 0, 99, "30", 30, 10, 60, 5, "",
     "How far the stick must be pushed to walk, in per cent of its travel; anything else is 30."},
    {"gamepad", "player", SETTING_NUMBER, 1, MAX_PLAYERS, "1", 1, 0, 0, 0, "",
     "Who gets pad 1 (the other gets pad 2); anything else counts as 1."},
    {"sound", "digi_volume", SETTING_NUMBER, 0, 255, "255", 255, 0, 255, 16, "",
     "Allegro's own: the loudness of every sound, 0 (silent) to 255 (full)."},
};
// clang-format on

std::string SettingsPath;
// Values changed in this run, by "section\nkey": they hold whether or not the file took them.
std::map<std::string, std::string> Saved;

// The newline keeps the two parts apart, so "ab" with "c" and "a" with "bc" make different map
// keys. The lookup is exact, case included, unlike SameName's match in the file.
std::string SavedName(const std::string& section, const std::string& key) {
  return section + "\n" + key;
}

// The sizes are compared first, so the index stays within both strings. The casts are needed
// because tolower is undefined for a negative char, which a byte above 127 can be.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Strips '\r' as well, so a line of a file with CRLF endings matches like any other, and one
// holding only '\r' counts as blank.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The section a header line opens, or false for a line that is none.
bool SectionOf(const std::string& line, std::string& section) {
  // What follows the first ']' is ignored, and the name between the brackets is not trimmed:
  // "[game] x" opens "game", but "[ game ]" opens " game ".
  const std::string t = Trimmed(line);
  if (t.size() < 2 || t[0] != '[') return false;
  const size_t close = t.find(']');
  if (close == std::string::npos) return false;
  section = t.substr(1, close - 1);
  return true;
}

// The key a setting line sets, or false for a comment, a blank or a header.
bool KeyOf(const std::string& line, std::string& key) {
  // The '#' test comes before the search for '=', so a commented-out setting such as "# scale = 2"
  // is not taken for the key. Only the first '=' splits the line, so a value may hold more of
  // them.
  const std::string t = Trimmed(line);
  if (t.empty() || t[0] == '#' || t[0] == '[') return false;
  const size_t equals = t.find('=');
  if (equals == std::string::npos) return false;
  key = Trimmed(t.substr(0, equals));
  return true;
}

std::string Reason(int error) { return std::strerror(error); }

// The whole file, or false with errno set; a file that is not there reads as empty.
bool ReadWhole(const std::string& path, std::string& text) {
  text.clear();
  FILE* file = std::fopen(path.c_str(), "rb");
  // Only a file that does not exist passes as empty; any other failure to open is reported through
  // errno.
  if (!file) return errno == ENOENT;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
  const bool ok = !std::ferror(file);
  // fclose may change errno, so the read's own error is kept across it for the caller to report.
  const int error = errno;
  std::fclose(file);
  errno = error;
  return ok;
}

// "a/b.cfg" gives "a" and a bare "b.cfg" gives ".". For "/b.cfg" the slash is at 0 and one
// character is kept, so the root comes out as "/" and not as an empty name.
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// The reverse of ParseChoice: in "pcx|png" index 1 gives "png". An index that is negative or past
// the last word gives "".
std::string ChoiceWord(const char* choices, int32_t index) {
  std::stringstream words(choices);
  std::string word;
  for (int32_t i = 0; std::getline(words, word, '|'); ++i) {
    if (i == index) return word;
  }
  return "";
}

// Makes the "values" cell of SettingsTableRows.
std::string ValuesOf(const TSetting& s) {
  switch (s.Type) {
    case SETTING_BOOL: return "`true` or other";
    case SETTING_NUMBER: return std::to_string(s.Min) + " to " + std::to_string(s.Max);
    case SETTING_COUNT: return "exactly " + std::to_string(s.Min) + " to " + std::to_string(s.Max);
    case SETTING_SCALE: return "`auto`, 1 to " + std::to_string(s.Max);
    case SETTING_KEY: return "a key's name or code";
    case SETTING_CHOICE: {
      // "pcx|png" becomes "`pcx` or `png`". Splitting the words also keeps the '|' out of the
      // Markdown row, where it would start a new cell.
      std::string text;
      std::stringstream words(s.Choices);
      std::string word;
      while (std::getline(words, word, '|')) text += (text.empty() ? "`" : " or `") + word + "`";
      return text;
    }
  }
  return "";
}

}  // namespace

const std::vector<TSetting>& Settings() { return SETTINGS; }

// Names are matched exactly, case included. The reference is to a row of the constant table, so it
// stays valid while the game runs.
const TSetting& RequireSetting(const std::string& section, const std::string& key) {
  for (const TSetting& s : SETTINGS) {
    if (section == s.Section && key == s.Key) return s;
  }
  throw std::logic_error("No setting [" + section + "] " + key);
}

int32_t ParseNumber(const char* text, int32_t min, int32_t max, int32_t invalid) {
  if (!text || !*text) return invalid;
  int64_t value = 0;
  for (const char* c = text; *c; ++c) {
    // Signs, spaces and a decimal point end the reading here as well, since nothing but digits is
    // accepted.
    if (*c < '0' || *c > '9') return invalid;
    value = value * 10 + (*c - '0');
    // With a max of 255, "300" runs through 3 and 30 and is refused at 300. The minimum can only
    // be judged after the last digit, as the early digits of a good number may lie below it.
    if (value > max) return invalid;  // also keeps a long run of digits from overflowing
  }
  return value >= min ? static_cast<int32_t>(value) : invalid;
}

int32_t ParseCount(const char* text, int32_t min, int32_t max, int32_t invalid) {
  // A lone "0" passes this test and is left to the range check.
  if (text && text[0] == '0' && text[1] != '\0') return invalid;
  return ParseNumber(text, min, max, invalid);
}

int32_t ParseKey(const char* text) {
  if (!text || !*text) return 0;
  // Text made up of digits alone is a code and is not looked up as a name: "7" is code 7, while
  // "7_PAD" goes to KeyByName. A code of 0 or from KEY_MAX up gives 0, the same as no key.
  const bool digits = std::strspn(text, "0123456789") == std::strlen(text);
  return digits ? ParseNumber(text, 1, KEY_MAX - 1, 0) : KeyByName(text);
}

// The word must match exactly, case included: among "pcx|png", "png" is 1 and "PNG" is -1.
int32_t ParseChoice(const char* text, const char* choices) {
  if (!text || !choices) return -1;
  std::stringstream words(choices);
  std::string word;
  for (int32_t i = 0; std::getline(words, word, '|'); ++i) {
    if (word == text) return i;
  }
  return -1;
}

namespace {

// The text the file or this run gives, or null when neither does.
const char* GivenText(const TSetting& s) {
  // This run's value goes before the file's, so a change holds even when it could not be written.
  // The pointer then leads into the map's own string: it must not be kept across a SaveSetting of
  // the same key or ForgetSavedSettings.
  const auto saved = Saved.find(SavedName(s.Section, s.Key));
  if (saved != Saved.end()) return saved->second.c_str();
  return get_config_string(s.Section, s.Key, nullptr);
}

// Expects callers to have dealt with missing text, though a null is tolerated for a bool and reads
// as 0.
int32_t Parsed(const TSetting& s, const char* text) {
  int32_t value = s.Invalid;
  switch (s.Type) {
    case SETTING_BOOL: return text && std::strcmp(text, "true") == 0 ? 1 : 0;
    case SETTING_NUMBER: value = ParseNumber(text, s.Min, s.Max, s.Invalid); break;
    case SETTING_COUNT: value = ParseCount(text, s.Min, s.Max, s.Invalid); break;
    case SETTING_SCALE: value = ParseScale(text); break;
    case SETTING_KEY: value = ParseKey(text); break;
    case SETTING_CHOICE: value = ParseChoice(text, s.Choices); break;
  }
  // An unknown choice comes back as -1: "gif" for the screenshot format ends up as the default
  // "pcx", index 0.
  if (s.Invalid == INVALID_IS_DEFAULT && value < 0) return DefaultValue(s);
  return value;
}

}  // namespace

int32_t DefaultValue(const TSetting& setting) {
  // A choice's default does not go through Parsed, which falls back to this function for an
  // unknown word: a mistyped default in the table would make the two call each other without end.
  // Here it gives -1.
  if (setting.Type == SETTING_CHOICE) return ParseChoice(setting.Default, setting.Choices);
  return Parsed(setting, setting.Default);
}

// Gives the text as it was written, without checking that the row's parser can read it.
std::string SettingText(const TSetting& setting) {
  const char* text = GivenText(setting);
  const bool missing = !text || (!*text && setting.Type != SETTING_BOOL);
  return missing ? setting.Default : text;
}

bool SettingGiven(const TSetting& setting) {
  const char* text = GivenText(setting);
  return text && (*text || setting.Type == SETTING_BOOL);
}

int32_t SettingValue(const TSetting& setting) {
  const char* text = GivenText(setting);
  // An empty bool goes on to the parser and reads as 0, so an empty `fullscreen` means a window
  // although its default is "true". An empty value of another kind counts as missing.
  if (!text || (!*text && setting.Type != SETTING_BOOL)) return DefaultValue(setting);
  return Parsed(setting, text);
}

int32_t SettingValue(const std::string& section, const std::string& key) {
  return SettingValue(RequireSetting(section, key));
}

// The reverse of the parsers, used to turn a value back into text that SaveSetting can store.
std::string ValueText(const TSetting& setting, int32_t value) {
  switch (setting.Type) {
    case SETTING_BOOL: return value ? "true" : "false";
    case SETTING_NUMBER:
    case SETTING_COUNT: return std::to_string(value);
    case SETTING_SCALE:
      if (value == SCALE_AUTO) return "auto";
      // The empty text is later read as a missing value, which brings the row's default back.
      return value == SCALE_DEFAULT ? "" : std::to_string(value);
    case SETTING_KEY: return KeyName(value);
    case SETTING_CHOICE: return ChoiceWord(setting.Choices, value);
  }
  return "";
}

void SetSettingsFile(const std::string& path) { SettingsPath = path; }

const std::string& SettingsFile() { return SettingsPath; }

// Only the map is emptied; what was already written to the file stays there.
void ForgetSavedSettings() { Saved.clear(); }

// Works on whole lines in one pass, which either replaces the key's line or finds where a new one
// belongs; the additions follow after the loop. Lines before the first header belong to no section
// and are left alone.
std::string EditConfigText(const std::string& text, const std::string& section,
                           const std::string& key, const std::string& value) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  const std::string setting = key + " = " + value;

  std::string current;
  bool inSection = false, sectionSeen = false;
  size_t lastOfSection = 0;  // the line after which a new key of the section goes
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (SectionOf(lines[i], name)) {
      inSection = SameName(name, section);
      // A section may be opened more than once. The first header sets the starting place for a new
      // key, and later parts of the section are still searched.
      if (inSection && !sectionSeen) {
        sectionSeen = true;
        lastOfSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (KeyOf(lines[i], name) && SameName(name, key)) {
      // The whole line is replaced, so its old spacing goes too. The break below leaves later
      // lines with the same key as they are.
      lines[i] = setting;
      sectionSeen = true;
      lastOfSection = lines.size();  // done: nothing to add
      break;
    }
    // Comments count as content but blank lines do not, so a new key goes right under the
    // section's last text and above the gap before the next header.
    if (!Trimmed(lines[i]).empty()) lastOfSection = i;
  }
  if (!sectionSeen) {
    // A blank line sets the new section off, unless the file is empty or already ends in one.
    if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(setting);
  } else if (lastOfSection < lines.size()) {
    // insert puts the line before the given position, hence the + 1. With "[gamepad]", "attack =
    // 0", "" and "[sound]", a new pause key has lastOfSection 1 and goes in at index 2, above the
    // blank line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastOfSection) + 1, setting);
  }
  std::string out;
  // getline dropped the line ends, so each is put back; a last line that had none gains one.
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::string SaveSetting(const std::string& section, const std::string& key,
                        const std::string& text) {
  // Kept before anything that can fail, so the early returns below leave the new value in force
  // for this run.
  Saved[SavedName(section, key)] = text;
  if (SettingsPath.empty()) return "";
  // A file kept elsewhere and linked here (a folder of dotfiles) is written where it lies, and
  // the link stays.
  const std::string path = ResolvedPath(SettingsPath);
  const std::string folder = Folder(path);
  // If the failure left errno at 0, ENOTDIR stands in, because the text for error 0 would not tell
  // the player of a failure.
  if (!MakeDirectories(folder)) return Reason(errno != 0 ? errno : ENOTDIR);
  std::string old;
  // A file that can't be read is not overwritten: its other settings would be lost.
  if (!ReadWhole(path, old)) return Reason(errno);
  // A file that did not exist was read as empty, so it is created here with just this section and
  // key.
  const std::string failure = ReplaceFile(path, EditConfigText(old, section, key, text));
  // Allegro reads its own keys from the file too, later in the run (sound, joystick).
  if (failure.empty()) override_config_file(SettingsPath.c_str());
  return failure;
}

std::vector<std::string> SettingsTableRows() {
  std::vector<std::string> rows;
  for (const TSetting& s : SETTINGS) {
    // An empty default, as the scale has, is shown as the word "none", since a pair of backticks
    // around nothing would not show as code.
    const std::string def = *s.Default ? std::string("`") + s.Default + "`" : "none";
    rows.push_back(std::string("| `") + s.Section + "` | `" + s.Key + "` | " + ValuesOf(s) + " | " +
                   def + " | " + s.Meaning + " |");
  }
  return rows;
}
