// The options screen's list: moving, changing, keys set by pressing them, swaps and refusals,
// what is written, and the keys that fall back at start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "actors/usrInput.h"
#include "main/config.h"
#include "main/options.h"
#include "main/settings.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// Both records sit outside the fixture because the hooks below are free functions. SetUp clears
// them, so each test counts only its own changes.
int DisplayChanges = 0;
std::vector<int32_t> Volumes;

void CountDisplayChange() { ++DisplayChanges; }
void NoteVolume(int32_t volume) { Volumes.push_back(volume); }
// This sets the length of the scale list: standard, auto, 1, 2, 3. Six steps right from standard
// therefore stop at 3, and five picks go round to standard again.
int ThreeAtMost() { return 3; }

// A file that can't be opened gives "", the same as an empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A configuration file of its own, the display and the sound watched instead of changed.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zarvedel_options_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    Folder = pattern;
    Path = Folder / "zarvedel.cfg";
    // Starting from an empty file puts every setting at its default, and any text found in the
    // file later was written by the menu.
    Use("");
    ApplyDisplayChange = CountDisplayChange;
    ApplyVolumeChange = NoteVolume;
    LargestScaleOffered = ThreeAtMost;
    DisplayChanges = 0;
    Volumes.clear();
    // The globals are kept before they are overwritten below, so that TearDown can hand them back
    // to whatever test runs next.
    SavedFullscreen = Fullscreen;
    SavedScale = Scale;
    SavedPlayers = Players;
    Fullscreen = false;
    Scale = SCALE_DEFAULT;
    Players = 1;
  }
  void TearDown() override {
    Fullscreen = SavedFullscreen;
    Scale = SavedScale;
    Players = SavedPlayers;
    // The override and the settings path are let go first, since both name a file in the folder
    // removed last.
    override_config_file(nullptr);
    SetSettingsFile("");
    ForgetSavedSettings();
    fs::remove_all(Folder);
  }
  // Starts the test afresh from the given configuration text. A menu, device or key list that
  // should see it has to be made or asked for after this call.
  void Use(const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before Allegro loads it on the next line. Truncating keeps one case's settings out of the
    // next.
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << text;
    override_config_file(Path.c_str());
    SetSettingsFile(Path.string());
    ForgetSavedSettings();
  }
  // ADD_FAILURE is used because the ASSERT macros can't return from a function with a value. The 0
  // returned for a missing label is a real entry, so Select still comes to an end.
  static int Find(const TOptionsMenu& menu, const std::string& label) {
    for (int i = 0; i < menu.Count(); ++i) {
      if (label == menu.Entry(i).Label) return i;
    }
    ADD_FAILURE() << "no entry " << label;
    return 0;
  }
  // Walks down one entry at a time and relies on the list going round to reach entries above the
  // current one. The menu must be in list mode: while it waits for a key Move does nothing, and
  // this loop would not end.
  static void Select(TOptionsMenu& menu, const std::string& label) {
    const int target = Find(menu, label);
    while (menu.Selected() != target) menu.Move(1);
  }
  // What the next start reads.
  int32_t FromTheFile(const char* section, const char* key) {
    // What is held in memory has to be dropped and the file loaded again, so that the answer shows
    // what was really written and not just what the menu remembers.
    ForgetSavedSettings();
    override_config_file(Path.c_str());
    return SettingValue(section, key);
  }
  fs::path Folder, Path;
  // These starting values matter only if SetUp stops at its mkdtemp check: googletest still runs
  // TearDown then, and it copies them into the globals.
  bool SavedFullscreen = true;
  int SavedScale = SCALE_DEFAULT, SavedPlayers = 1;
};

TEST_F(OptionsTest, MovingGoesRoundTheListAndWaitingHoldsIt) {
  TOptionsMenu menu;
  const int last = menu.Count() - 1;
  struct TStep {
    int Delta, Expected;
  };
  // The steps build on each other, so their order counts. From 0: 1, back to 0, round to the last,
  // round to 0, on to 3, and 3 - 4 = -1 comes round to the last again.
  const std::vector<TStep> steps = {{1, 1}, {-1, 0}, {-1, last}, {1, 0}, {3, 3}, {-4, last}};
  for (const TStep& s : steps) {
    menu.Move(s.Delta);
    EXPECT_EQ(s.Expected, menu.Selected()) << s.Delta;
  }
  EXPECT_STREQ("Defaults", menu.Entry(last).Label);
  Select(menu, "Player 1 up");
  menu.Pick();
  EXPECT_EQ(OPTIONS_KEY, menu.Mode());
  menu.Move(1);  // the arrows are keys to take now
  EXPECT_EQ(Find(menu, "Player 1 up"), menu.Selected());
}

