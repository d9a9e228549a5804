// Keyboard input: key codes from the configuration, defaults by player, direction precedence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/usrInput.h"
#include "testkit.h"

namespace {

// Checks TKeyboardInput against a simulated key state and a configuration file private to each
// test. SetUp makes a scratch folder and points Allegro's configuration at a path with no file
// behind it, so defaults apply until a test calls UseConfig, which the tests do before
// constructing the input object. Hold then sets which keys are down, and GetDirection and
// IsButtonPressed are compared with the expected answer. Key state and configuration override are
// global to the process, so TearDown resets both.
class KeyboardInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    ReleaseAllKeys();
    char pattern[] = "/tmp/zarvedel_keys_XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array and holds the
    // real path afterwards.
    ASSERT_NE(nullptr, mkdtemp(pattern));
    Folder = pattern;
    // No configuration file at all unless a test writes one.
    UseConfig(std::nullopt);
  }
  void TearDown() override {
    override_config_file(nullptr);
    ReleaseAllKeys();
    EXPECT_EQ(0, std::system(("rm -rf " + Folder).c_str()));
  }
  // With nullopt the path names no file, which is not the same as an empty file. The override is
  // set anew on each call because Allegro reads the file at that moment.
  void UseConfig(const std::optional<std::string>& text) {
    const std::string path = Folder + "/zarvedel.cfg";
    std::remove(path.c_str());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // override reads it.
    if (text) std::ofstream(path) << *text;
    override_config_file(path.c_str());
  }
  // Replaces the held keys instead of adding to them; an empty list lets go of everything.
  static void Hold(const std::vector<int>& codes) {
    ReleaseAllKeys();
    for (int code : codes) SetKey(code, true);
  }
  std::string Folder;
};

TEST_F(KeyboardInputTest, DefaultsByPlayerWithoutAConfigurationFile) {
  TKeyboardInput one(1);
  EXPECT_EQ(
      (std::vector<int32_t>{KEY_W, KEY_D, KEY_S, KEY_A, KEY_T}),
      (std::vector<int32_t>{one.KeyUp, one.KeyRight, one.KeyDown, one.KeyLeft, one.Buttons[0]}));
  TKeyboardInput two(2);
  EXPECT_EQ(
      (std::vector<int32_t>{KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_7_PAD}),
      (std::vector<int32_t>{two.KeyUp, two.KeyRight, two.KeyDown, two.KeyLeft, two.Buttons[0]}));
  // Only the first button has a default key. The second stays at 0, which is no key: Allegro's
  // codes start at 1.
  EXPECT_EQ(0, one.Buttons[1]);

  // Player 1 walks with W, A, S, D and attacks with T.
  Hold({KEY_W, KEY_A});
  EXPECT_EQ(DIR_NW, one.GetDirection());
  Hold({KEY_S, KEY_D, KEY_T});
  EXPECT_EQ(DIR_SE, one.GetDirection());
  EXPECT_TRUE(one.IsButtonPressed(0));
  // Player 2's keys do nothing for player 1, and the other way round.
  Hold({KEY_UP, KEY_7_PAD});
  EXPECT_EQ(DIR_NONE, one.GetDirection());
  EXPECT_FALSE(one.IsButtonPressed(0));
  EXPECT_EQ(DIR_N, two.GetDirection());
  EXPECT_TRUE(two.IsButtonPressed(0));
}

