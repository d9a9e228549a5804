// The player's controls: keys by name, the pad's sectors and buttons, the two devices as one,
// and the title's line of keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "actors/keynames.h"
#include "actors/usrInput.h"
#include "main/config.h"
#include "main/screens.h"
#include "main/startup.h"
#include "testkit.h"

namespace {

// A configuration file of its own for each test, and none unless the test writes one.
class ControlsTest : public ::testing::Test {
 protected:
  // The order matters: UseConfig writes into Folder, so the folder must exist first. A failed
  // ASSERT_NE leaves SetUp at once, before Folder is set. Derived fixtures call this before they
  // touch Allegro's state.
  void SetUp() override {
    EnsureHeadlessAllegro();
    ReleaseAllKeys();
    // mkdtemp replaces the six X's in place, so this must be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/zarvedel_controls_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    Folder = pattern;
    UseConfig("");
  }
  void TearDown() override {
    // The override is dropped before the folder that holds its file is removed, and held keys are
    // released so that none stays down for the next test.
    override_config_file(nullptr);
    ReleaseAllKeys();
    EXPECT_EQ(0, std::system(("rm -rf " + Folder).c_str()));
  }
  // Replaces the whole configuration text, not single settings. The tests build their input
  // devices after calling this, so that a device is made under the text it is checked against.
  void UseConfig(const std::string& text) {
    const std::string path = Folder + "/zarvedel.cfg";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when Allegro is pointed to it on the next line.
    std::ofstream(path, std::ios::trunc) << text;
    override_config_file(path.c_str());
  }
  std::string Folder;
};

// The round trip also proves that names are unique: if two codes shared a name, KeyByName could
// lead back to only one of them and the other would fail here.
TEST(KeyNames, EveryKeyHasOneNameThatLeadsBackToIt) {
  for (int32_t code = 1; code < KEY_MAX; ++code) {
    const std::string name = KeyName(code);
    ASSERT_FALSE(name.empty()) << "key " << code;
    EXPECT_EQ(code, KeyByName(name)) << name;
  }
  // The codes just outside the loop's range, 0, KEY_MAX and -1, give an empty name instead of
  // reading past the table's ends.
  EXPECT_EQ("", KeyName(0));
  EXPECT_EQ("", KeyName(KEY_MAX));
  EXPECT_EQ("", KeyName(-1));
  // Allegro's mark for the modifier keys names the left shift, which keeps its own name.
  EXPECT_EQ(KEY_LSHIFT, KeyByName("modifiers"));
  EXPECT_EQ("LSHIFT", KeyName(KEY_LSHIFT));
}

TEST(KeyNames, TheReadmeListsEveryName) {
  std::ifstream readme(std::string(ZARVEDEL_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme.good());
  std::stringstream text;
  text << readme.rdbuf();
  for (const std::string& name : KeyNames()) {
    // The backticks belong to the search. Without them a one-letter name such as A would be found
    // in any prose, and a short name inside a longer one.
    EXPECT_NE(std::string::npos, text.str().find("`" + name + "`")) << name;
  }
}

TEST_F(ControlsTest, KeysByNameAndByNumberInOneSection) {
  // One section mixes every accepted form: names in any case, a key number (85 is Allegro's
  // KEY_DOWN) and a word that names no key, which must give 0.
  UseConfig("[player1]\nup = up\nleft = LeFt\ndown = 85\nright = nothing\nattack = space\n");
  TKeyboardInput input(1);
  EXPECT_EQ((std::vector<int32_t>{KEY_UP, KEY_LEFT, KEY_DOWN, 0, KEY_SPACE}),
            (std::vector<int32_t>{input.KeyUp, input.KeyLeft, input.KeyDown, input.KeyRight,
                                  input.Buttons[BUTTON_ATTACK]}));
  // Two keys held together make a diagonal: up and left give north-west.
  SetKey(KEY_UP, true);
  SetKey(KEY_LEFT, true);
  EXPECT_EQ(DIR_NW, input.GetDirection());
  SetKey(KEY_SPACE, true);
  EXPECT_TRUE(input.IsButtonPressed(BUTTON_ATTACK));
}

// The stick at `degrees` (0 east, counter-clockwise, up the screen being negative y), pushed
// to `percent` of its travel.
struct TStickCase {
  const char* Name;
  double Degrees;
  int Percent;
  Direction Expected;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// TStickCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TStickCase& c, std::ostream* out) {
  *out << c.Name << " (" << c.Degrees << " degrees, " << c.Percent << " %)";
}

class StickSectors : public ::testing::TestWithParam<TStickCase> {};

// Turns the angle into whole axis positions as a pad reports them. NorthEast at 45 degrees and 100
// % gives x 91, y -91. Rounding shifts the angle by less than half a degree at full travel, so the
// edge cases, 2 degrees inside the borders at 22.5, 67.5 and so on, stay in their sector.
TEST_P(StickSectors, EightSectorsOutsideTheDeadZone) {
  const TStickCase& c = GetParam();
  const double radians = c.Degrees * M_PI / 180.0;
  const int32_t x = static_cast<int32_t>(std::lround(128 * c.Percent / 100.0 * std::cos(radians)));
  // The sign is turned because the angle grows counter-clockwise while y grows down the screen.
  const int32_t y = static_cast<int32_t>(std::lround(-128 * c.Percent / 100.0 * std::sin(radians)));
  EXPECT_EQ(c.Expected, StickDirection(x, y, 30)) << "x " << x << " y " << y;
}

// Each sector's middle and both of its edges, 2 degrees inside; the dead zone's edge.
INSTANTIATE_TEST_SUITE_P(
    Pad, StickSectors,
    ::testing::Values(
        TStickCase{"East", 0, 100, DIR_E}, TStickCase{"EastUpperEdge", 20.5, 100, DIR_E},
        TStickCase{"NorthEastLowerEdge", 24.5, 100, DIR_NE},
        TStickCase{"NorthEast", 45, 100, DIR_NE},
        TStickCase{"NorthEastUpperEdge", 65.5, 100, DIR_NE},
        TStickCase{"NorthLowerEdge", 69.5, 100, DIR_N}, TStickCase{"North", 90, 100, DIR_N},
        TStickCase{"NorthUpperEdge", 110.5, 100, DIR_N},
        TStickCase{"NorthWestLowerEdge", 114.5, 100, DIR_NW},
        TStickCase{"NorthWest", 135, 100, DIR_NW},
        TStickCase{"NorthWestUpperEdge", 155.5, 100, DIR_NW},
        TStickCase{"WestLowerEdge", 159.5, 100, DIR_W}, TStickCase{"West", 180, 100, DIR_W},
        TStickCase{"WestUpperEdge", 200.5, 100, DIR_W},
        TStickCase{"SouthWestLowerEdge", 204.5, 100, DIR_SW},
        TStickCase{"SouthWest", 225, 100, DIR_SW}, TStickCase{"South", 270, 100, DIR_S},
        TStickCase{"SouthEast", 315, 100, DIR_SE},
        TStickCase{"SouthEastUpperEdge", 335.5, 100, DIR_SE},
        TStickCase{"EastLowerEdge", 339.5, 100, DIR_E}, TStickCase{"HalfWayWest", 180, 50, DIR_W},
        TStickCase{"JustOutsideTheDeadZone", 135, 31, DIR_NW},
        TStickCase{"JustInsideTheDeadZone", 135, 29, DIR_NONE},
        TStickCase{"InsideTheDeadZoneNorth", 90, 20, DIR_NONE},
        TStickCase{"Centre", 0, 0, DIR_NONE}),
    [](const ::testing::TestParamInfo<TStickCase>& info) { return std::string(info.param.Name); });

TEST(StickDirection, TheDeadZoneIsRoundAndItsSizeIsTheSetting) {
  // 30 % of 128 is 38.4: 38 is inside, 39 outside, along an axis and along a diagonal alike.
  EXPECT_EQ(DIR_NONE, StickDirection(-38, 0, 30));
  EXPECT_EQ(DIR_W, StickDirection(-39, 0, 30));
  EXPECT_EQ(DIR_NONE, StickDirection(27, 27, 30));  // 38.2 from the centre
  EXPECT_EQ(DIR_SE, StickDirection(28, 28, 30));    // 39.6
  // At 50 % the limit is 64, so 60 is inside and 65 outside.
  EXPECT_EQ(DIR_NONE, StickDirection(-60, 0, 50));
  EXPECT_EQ(DIR_W, StickDirection(-65, 0, 50));
  // With a dead zone of 0 the smallest push counts, and only the exact centre is no direction.
  EXPECT_EQ(DIR_N, StickDirection(0, -1, 0));
  // A d-pad's corners, and the full travel of 128 that Allegro can report.
  EXPECT_EQ(DIR_NE, StickDirection(128, -128, 30));
  // A corner lies further out than the full travel, here about 179.6 from the centre, and must
  // still count as a push.
  EXPECT_EQ(DIR_SW, StickDirection(-127, 127, 30));
}

// A pad that Allegro's joystick state describes: `sticks` sticks of two axes at rest and
// eleven buttons, written into joy[0] while the fixture lives.
class PadTest : public ControlsTest {
 protected:
  // The pad is described in Allegro's own globals, which outlive the test, so both are saved
  // before Describe overwrites them. TearDown puts them back.
  void SetUp() override {
    ControlsTest::SetUp();
    SavedCount = num_joysticks;
    SavedPad = joy[0];
    Describe(4);
  }
  void TearDown() override {
    joy[0] = SavedPad;
    num_joysticks = SavedCount;
    ControlsTest::TearDown();
  }
  // Starts from a zeroed pad, so calling it again within a test also clears every position and
  // button set before. The count must fit Allegro's fixed array of sticks, since the loop writes
  // to each one.
  static void Describe(int sticks) {
    joy[0] = JOYSTICK_INFO{};
    joy[0].flags = JOYFLAG_ANALOGUE;
    joy[0].num_sticks = sticks;
    joy[0].num_buttons = 11;
    for (int s = 0; s < sticks; ++s) joy[0].stick[s].num_axis = 2;
    num_joysticks = 1;
  }
  static void Stick(int s, int x, int y) {
    joy[0].stick[s].axis[0].pos = x;
    joy[0].stick[s].axis[1].pos = y;
  }
  static void Button(int b, bool down) { joy[0].button[b].b = down; }
  int SavedCount = 0;
  JOYSTICK_INFO SavedPad{};
};

TEST_F(PadTest, TheStickWalksAndTheDPadWhenTheStickIsLeftAlone) {
  TJoystickInput pad(1);
  // Of four sticks at rest, the one with index 3 is taken as the d-pad.
  EXPECT_EQ(3, pad.DPad);
  EXPECT_EQ(DIR_NONE, pad.GetDirection());
  Stick(0, -127, 0);
  EXPECT_EQ(DIR_W, pad.GetDirection());
  Stick(3, 127, 127);  // the stick wins over the d-pad
  EXPECT_EQ(DIR_W, pad.GetDirection());
  // (10, -10) is about 14 from the centre, inside the default limit of 38.4. The d-pad is still
  // held at (127, 127) from above, so it now answers south-east.
  Stick(0, 10, -10);  // within the dead zone: left alone
  EXPECT_EQ(DIR_SE, pad.GetDirection());
  Stick(1, -127, -127);  // neither the right stick nor the triggers walk
  Stick(3, 0, 0);
  EXPECT_EQ(DIR_NONE, pad.GetDirection());
}

TEST_F(PadTest, AStickThatRestsOffTheCentreIsNoDPad) {
  Describe(3);
  // This must come before the device is made, because the resting position decides whether the
  // stick passes as a d-pad. Taken as one, this trigger would walk north with nobody touching it.
  Stick(2, 0, -128);  // a trigger at rest
  TJoystickInput pad(1);
  EXPECT_EQ(-1, pad.DPad);
  EXPECT_EQ(DIR_NONE, pad.GetDirection());
  Describe(1);  // a lone stick is the stick, not a d-pad
  TJoystickInput single(1);
  EXPECT_EQ(-1, single.DPad);
}

TEST_F(PadTest, ButtonsFromTheGamepadSection) {
  struct TCase {
    const char* Config;
    int32_t Attack, Pause, DeadZone;
  };
  // A missing entry gives the default: attack 0, pause 7, dead zone 30. A bad button value gives
  // -1, no button, rather than the default, while a bad dead zone falls back to 30. The last row's
  // "3O" ends in a letter, and 0x2 is not read as a number.
  const std::vector<TCase> cases = {
      {"", 0, 7, 30},
      {"[gamepad]\nattack = 2\npause = 9\ndeadzone = 50\n", 2, 9, 50},
      {"[gamepad]\ndeadzone = 0\n", 0, 7, 0},
      {"[gamepad]\nattack = 31\npause = 32\n", 31, -1, 30},  // Allegro keeps 32 buttons
      {"[gamepad]\nattack = -1\npause = x\ndeadzone = 100\n", -1, -1, 30},
      {"[gamepad]\nattack = 0x2\ndeadzone = 3O\n", -1, 7, 30},
  };
  for (const TCase& c : cases) {
    UseConfig(c.Config);
    TJoystickInput pad(1);
    EXPECT_EQ(
        (std::vector<int32_t>{c.Attack, c.Pause, c.DeadZone}),
        (std::vector<int32_t>{pad.Buttons[BUTTON_ATTACK], pad.Buttons[BUTTON_PAUSE], pad.DeadZone}))
        << c.Config;
  }
}

TEST_F(PadTest, AButtonIsPressedOnlyWhileItsOwnButtonIsDown) {
  UseConfig("[gamepad]\nattack = 3\npause = 12\n");  // the pad has 11 buttons: no pause
  TJoystickInput pad(1);
  // Every button but the configured one is down, including 0 and 7, the defaults. An attack seen
  // here would come from the wrong button.
  for (int b = 0; b < 11; ++b) Button(b, b != 3);
  EXPECT_FALSE(pad.IsButtonPressed(BUTTON_ATTACK));
  EXPECT_FALSE(pad.IsButtonPressed(BUTTON_PAUSE));
  Button(3, true);
  EXPECT_TRUE(pad.IsButtonPressed(BUTTON_ATTACK));
  // The argument is an action, not a button of the pad: the pad's button 2 is down at this point,
  // yet asking for 2 gives false.
  EXPECT_FALSE(pad.IsButtonPressed(2));
  EXPECT_FALSE(pad.IsButtonPressed(-1));
  UseConfig("");
  TJoystickInput defaults(1);
  Button(7, true);
  EXPECT_TRUE(defaults.IsButtonPressed(BUTTON_PAUSE));
  Button(7, false);
  EXPECT_FALSE(defaults.IsButtonPressed(BUTTON_PAUSE));
}

TEST_F(PadTest, NoPadNoInput) {
  TJoystickInput pad(1);
  // The pad goes away after the device was made. Its last state stays in joy[0], so the device has
  // to look at the count on each ask and not only when it is built.
  num_joysticks = 0;
  Stick(0, -127, 0);
  Button(0, true);
  EXPECT_EQ(DIR_NONE, pad.GetDirection());
  EXPECT_FALSE(pad.IsButtonPressed(BUTTON_ATTACK));
  EXPECT_THROW(TJoystickInput(3), std::exception);
}

// A device that answers what it is told.
class TToldInput : public TUserInput {
 public:
  TToldInput() : TUserInput(1) {}
  // Counts each ask, so that a test can tell whether a device was polled even when its answer was
  // not used.
  Direction GetDirection() override {
    ++Polls;
    return Dir;
  }
  bool IsButtonPressed(int32_t button) override { return button == BUTTON_ATTACK && Attack; }
  Direction Dir = DIR_NONE;
  bool Attack = false;
  int Polls = 0;
};

TEST(CombinedInput, TheKeyboardWinsADirectionAndEitherPressesAButton) {
  struct TCase {
    Direction Keys, Pad;
    bool KeyAttack, PadAttack;
    Direction Expected;
    bool ExpectedAttack;
  };
  const std::vector<TCase> cases = {
      {DIR_NONE, DIR_NONE, false, false, DIR_NONE, false},
      {DIR_E, DIR_NONE, false, false, DIR_E, false},
      {DIR_NONE, DIR_W, false, false, DIR_W, false},
      {DIR_E, DIR_W, false, false, DIR_E, false},
      {DIR_N, DIR_SW, false, true, DIR_N, true},
      {DIR_NONE, DIR_NONE, true, false, DIR_NONE, true},
      {DIR_NONE, DIR_S, true, true, DIR_S, true},
  };
  TToldInput keys, pad;
  // The combined input is given functions that return a device, not the devices themselves. These
  // capture by reference, so keys and pad must outlive it.
  TCombinedInput both(
      1, [&] { return &keys; }, [&] { return &pad; });
  for (const TCase& c : cases) {
    keys.Dir = c.Keys;
    pad.Dir = c.Pad;
    keys.Attack = c.KeyAttack;
    pad.Attack = c.PadAttack;
    EXPECT_EQ(c.Expected, both.GetDirection()) << c.Keys << " " << c.Pad;
    EXPECT_EQ(c.ExpectedAttack, both.IsButtonPressed(BUTTON_ATTACK)) << c.KeyAttack << c.PadAttack;
  }
  // Both are polled in every ask, whichever wins.
  EXPECT_EQ(keys.Polls, pad.Polls);
  // One GetDirection per case makes seven polls. IsButtonPressed does not count, and the check
  // above carries the number over to the keyboard.
  EXPECT_EQ(static_cast<int>(cases.size()), pad.Polls);
}

// A device can be missing in two ways, a null function or a function that returns null, and both
// must be taken as no input.
TEST(CombinedInput, AMissingDeviceLeavesTheOtherAlone) {
  TToldInput keys;
  keys.Dir = DIR_SE;
  keys.Attack = true;
  TCombinedInput keyboardOnly(
      1, [&] { return &keys; }, [] { return nullptr; });
  EXPECT_EQ(DIR_SE, keyboardOnly.GetDirection());
  EXPECT_TRUE(keyboardOnly.IsButtonPressed(BUTTON_ATTACK));
  TCombinedInput padOnly(1, nullptr, [&] { return &keys; });
  EXPECT_EQ(DIR_SE, padOnly.GetDirection());
  TCombinedInput none(1, nullptr, [] { return nullptr; });
  EXPECT_EQ(DIR_NONE, none.GetDirection());
  EXPECT_FALSE(none.IsButtonPressed(BUTTON_ATTACK));
}

TEST_F(ControlsTest, TheTitleNamesTheKeysAsConfigured) {
  struct TCase {
    const char* Config;
    const char* Line;
  };
  // The keys are listed in the order up, left, down, right. 82 is Allegro's left arrow and is
  // shown by name, and in the last row "none" and 0 both show as (none) while the unset keys keep
  // their defaults.
  const std::vector<TCase> cases = {
      {"", "W A S D walk   T strike   P pause   F12 picture   O options"},
      {"[player1]\nup = up\nleft = 82\ndown = down\nright = RIGHT\nattack = lcontrol\n",
       "UP LEFT DOWN RIGHT walk   LCONTROL strike   P pause   F12 picture   O options"},
      {"[player1]\nattack = none\nup = 0\n",
       "(none) A S D walk   (none) strike   P pause   F12 picture   O options"},
  };
  // KeyboardInput is shared by the whole program, so the device is set aside here and put back at
  // the end.
  auto saved = std::move(KeyboardInput);
  for (const TCase& c : cases) {
    UseConfig(c.Config);
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    EXPECT_EQ(c.Line, ControlsLine()) << c.Config;
  }
  // Without a keyboard device yet, the keys the configuration gives.
  KeyboardInput.reset();
  // The last case's configuration is still in force, so its line must come out the same without a
  // device.
  EXPECT_EQ(cases.back().Line, ControlsLine());
  UseConfig("");
  EXPECT_EQ(cases.front().Line, ControlsLine());
  KeyboardInput = std::move(saved);
}

TEST_F(ControlsTest, TheTitleNamesPlayerTwosKeysAndHowToJoin) {
  struct TCase {
    const char* Config;
    int Players;
    const char* Line;
  };
  // The four arrows are summed up as "arrows" only while all of them are set; changing one key, as
  // in the last row, lists each by name. The hint about joining appears only with one player.
  const std::vector<TCase> cases = {
      {"", 1, "Player 2: arrows walk, keypad 7 raise the torch; press it in a game to join"},
      {"", 2, "Player 2: arrows walk, keypad 7 raise the torch"},
      {"[player2]\nup = i\nleft = j\ndown = k\nright = l\nattack = space\n", 1,
       "Player 2: I J K L walk, SPACE raise the torch; press it in a game to join"},
      {"[player2]\nup = 9_pad\nattack = nothing\n", 2,
       "Player 2: keypad 9 LEFT DOWN RIGHT walk, (none) raise the torch"},
  };
  auto saved = std::move(SecondKeyboardInput);
  // Players is a global too, and the line depends on it, so it is saved along with the device.
  const int savedPlayers = Players;
  for (const TCase& c : cases) {
    UseConfig(c.Config);
    Players = c.Players;
    SecondKeyboardInput = std::make_unique<TKeyboardInput>(2);
    EXPECT_EQ(c.Line, SecondPlayerLine()) << c.Config;
  }
  Players = savedPlayers;
  SecondKeyboardInput = std::move(saved);
}

// Pad 1 goes to the player "[gamepad] player" names, pad 2 to the other; the title names whose
// each is, pad 1 first.
TEST_F(PadTest, PadsGoToTheirPlayersAndTheTitleSaysWhose) {
  // MakeInputDevices fills all four of these globals, so each is set aside first. The fixture
  // saves only joy[0] and the count, which is why joy[1] is saved here as well.
  auto saved = std::move(GamepadInput);
  auto savedSecond = std::move(SecondGamepadInput);
  auto savedKeys = std::move(KeyboardInput);
  auto savedSecondKeys = std::move(SecondKeyboardInput);
  const JOYSTICK_INFO savedPad2 = joy[1];
  // The second pad is a copy of the first, four sticks included, so both lines offer "stick or
  // d-pad".
  joy[1] = joy[0];
  const std::string one =
      "Pad 1, player 1: stick or d-pad walk   button 2 strike   button (none) pause";
  const std::string twoForTwo =
      "Pad 2, player 2: stick or d-pad walk   button 2 raise torch   button (none) pause";
  struct TCase {
    const char* Config;
    int Pads;
    int FirstPadPlayer;  // 0: no pad for anyone
    std::vector<std::string> Lines;
  };
  // A player of 3 or x counts as player 1. With one pad only the named player gets a device; with
  // two, the second pad goes to the other player.
  const std::vector<TCase> cases = {
      {"", 0, 0, {}},
      {"player = 1\n", 1, 1, {one}},
      {"player = 2\n",
       1,
       2,
       {"Pad 1, player 2: stick or d-pad walk   button 2 raise torch   button (none) pause"}},
      {"player = 3\n", 2, 1, {one, twoForTwo}},
      {"player = x\n", 2, 1, {one, twoForTwo}},
      {"player = 2\n",
       2,
       2,
       {"Pad 1, player 2: stick or d-pad walk   button 2 raise torch   button (none) pause",
        "Pad 2, player 1: stick or d-pad walk   button 2 strike   button (none) pause"}},
  };
  for (const TCase& c : cases) {
    // The section's header comes first, so each case's player line lands in the same section.
    // Button 99 is beyond the 32 that Allegro keeps and shows as (none).
    UseConfig(std::string("[gamepad]\nattack = 2\npause = 99\n") + c.Config);
    // The number of pads must be set before the devices are made, since it decides how many there
    // are.
    num_joysticks = c.Pads;
    MakeInputDevices();
    TJoystickInput* firstPad =
        c.FirstPadPlayer == 2 ? SecondGamepadInput.get() : GamepadInput.get();
    if (c.Pads > 0) {
      ASSERT_NE(nullptr, firstPad) << c.Config;
      // Pad counts from 0, while the title's lines count from 1.
      EXPECT_EQ(0, firstPad->Pad) << c.Config;
    } else {
      EXPECT_EQ(nullptr, GamepadInput) << c.Config;
      EXPECT_EQ(nullptr, SecondGamepadInput) << c.Config;
    }
    // With two pads both players have a device, with one only the named player, and with none
    // neither, as FirstPadPlayer is then 0.
    EXPECT_EQ(c.Pads == 2 || c.FirstPadPlayer == 1, GamepadInput != nullptr) << c.Config;
    EXPECT_EQ(c.Pads == 2 || c.FirstPadPlayer == 2, SecondGamepadInput != nullptr) << c.Config;
    EXPECT_EQ(c.Lines, PadLines()) << c.Config;
  }
  joy[1] = savedPad2;
  GamepadInput = std::move(saved);
  SecondGamepadInput = std::move(savedSecond);
  KeyboardInput = std::move(savedKeys);
  SecondKeyboardInput = std::move(savedSecondKeys);
}

}  // namespace