// Each value entry: where left and right take it, what it shows, what the file gets.
TEST_F(OptionsTest, ValuesChangeInStepsWithinTheirRangeAndAreWrittenAtOnce) {
  struct TCase {
    const char* Label;
    std::string Config;
    std::vector<int> Deltas;  // 0 for a pick
    std::string Shown;
    const char* Section;
    const char* Key;
    std::string Written;  // "" for nothing written
  };
  // Volume moves between multiples of 16 with 255 as the top: 255 goes to 240, eleven more steps
  // reach 240 - 11 * 16 = 64, and 20 goes down to 16 and then Off, or up to 32. The dead zone
  // moves by 5 between 10 and 60: 58 goes to 60 and stays, while a configured 3 is below the
  // range, so left leaves it alone and right brings it to 10.
  const std::vector<TCase> cases = {
      {"Volume", "", {-1}, "240", "sound", "digi_volume", "240"},
      {"Volume", "", {1}, "255", "sound", "digi_volume", ""},  // at the top already
      {"Volume",
       "",
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       "64",
       "sound",
       "digi_volume",
       "64"},
      {"Volume", "[sound]\ndigi_volume = 20\n", {-1, -1}, "Off", "sound", "digi_volume", "0"},
      {"Volume", "[sound]\ndigi_volume = 20\n", {1}, "32", "sound", "digi_volume", "32"},
      {"Volume", "[sound]\ndigi_volume = 0\n", {-1}, "Off", "sound", "digi_volume", ""},
      {"Pad dead zone", "", {1}, "35 %", "gamepad", "deadzone", "35"},
      {"Pad dead zone", "[gamepad]\ndeadzone = 58\n", {1, 1}, "60 %", "gamepad", "deadzone", "60"},
      {"Pad dead zone", "[gamepad]\ndeadzone = 3\n", {-1}, "3 %", "gamepad", "deadzone", ""},
      {"Pad dead zone", "[gamepad]\ndeadzone = 3\n", {1}, "10 %", "gamepad", "deadzone", "10"},
      {"Pad 1 belongs to", "", {1}, "Player 2", "gamepad", "player", "2"},
      {"Pad 1 belongs to", "", {0, 0}, "Player 1", "gamepad", "player", "1"},
      {"Players", "", {1}, "2", "game", "players", "2"},
      {"Display", "", {1}, "Full screen", "graphics", "fullscreen", "true"},
      {"Display", "", {0, 0}, "Window", "graphics", "fullscreen", "false"},
      {"Scale", "", {1}, "auto", "graphics", "scale", "auto"},
      {"Scale", "", {1, 1, 1, 1, 1, 1}, "3", "graphics", "scale", "3"},
      {"Scale", "[graphics]\nscale = 2\n", {-1, -1, -1}, "standard", "graphics", "scale", ""},
      {"Scale", "", {0, 0, 0, 0, 0}, "standard", "graphics", "scale", ""},
  };
  for (const TCase& c : cases) {
    Use(c.Config);
    // The global has to follow the file, or the case that starts at 2 would start elsewhere. From
    // 2, three steps left pass 1 and auto and end at standard.
    Scale = SettingValue("graphics", "scale");
    // Earlier cases leave full screen on or two players set, so both go back before the menu is
    // made.
    Fullscreen = false;
    Players = 1;
    TOptionsMenu menu;
    Select(menu, c.Label);
    for (int d : c.Deltas) {
      // A pick goes forward and comes round at the end, so two picks restore Window. Change stops
      // at the ends, as the scale cases show.
      if (d == 0) {
        menu.Pick();
      } else {
        menu.Change(d);
      }
    }
    const std::string what = std::string(c.Label) + " from \"" + c.Config + "\"";
    EXPECT_EQ(c.Shown, menu.ValueShown(menu.Selected())) << what;
    const std::string text = ReadText(Path);
    // An empty Written normally means the file must still be exactly the configuration given. The
    // standard scale is the exception: it is written as a key with nothing after the equals sign,
    // which the other branch looks for.
    if (c.Written.empty() && c.Shown != "standard") {
      EXPECT_EQ(c.Config, text) << what << ": nothing to write";
    } else {
      EXPECT_NE(std::string::npos, text.find(std::string(c.Key) + " = " + c.Written + "\n"))
          << what << " wrote:\n"
          << text;
    }
    EXPECT_EQ(OPTIONS_LIST, menu.Mode()) << what;
    EXPECT_EQ("", menu.Message()) << what;
  }
}