TEST_F(KeyboardInputTest, DirectionPrecedence) {
  struct TCase {
    std::vector<int> held;
    Direction expected;
  };
  const std::vector<TCase> cases{
      {{}, DIR_NONE},
      {{KEY_W}, DIR_N},
      {{KEY_S}, DIR_S},
      {{KEY_A}, DIR_W},
      {{KEY_D}, DIR_E},
      {{KEY_W, KEY_A}, DIR_NW},
      {{KEY_W, KEY_D}, DIR_NE},
      {{KEY_S, KEY_A}, DIR_SW},
      {{KEY_S, KEY_D}, DIR_SE},
      // Up wins over down, left over right; opposites never cancel.
      {{KEY_W, KEY_S}, DIR_N},
      {{KEY_A, KEY_D}, DIR_W},
      {{KEY_W, KEY_A, KEY_S, KEY_D}, DIR_NW},
      {{KEY_W, KEY_D, KEY_S}, DIR_NE},
      {{KEY_S, KEY_A, KEY_D}, DIR_SW},
      {{KEY_W, KEY_A, KEY_D}, DIR_NW},
      {{KEY_W, KEY_S, KEY_A}, DIR_NW},
      // Keys that are not the player's change nothing.
      {{KEY_T, KEY_UP, KEY_LEFT, KEY_ESC}, DIR_NONE},
  };
  TKeyboardInput input(1);
  for (const TCase& c : cases) {
    Hold(c.held);
    EXPECT_EQ(c.expected, input.GetDirection()) << "with " << c.held.size() << " keys held";
  }
}

TEST_F(KeyboardInputTest, APartialSectionChangesOnlyItsKeys) {
  UseConfig("[player1]\nattack = " + std::to_string(KEY_SPACE) +
            "\n[player2]\nup = " + std::to_string(KEY_I) + "\n");
  TKeyboardInput one(1);
  EXPECT_EQ(KEY_SPACE, one.Buttons[0]);
  EXPECT_EQ((std::vector<int32_t>{KEY_W, KEY_D, KEY_S, KEY_A}),
            (std::vector<int32_t>{one.KeyUp, one.KeyRight, one.KeyDown, one.KeyLeft}));
  // Space now attacks while A still walks west by default; T, the replaced default, must no longer
  // attack.
  Hold({KEY_SPACE, KEY_A});
  EXPECT_EQ(DIR_W, one.GetDirection());
  EXPECT_TRUE(one.IsButtonPressed(0));
  Hold({KEY_T});
  EXPECT_FALSE(one.IsButtonPressed(0));

  TKeyboardInput two(2);
  EXPECT_EQ(KEY_I, two.KeyUp);
  EXPECT_EQ(KEY_7_PAD, two.Buttons[0]);
}

TEST_F(KeyboardInputTest, CodesOutsideTheKeyArrayAreNeverHeld) {
  // KEY_MAX is one past the last valid index, and 4000000000 does not fit a signed 32-bit integer.
  UseConfig("[player1]\nup = -1\nright = " + std::to_string(KEY_MAX) +
            "\ndown = 99999999\nleft = -2147483648\nattack = 4000000000\n");
  TKeyboardInput input(1);
  // With every valid key down, a bad code that was clamped or wrapped into range would show up as
  // held.
  std::vector<int> everything;
  for (int code = 0; code < KEY_MAX; ++code) everything.push_back(code);
  Hold(everything);
  EXPECT_EQ(DIR_NONE, input.GetDirection());
  EXPECT_FALSE(input.IsButtonPressed(0));
  // Button indices outside the table too.
  for (int button : {-1, 2, 1000}) EXPECT_FALSE(input.IsButtonPressed(button)) << button;
}

// Reading the button must not use up the press, nor may a direction query in between.
TEST_F(KeyboardInputTest, TheAttackButtonIsTrueInEveryCheckWhileHeld) {
  TKeyboardInput input(1);
  Hold({KEY_T});
  for (int tick = 0; tick < 3; ++tick) {
    input.GetDirection();
    EXPECT_TRUE(input.IsButtonPressed(0));
  }
  Hold({});
  EXPECT_FALSE(input.IsButtonPressed(0));
}

TEST_F(KeyboardInputTest, OnlyPlayersOneAndTwo) {
  for (int player : {0, 3, -1}) {
    try {
      TKeyboardInput input(player);
      // Reached only if the constructor did not throw.
      ADD_FAILURE() << "player " << player << " was accepted";
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ("Wrong player identifier while initializing player input.", failure.what());
    }
  }
}

}  // namespace
