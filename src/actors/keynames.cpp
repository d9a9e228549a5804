// Key names for the configuration and the title: Allegro's KEY_ constants without "KEY_".
#include "actors/keynames.h"

#include <allegro.h>

#include <cctype>

namespace {

// Translates between Allegro key codes and their names through one table, searched from the top in
// both directions. Where two rows share a code, the earlier one supplies the name shown, so the
// order of rows affects results. A failed lookup is reported by the returned value, 0 or an empty
// string, and not by an exception.
struct TKeyName {
  const char* Name;
  int32_t Code;
};

// In Allegro's own order. MODIFIERS, Allegro's mark for where the modifier keys begin, has
// the code of LSHIFT and names that key too; it stands last so that the title says LSHIFT.
// clang-format off
const TKeyName KEY_NAMES[] = {
    {"A", KEY_A}, {"B", KEY_B}, {"C", KEY_C}, {"D", KEY_D}, {"E", KEY_E}, {"F", KEY_F},
    {"G", KEY_G}, {"H", KEY_H}, {"I", KEY_I}, {"J", KEY_J}, {"K", KEY_K}, {"L", KEY_L},
    {"M", KEY_M}, {"N", KEY_N}, {"O", KEY_O}, {"P", KEY_P}, {"Q", KEY_Q}, {"R", KEY_R},
    {"S", KEY_S}, {"T", KEY_T}, {"U", KEY_U}, {"V", KEY_V}, {"W", KEY_W}, {"X", KEY_X},
    {"Y", KEY_Y}, {"Z", KEY_Z}, {"0", KEY_0}, {"1", KEY_1}, {"2", KEY_2}, {"3", KEY_3},
    {"4", KEY_4}, {"5", KEY_5}, {"6", KEY_6}, {"7", KEY_7}, {"8", KEY_8}, {"9", KEY_9},
    {"0_PAD", KEY_0_PAD}, {"1_PAD", KEY_1_PAD}, {"2_PAD", KEY_2_PAD}, {"3_PAD", KEY_3_PAD},
    {"4_PAD", KEY_4_PAD}, {"5_PAD", KEY_5_PAD}, {"6_PAD", KEY_6_PAD}, {"7_PAD", KEY_7_PAD},
    {"8_PAD", KEY_8_PAD}, {"9_PAD", KEY_9_PAD}, {"F1", KEY_F1}, {"F2", KEY_F2}, {"F3", KEY_F3},
    {"F4", KEY_F4}, {"F5", KEY_F5}, {"F6", KEY_F6}, {"F7", KEY_F7}, {"F8", KEY_F8}, {"F9", KEY_F9},
    {"F10", KEY_F10}, {"F11", KEY_F11}, {"F12", KEY_F12}, {"ESC", KEY_ESC}, {"TILDE", KEY_TILDE},
    {"MINUS", KEY_MINUS}, {"EQUALS", KEY_EQUALS}, {"BACKSPACE", KEY_BACKSPACE}, {"TAB", KEY_TAB},
    {"OPENBRACE", KEY_OPENBRACE}, {"CLOSEBRACE", KEY_CLOSEBRACE}, {"ENTER", KEY_ENTER},
    {"COLON", KEY_COLON}, {"QUOTE", KEY_QUOTE}, {"BACKSLASH", KEY_BACKSLASH},
    {"BACKSLASH2", KEY_BACKSLASH2}, {"COMMA", KEY_COMMA}, {"STOP", KEY_STOP}, {"SLASH", KEY_SLASH},
    {"SPACE", KEY_SPACE}, {"INSERT", KEY_INSERT}, {"DEL", KEY_DEL}, {"HOME", KEY_HOME},
    {"END", KEY_END}, {"PGUP", KEY_PGUP}, {"PGDN", KEY_PGDN}, {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT}, {"UP", KEY_UP}, {"DOWN", KEY_DOWN}, {"SLASH_PAD", KEY_SLASH_PAD},
    {"ASTERISK", KEY_ASTERISK}, {"MINUS_PAD", KEY_MINUS_PAD}, {"PLUS_PAD", KEY_PLUS_PAD},
    {"DEL_PAD", KEY_DEL_PAD}, {"ENTER_PAD", KEY_ENTER_PAD}, {"PRTSCR", KEY_PRTSCR},
    {"PAUSE", KEY_PAUSE}, {"ABNT_C1", KEY_ABNT_C1}, {"YEN", KEY_YEN}, {"KANA", KEY_KANA},
    {"CONVERT", KEY_CONVERT}, {"NOCONVERT", KEY_NOCONVERT}, {"AT", KEY_AT},
    {"CIRCUMFLEX", KEY_CIRCUMFLEX}, {"COLON2", KEY_COLON2}, {"KANJI", KEY_KANJI},
    {"EQUALS_PAD", KEY_EQUALS_PAD}, {"BACKQUOTE", KEY_BACKQUOTE}, {"SEMICOLON", KEY_SEMICOLON},
    {"COMMAND", KEY_COMMAND}, {"UNKNOWN1", KEY_UNKNOWN1}, {"UNKNOWN2", KEY_UNKNOWN2},
    {"UNKNOWN3", KEY_UNKNOWN3}, {"UNKNOWN4", KEY_UNKNOWN4}, {"UNKNOWN5", KEY_UNKNOWN5},
    {"UNKNOWN6", KEY_UNKNOWN6}, {"UNKNOWN7", KEY_UNKNOWN7}, {"UNKNOWN8", KEY_UNKNOWN8},
    {"LSHIFT", KEY_LSHIFT}, {"RSHIFT", KEY_RSHIFT},
    {"LCONTROL", KEY_LCONTROL}, {"RCONTROL", KEY_RCONTROL}, {"ALT", KEY_ALT}, {"ALTGR", KEY_ALTGR},
    {"LWIN", KEY_LWIN}, {"RWIN", KEY_RWIN}, {"MENU", KEY_MENU}, {"SCRLOCK", KEY_SCRLOCK},
    {"NUMLOCK", KEY_NUMLOCK}, {"CAPSLOCK", KEY_CAPSLOCK},
    {"MODIFIERS", KEY_MODIFIERS},
};
// clang-format on

bool SameName(const std::string& given, const char* name) {
  // Declared outside the loop because the place where it stops decides the result below.
  size_t i = 0;
  for (; i < given.size() && name[i]; ++i) {
    // std::toupper is undefined for negative values other than EOF, which a plain char above 127
    // can be; the cast rules that out.
    const unsigned char a = static_cast<unsigned char>(given[i]);
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  // Both texts must end together, or a prefix would pass: "F1" against "F10" leaves the loop at 2
  // with a '0' still to come, so it is no match.
  return i == given.size() && name[i] == '\0';
}

}  // namespace

// A linear search does for a table this small. Both "lshift" and "modifiers" are found and give
// the same code.
int32_t KeyByName(const std::string& name) {
  for (const TKeyName& k : KEY_NAMES) {
    if (SameName(name, k.Name)) return k.Code;
  }
  // Keyboard input treats 0 as a key that is never held, so a misspelt name in the configuration
  // leaves that action without a key and doesn't bring back the default.
  return 0;
}

std::string KeyName(int32_t code) {
  for (const TKeyName& k : KEY_NAMES) {
    // The first match wins, so a name doesn't always survive the round trip: "MODIFIERS" turned
    // into a code and back comes out as "LSHIFT".
    if (k.Code == code) return k.Name;
  }
  return "";
}

std::vector<std::string> KeyNames() {
  // Built afresh on each call, so the caller may change the result without touching the table.
  // Names that share a code are all listed.
  std::vector<std::string> names;
  for (const TKeyName& k : KEY_NAMES) names.push_back(k.Name);
  return names;
}