TEST_F(OptionsTest, DisplaySoundAndPlayersTakeEffectAtOnce) {
  TOptionsMenu menu;
  Select(menu, "Display");
  menu.Change(1);
  EXPECT_TRUE(Fullscreen);
  EXPECT_EQ(1, DisplayChanges);
  Select(menu, "Scale");
  menu.Change(1);
  EXPECT_EQ(SCALE_AUTO, Scale);
  EXPECT_EQ(2, DisplayChanges);
  Select(menu, "Volume");
  menu.Change(-1);
  menu.Change(-1);
  // The hook hears each step with its new value, not just the final one.
  EXPECT_EQ((std::vector<int32_t>{240, 224}), Volumes);
  Select(menu, "Players");
  menu.Change(1);
  EXPECT_EQ(2, Players);
}

TEST_F(OptionsTest, AKeyIsSetByPressingItAndWrittenByName) {
  TOptionsMenu menu;
  Select(menu, "Player 1 up");
  menu.Pick();
  EXPECT_EQ("Press a key for Player 1 up (Esc keeps it)", menu.Prompt());
  menu.KeyPressed(KEY_I);
  EXPECT_EQ(OPTIONS_LIST, menu.Mode());
  EXPECT_EQ("I", menu.ValueShown(menu.Selected()));
  // The whole file is compared, so this also shows that only the changed key is written and the
  // other defaults stay out.
  EXPECT_EQ("[player1]\nup = I\n", ReadText(Path));
  EXPECT_EQ(KEY_I, FromTheFile("player1", "up"));
  EXPECT_EQ(KEY_I, TKeyboardInput(1).KeyUp);  // a device made afresh takes it

  // Esc keeps what was.
  menu.Pick();
  // Esc cancels here instead of being refused like the keys the game keeps for itself.
  menu.KeyPressed(KEY_ESC);
  EXPECT_EQ(OPTIONS_LIST, menu.Mode());
  EXPECT_EQ("I", menu.ValueShown(menu.Selected()));
}

TEST_F(OptionsTest, AKeyOfAnotherActionOfTheSamePlayerIsSwapped) {
  TOptionsMenu menu;
  Select(menu, "Player 1 up");
  menu.Pick();
  menu.KeyPressed(KEY_A);  // player 1's left
  // Up held W and left held A, so taking A for up hands W to left and neither action loses its
  // key.
  EXPECT_EQ("A was Player 1 left; that is W now", menu.Message());
  EXPECT_FALSE(menu.MessageIsError());
  const std::vector<int32_t> keys = PlayerKeys(1, nullptr);
  EXPECT_EQ(KEY_A, keys[KEY_ACTION_UP]);
  EXPECT_EQ(KEY_W, keys[KEY_ACTION_LEFT]);
  // Both halves of the swap must reach the file. With only up = A saved, the next start would find
  // left on A as well and put up back to W.
  EXPECT_EQ(KEY_A, FromTheFile("player1", "up"));
  EXPECT_EQ(KEY_W, FromTheFile("player1", "left"));

  // Another player's key is no clash.
  TOptionsMenu again;
  Select(again, "Player 2 torch");
  again.Pick();
  // T is already player 1's strike by default; clashes are looked for only within one player's
  // keys.
  again.KeyPressed(KEY_T);
  EXPECT_EQ(KEY_T, PlayerKeys(2, nullptr)[KEY_ACTION_ATTACK]);
  EXPECT_EQ(KEY_T, PlayerKeys(1, nullptr)[KEY_ACTION_ATTACK]);
}

