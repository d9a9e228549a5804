// Settings: the parsers, the table against the README, and writing a change into the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "actors/usrInput.h"
#include "main/config.h"
#include "main/settings.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged, so that comparisons with the expected text are exact. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A configuration file in a scratch folder, made Allegro's and SaveSetting's.
class SettingsTest : public ::testing::Test {
 protected:
  // Names the file but makes neither it nor its "zarvedel" folder: a test gets both from Use, or
  // makes them itself, or leaves the folder missing on purpose. mkdtemp writes the final name over
  // the X's, so the pattern must be a writable array.
  void SetUp() override {
    EnsureHeadlessAllegro();
    char pattern[] = "/tmp/zarvedel_settings_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    Folder = pattern;
    Path = Folder / "zarvedel" / "zarvedel.cfg";
    ForgetSavedSettings();
  }
  // Allegro and SaveSetting are turned away from the file before it goes. Owner permissions are
  // put back first so that the folder can be emptied, and the error_code overloads keep a test
  // that never made the folder from throwing here.
  void TearDown() override {
    override_config_file(nullptr);
    SetSettingsFile("");
    ForgetSavedSettings();
    std::error_code ignored;
    fs::permissions(Folder / "zarvedel", fs::perms::owner_all, ignored);
    fs::remove_all(Folder, ignored);
  }
  // The stream is a temporary, closed at the end of its statement, so the whole text is in the
  // file before Allegro is told to read it.
  void Use(const std::string& text) {
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << text;
    override_config_file(Path.c_str());
    SetSettingsFile(Path.string());
  }
  // What the next start would read: the file alone.
  void Restart() {
    // The values kept from SaveSetting are dropped first, or they could answer in place of the
    // file. The path given to SetSettingsFile stays in force.
    ForgetSavedSettings();
    override_config_file(Path.c_str());
  }
  // Runs `check` in a child, one that has given up root with `nobody` so that file permissions
  // hold for it; returns its exit status (0 when the check held).
  int InChild(bool nobody, const std::function<bool()>& check) {
    // mkdtemp makes a folder only its owner can enter. Each folder from the file's own up to and
    // including Folder is opened for reading, so that the child can still reach the file once it
    // is another user.
    for (fs::path p = Path.parent_path(); p != Folder.parent_path(); p = p.parent_path()) {
      chmod(p.c_str(), 0755);
    }
    chmod(Path.c_str(), 0644);
    const pid_t child = fork();
    if (child == 0) {
      // The group goes first: once the user id is given up, the process may no longer change its
      // group. Status 3 tells a failure here from a check that did not hold, which is 1.
      if (nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      // _exit leaves without running the exit handlers or flushing the output buffers copied from
      // the parent, which would otherwise print twice.
      _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives 100 plus its number, for example 109 for SIGKILL, so it
    // cannot be mistaken for 0, 1 or 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  fs::path Folder, Path;
};

TEST(SettingParsers, NumbersAreReadAsPlainDecimalWithinTheirRange) {
  struct TCase {
    const char* Text;
    int32_t Expected;
  };
  // The fallback -1 lies outside 0 to 99, so a refusal cannot look like a value read. 4294967301
  // is 2^32 + 5: cut to 32 bits it would pass as 5.
  const std::vector<TCase> cases = {
      {"0", 0},           {"7", 7},
      {"007", 7},         {"99", 99},
      {"100", -1},        {"", -1},
      {"-1", -1},         {"+5", -1},
      {"0x1", -1},        {"12a", -1},
      {" 5", -1},         {"5 ", -1},
      {"4294967301", -1}, {"99999999999999999999999", -1},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Expected, ParseNumber(c.Text, 0, 99, -1)) << c.Text;
  EXPECT_EQ(-1, ParseNumber(nullptr, 0, 99, -1));
  EXPECT_EQ(-1, ParseNumber("9", 10, 60, -1));  // below the range
}

TEST(SettingParsers, KeysChoicesAndScalesHaveOneParserEach) {
  EXPECT_EQ(KEY_W, ParseKey("w"));
  EXPECT_EQ(KEY_1_PAD, ParseKey("1_PAD"));  // digits first, but a name
  // A number is taken as Allegro's own key code, and KEY_W is 23. Codes run below KEY_MAX, so
  // KEY_MAX itself gives 0, the same answer as an unknown name.
  EXPECT_EQ(KEY_W, ParseKey("23"));
  EXPECT_EQ(0, ParseKey("0"));
  EXPECT_EQ(0, ParseKey(std::to_string(KEY_MAX).c_str()));
  EXPECT_EQ(0, ParseKey("nothing"));
  EXPECT_EQ(1, ParseChoice("png", "pcx|png"));
  EXPECT_EQ(-1, ParseChoice("PNG", "pcx|png"));
  EXPECT_EQ(SCALE_AUTO, ParseScale("auto"));
  // Leading zeros are accepted here, while ParsePlayers refuses "02" and ParseCount refuses "00".
  EXPECT_EQ(3, ParseScale("03"));
  EXPECT_EQ(SCALE_DEFAULT, ParseScale("0"));
  EXPECT_EQ(2, ParsePlayers("2"));
  EXPECT_EQ(0, ParsePlayers("3"));
  EXPECT_EQ(0, ParsePlayers("02"));
  EXPECT_EQ(-1, ParseCount("00", 0, 9, -1));
  EXPECT_EQ(0, ParseCount("0", 0, 9, -1));
}

TEST(SettingsTable, EverySettingOnceWithADefaultItsOwnParserReads) {
  std::set<std::string> seen;
  for (const TSetting& s : Settings()) {
    const std::string name = std::string(s.Section) + " " + s.Key;
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    const int32_t value = DefaultValue(s);
    // The default, written back as the file would hold it, reads as itself.
    if (s.Type != SETTING_SCALE) {
      EXPECT_EQ(s.Default, ValueText(s, value)) << name;
    }
    if (s.Type == SETTING_NUMBER || s.Type == SETTING_COUNT) {
      EXPECT_TRUE(value >= s.Min && value <= s.Max) << name;
    }
    if (s.Type == SETTING_KEY) {
      EXPECT_NE(0, value) << name;
    }
    // A value picked in the menu must also be one the file's parser accepts, so the menu's range
    // has to lie within the setting's.
    if (s.MenuStep) {
      EXPECT_TRUE(s.MenuMin >= s.Min && s.MenuMax <= s.Max) << name;
    }
  }
  EXPECT_THROW(RequireSetting("graphics", "nothing"), std::logic_error);
}

// The README's table of settings is the table's own rows, in its order.
TEST(SettingsTable, TheReadmeListsEverySettingAsTheTableGivesIt) {
  const std::string readme = ReadText(fs::path(ZARVEDEL_SOURCE_DIR) / "README.md");
  std::vector<std::string> rows;
  std::stringstream lines(readme);
  std::string line;
  bool inTable = false;
  while (std::getline(lines, line)) {
    // rfind with position 0 asks whether the line starts with the text. Only rows opening with a
    // backquoted cell are collected, which leaves out the heading and the rule below it; the first
    // empty line after them ends the table.
    if (line.rfind("| Section | Key |", 0) == 0) inTable = true;
    if (inTable && line.rfind("| `", 0) == 0) rows.push_back(line);
    if (inTable && line.empty() && !rows.empty()) break;
  }
  EXPECT_EQ(SettingsTableRows(), rows) << "README.md's settings table should read:\n"
                                       << [] {
                                            // Joined only when the comparison fails, to give the
                                            // whole table ready to paste into the README.
                                            std::string all;
                                            for (const std::string& r : SettingsTableRows())
                                              all += r + "\n";
                                            return all;
                                          }();
}

TEST(ConfigText, AChangeReplacesOneLineAndKeepsEveryOther) {
  struct TCase {
    const char* What;
    std::string Before, Section, Key, Value, After;
  };
  // The texts are compared whole, line ends and blank lines included. A last line without a
  // newline gets one before a new section is added, and a blank line sets the section apart, but
  // an empty file gets no blank line at its top.
  const std::vector<TCase> cases = {
      {"a key in its section", "# mine\n[player1]\nup = W\nleft = A\n", "player1", "up", "I",
       "# mine\n[player1]\nup = I\nleft = A\n"},
      {"names in another case, spaces round the key", "[Player1]\n  UP=W\n", "player1", "up", "I",
       "[Player1]\nup = I\n"},
      {"a key new to its section goes at its end", "[player1]\nup = W\n\n[sound]\ndigi_card = 0\n",
       "player1", "left", "J", "[player1]\nup = W\nleft = J\n\n[sound]\ndigi_card = 0\n"},
      {"a new section at the end", "[sound]\ndigi_card = 0", "game", "players", "2",
       "[sound]\ndigi_card = 0\n\n[game]\nplayers = 2\n"},
      {"an empty file", "", "graphics", "fullscreen", "false", "[graphics]\nfullscreen = false\n"},
      {"of a key given twice the first, as Allegro reads it", "[a]\nk = 1\nk = 2\n", "a", "k", "3",
       "[a]\nk = 3\nk = 2\n"},
      {"a comment that looks like the key is kept", "[a]\n# k = 1\n", "a", "k", "3",
       "[a]\n# k = 1\nk = 3\n"},
      {"the same key of another section is left", "[b]\nk = 1\n[a]\nj = 2\n", "a", "k", "3",
       "[b]\nk = 1\n[a]\nj = 2\nk = 3\n"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.After, EditConfigText(c.Before, c.Section, c.Key, c.Value)) << c.What;
  }
}

// Through the table: each setting changed, written, and read again as the next start reads it.
TEST_F(SettingsTest, EverySettingWrittenReadsBackAfterARestart) {
  Use("# my own notes\n[sound]\ndigi_card = 0\n[joystick]\njoystick_device = /dev/x\n");
  // The settings are saved one after another into the same file, so each edit also has to cope
  // with what the earlier ones wrote. An empty string from SaveSetting means success.
  for (const TSetting& s : Settings()) {
    int32_t value = 0;
    switch (s.Type) {
      case SETTING_BOOL: value = 0; break;
      case SETTING_NUMBER:
      case SETTING_COUNT: value = s.Max; break;
      case SETTING_SCALE: value = 3; break;
      case SETTING_KEY: value = KEY_F5; break;
      case SETTING_CHOICE: value = 1; break;
    }
    const std::string name = std::string(s.Section) + " " + s.Key;
    EXPECT_EQ("", SaveSetting(s.Section, s.Key, ValueText(s, value))) << name;
    EXPECT_EQ(value, SettingValue(s)) << name << " in this run";
    Restart();
    EXPECT_EQ(value, SettingValue(s)) << name << " after a restart";
  }
  const std::string text = ReadText(Path);
  EXPECT_EQ(0u, text.find("# my own notes\n[sound]\ndigi_card = 0\n")) << text;
  EXPECT_NE(std::string::npos, text.find("joystick_device = /dev/x")) << text;
  // The starting text has no [player1], so the first of its keys to be saved creates the section
  // and later ones go below. This therefore also needs "up" to come first among that section's
  // rows in the table.
  EXPECT_NE(std::string::npos, text.find("[player1]\nup = F5\n")) << "keys by name:\n" << text;
  // Nothing is left beside the file.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(Path.parent_path()), {}));
}

TEST_F(SettingsTest, ALinkedFileIsWrittenWhereItLiesWithItsPermissions) {
  const fs::path elsewhere = Folder / "dotfiles" / "zarvedel.cfg";
  fs::create_directories(elsewhere.parent_path());
  std::ofstream(elsewhere) << "[player1]\nup = W\n";
  chmod(elsewhere.c_str(), 0640);
  fs::create_directories(Path.parent_path());
  fs::create_symlink(elsewhere, Path);
  SetSettingsFile(Path.string());
  EXPECT_EQ("", SaveSetting("player1", "up", "I"));
  // Renaming a new file over Path would replace the link with a plain file and leave the linked
  // one unchanged; this and the next check catch that.
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ("[player1]\nup = I\n", ReadText(elsewhere));
  struct stat info;
  ASSERT_EQ(0, stat(elsewhere.c_str(), &info));
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(0640u, info.st_mode & 0777);
}

TEST_F(SettingsTest, TheFolderIsMadeWhenMissing) {
  // Use is not called because it would create the folder.
  SetSettingsFile(Path.string());
  ASSERT_FALSE(fs::exists(Path.parent_path()));
  EXPECT_EQ("", SaveSetting("game", "players", "2"));
  EXPECT_EQ("[game]\nplayers = 2\n", ReadText(Path));
}

TEST_F(SettingsTest, AReadOnlyFolderSaysWhyAndTheChangeHoldsForThisRun) {
  Use("[player1]\nup = W\n");
  // Root is not held back by file permissions, hence the child that gives it up. What SaveSetting
  // keeps in memory there ends with the child, so the value has to be checked inside it.
  const int status = InChild(true, [&] {
    // The folder is root's: the child may read it but not write in it.
    const std::string failure = SaveSetting("player1", "up", "I");
    return failure == "Permission denied" && SettingValue("player1", "up") == KEY_I &&
           ReadText(Path) == "[player1]\nup = W\n";
  });
  EXPECT_EQ(0, status) << "1: no failure said, not kept for the run, or the file changed";
}

// A write that stops halfway (here the file-size limit, as a full disk would) leaves the old
// file whole and nothing beside it.
TEST_F(SettingsTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
  const std::string before = "[player1]\nup = W\n# " + std::string(200, 'x') + "\n";
  Use(before);
  // Done in a child because the lowered limit and the ignored signal would otherwise stay with the
  // test process and affect later tests.
  const int status = InChild(false, [&] {
    // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write fail with an
    // error that SaveSetting can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    return !SaveSetting("player1", "up", "I").empty();
  });
  EXPECT_EQ(0, status);
  // Checked by the parent, which is not under the limit, after the child has ended.
  EXPECT_EQ(before, ReadText(Path));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(Path.parent_path()), {}));
}

}  // namespace
