// The platform's keyboard: modifiers let go when the focus comes back, the rest left alone.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "testkit.h"

namespace {

TEST(PlatformInput, TheFocusBackLetsGoOfTheModifiersOnly) {
  ReleaseAllKeys();
  const int savedShifts = key_shifts;
  for (int code : {KEY_ALT, KEY_ALTGR, KEY_LSHIFT, KEY_RCONTROL, KEY_LWIN, KEY_W, KEY_CAPSLOCK}) {
    SetKey(code, true);
  }
  key_shifts = KB_ALT_FLAG | KB_SHIFT_FLAG | KB_CTRL_FLAG | KB_CAPSLOCK_FLAG | KB_NUMLOCK_FLAG;
  ASSERT_TRUE(ModifiersSayAlt());
  LetGoOfModifiers();
  for (int code : {KEY_ALT, KEY_ALTGR, KEY_LSHIFT, KEY_RCONTROL, KEY_LWIN}) {
    EXPECT_FALSE(KeyHeld(code)) << code;
  }
  // A key that is no modifier may really be held still; the locks keep their state.
  EXPECT_TRUE(KeyHeld(KEY_W));
  EXPECT_TRUE(KeyHeld(KEY_CAPSLOCK));
  EXPECT_EQ(KB_CAPSLOCK_FLAG | KB_NUMLOCK_FLAG, key_shifts);
  EXPECT_FALSE(ModifiersSayAlt());
  EXPECT_FALSE(AltHeld());
  key_shifts = savedShifts;
  ReleaseAllKeys();
}

}  // namespace