TEST_F(OptionsTest, TheGamesOwnKeysAreRefusedWithTheReason) {
  struct TCase {
    int32_t Code;
    std::string Said;
  };
  const std::vector<TCase> cases = {
      {KEY_P, "P is the pause key; it can't be a player's key"},
      {KEY_PAUSE, "PAUSE is the pause key; it can't be a player's key"},
      {KEY_F12, "F12 is the picture key; it can't be a player's key"},
      {KEY_O, "O is the options key; it can't be a player's key"},
      {KEY_ALT, "ALT is half of Alt+Enter, the display switch; it can't be a player's key"},
  };
  for (const TCase& c : cases) {
    TOptionsMenu menu;
    Select(menu, "Player 1 strike");
    menu.Pick();
    menu.KeyPressed(c.Code);
    EXPECT_EQ(c.Said, menu.Message());
    EXPECT_EQ(OPTIONS_KEY, menu.Mode()) << c.Said << ": still waiting for another";
    // The file is shared by all the cases and starts empty, so a refused key that got written
    // would show here.
    EXPECT_EQ("", ReadText(Path)) << c.Said;
  }
}

TEST_F(OptionsTest, PadButtonsAreSetByPressingThemAndSwapped) {
  TOptionsMenu menu;
  Select(menu, "Pad attack button");
  menu.Pick();
  EXPECT_EQ(OPTIONS_BUTTON, menu.Mode());
  menu.ButtonPressed(3);
  EXPECT_EQ("3", menu.ValueShown(menu.Selected()));
  EXPECT_EQ(3, FromTheFile("gamepad", "attack"));
  menu.Pick();
  // Attack holds 3 by now and pause has its default 7, so the swap leaves attack on 7 and pause on
  // 3.
  menu.ButtonPressed(7);  // the pause button
  EXPECT_EQ(7, FromTheFile("gamepad", "attack"));
  EXPECT_EQ(3, FromTheFile("gamepad", "pause"));
  EXPECT_EQ("Button 7 was the pause; that is button 3 now", menu.Message());
}

TEST_F(OptionsTest, DefaultsComeBackOnlyAfterYes) {
  Use("[player1]\nup = I\n[sound]\ndigi_volume = 64\n[gamepad]\ndeadzone = 50\n");
  TOptionsMenu menu;
  Select(menu, "Defaults");
  menu.Pick();
  EXPECT_EQ(OPTIONS_DEFAULTS, menu.Mode());
  menu.KeyPressed(KEY_N);
  EXPECT_EQ(OPTIONS_LIST, menu.Mode());
  EXPECT_EQ(KEY_I, FromTheFile("player1", "up"));
  // Answering N leaves the selection on Defaults, so a second pick asks again.
  menu.Pick();
  menu.KeyPressed(KEY_Y);
  EXPECT_EQ(KEY_W, FromTheFile("player1", "up"));
  EXPECT_EQ(255, FromTheFile("sound", "digi_volume"));
  EXPECT_EQ(30, FromTheFile("gamepad", "deadzone"));
  // Exactly one call: the refusal touched nothing, and the reset applied the volume once.
  EXPECT_EQ((std::vector<int32_t>{255}), Volumes);
  EXPECT_EQ("Every setting is back to its default", menu.Message());
}

// The folder is root's and the check runs as nobody, who may not write there.
TEST_F(OptionsTest, AFileThatCantBeWrittenSaysSoAndTheChangeStillHolds) {
  // mkdtemp makes the folder for its owner alone. Nobody must be able to enter it and read the
  // file, or the child would fail for another reason than the one tested.
  chmod(Folder.c_str(), 0755);
  chmod(Path.c_str(), 0644);
  // Giving up root can't be undone, so it happens in a child. Checks that fail there would not
  // reach this process, so the result comes back as an exit status.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to change first: once the user is no longer root, setgid is refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // When the tests don't run as root the child owns the folder, so its write permission is taken
    // away instead.
    if (geteuid() != 0) chmod(Folder.c_str(), 0555);
    TOptionsMenu menu;
    Select(menu, "Player 1 up");
    menu.Pick();
    menu.KeyPressed(KEY_I);
    const bool said =
        menu.Message() == "Can't save the settings: Permission denied" && menu.MessageIsError();
    const bool holds = TKeyboardInput(1).KeyUp == KEY_I && ReadText(Path).empty();
    // _exit ends the child without going on into TearDown, which would remove the folder while the
    // parent still uses it.
    _exit(said ? (holds ? 0 : 2) : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // The exit status means something only after a normal exit; a child killed by a signal stops
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: no message, 2: the key did not hold, 3: no nobody";
}

// Configured keys that belong to the game or that a player has twice fall back, once said.
TEST_F(OptionsTest, ClashingKeysFallBackToTheirDefaultsAndAreReported) {
  struct TCase {
    std::string Config;
    // In the order up, right, down, left, attack; 0 is an action with no key.
    std::vector<int32_t> Player1;
    std::vector<std::string> Said;
  };
  // A key is given up for its default, and if that is taken too the action stays unbound: with up
  // = D and right = A, right clashes with left's A and its default D is already up's. Up = D with
  // right = W is fine, as no key is there twice. Problems come in the order of the actions, not of
  // the file, so right is named before left in the third case, and the key is quoted as the file
  // spells it.
  const std::vector<TCase> cases = {
      {"[player1]\nattack = P\n",
       {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T},
       {"[player1] attack = P is the pause key; using the default T"}},
      {"[player1]\nup = ESC\nattack = F12\n",
       {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T},
       {"[player1] up = ESC is the leave key; using the default W",
        "[player1] attack = F12 is the picture key; using the default T"}},
      {"[player1]\nleft = pause\nright = o\n",
       {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T},
       {"[player1] right = o is the options key; using the default D",
        "[player1] left = pause is the pause key; using the default A"}},
      {"[player1]\nup = a\n",
       {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T},
       {"[player1] up = a is player 1's left key too; using the default W"}},
      {"[player1]\nup = X\nleft = X\n",
       {KEY_X, KEY_D, KEY_S, KEY_A, KEY_T},
       {"[player1] left = X is player 1's up key too; using the default A"}},
      {"[player1]\nup = D\nright = A\n",
       {KEY_D, 0, KEY_S, KEY_A, KEY_T},
       {"[player1] right = A is player 1's left key too; leaving it unbound"}},
      {"[player1]\nup = D\nright = W\n", {KEY_D, KEY_W, KEY_S, KEY_A, KEY_T}, {}},
      {"[player2]\nattack = T\n[player1]\nup = 7_PAD\n",
       {KEY_7_PAD, KEY_D, KEY_S, KEY_A, KEY_T},
       {}},
      {"[player2]\nattack = LEFT\n",
       {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T},
       {"[player2] attack = LEFT is player 2's left key too; using the default 7_PAD"}},
  };
  for (const TCase& c : cases) {
    Use(c.Config);
    EXPECT_EQ(c.Said, KeyProblems()) << c.Config;
    EXPECT_EQ(c.Player1, PlayerKeys(1, nullptr)) << c.Config;
    const TKeyboardInput keys(1);
    // A device made from the same configuration must agree with PlayerKeys, so the fields are
    // lined up in that order.
    EXPECT_EQ(c.Player1, (std::vector<int32_t>{keys.KeyUp, keys.KeyRight, keys.KeyDown,
                                               keys.KeyLeft, keys.Buttons[BUTTON_ATTACK]}))
        << c.Config;
  }
}

TEST_F(OptionsTest, TheControlsScreenListsBothPlayersAndThePadsAsConfigured) {
  Use("[player1]\nup = I\n[player2]\nattack = SPACE\n[gamepad]\nattack = 2\nplayer = 2\n");
  const std::vector<std::string> lines = ControlsHelpLines();
  // Fatal, because the lines are indexed up to 3 below.
  ASSERT_GE(lines.size(), 4u);
  // The keys are listed as up, left, down, right here, unlike the order PlayerKeys returns.
  EXPECT_EQ("Player 1, the knight: I A S D walk, T strike", lines[0]);
  EXPECT_EQ("Player 2, the torch-bearer: UP LEFT DOWN RIGHT walk, SPACE raise the torch", lines[1]);
  EXPECT_EQ("Pads: stick or d-pad walk, button 2 strike or torch, button 7 pause, dead zone 30 %",
            lines[2]);
  // Found at 0 means the line begins with this; what follows is left open. Giving pad 1 to player
  // 2 hands pad 2 to player 1.
  EXPECT_EQ(0u, lines[3].find("Pad 1 is player 2's, pad 2 player 1's")) << lines[3];
}

}  // namespace
