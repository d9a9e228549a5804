// Configuration: where the file lies, full screen or window and the scale from the file and the arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/data.h"
#include "main/config.h"
#include "main/settings.h"
#include "testkit.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A scratch folder, and HOME / XDG_CONFIG_HOME set as a test wants them; all undone afterwards.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    char pattern[] = "/tmp/zarvedel_config_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    Folder = pattern;
    SaveEnv("HOME", OldHome);
    SaveEnv("XDG_CONFIG_HOME", OldXdg);
  }
  void TearDown() override {
    override_config_file(nullptr);
    // LoadConfig named a file in the scratch folder, which goes now.
    SetSettingsFile("");
    ForgetSavedSettings();
    RestoreEnv("HOME", OldHome);
    RestoreEnv("XDG_CONFIG_HOME", OldXdg);
    EXPECT_EQ(0, std::system(("rm -rf " + Folder).c_str()));
  }
  static void SaveEnv(const char* name, std::optional<std::string>& out) {
    const char* value = std::getenv(name);
    if (value) out = value;
  }
  static void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  static void SetEnv(const char* name, const std::optional<std::string>& value) {
    RestoreEnv(name, value);
  }
  // Writes the configuration file the game would read and returns its path.
  std::string WriteConfig(const std::string& text) {
    SetEnv("XDG_CONFIG_HOME", Folder + "/xdg");
    const std::string path = ConfigFilePath(Exe);
    EXPECT_EQ(0, std::system(("mkdir -p " + Folder + "/xdg/zarvedel").c_str()));
    std::ofstream(path) << text;
    return path;
  }
  void Load(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>(Exe.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    LoadConfig(static_cast<int>(argv.size()) - 1, argv.data());
  }

  std::string Folder;
  std::string Exe = "/opt/games/zarvedel";
  std::optional<std::string> OldHome, OldXdg;
};

TEST_F(ConfigTest, FolderFromXdgConfigHomeIsCreatedButNotTheProgramsSubfolder) {
  const std::string xdg = Folder + "/not/yet/there";
  SetEnv("XDG_CONFIG_HOME", xdg);
  SetEnv("HOME", Folder + "/home");
  EXPECT_EQ(xdg + "/zarvedel/zarvedel.cfg", ConfigFilePath("/opt/games/zarvedel"));
  EXPECT_TRUE(IsDirectory(xdg));
  EXPECT_FALSE(IsDirectory(xdg + "/zarvedel"));
  EXPECT_FALSE(IsDirectory(Folder + "/home/.config"));
}

TEST_F(ConfigTest, FolderRules) {
  struct TCase {
    std::optional<std::string> xdg, home;
    std::string exe, expected;
  };
  const std::string f = Folder;
  const std::vector<TCase> cases{
      // Unset or empty XDG_CONFIG_HOME: the .config folder of the home.
      {std::nullopt, f + "/home", "/opt/games/zarvedel", f + "/home/.config/zarvedel/zarvedel.cfg"},
      {std::string(""), f + "/home", "/opt/games/zarvedel",
       f + "/home/.config/zarvedel/zarvedel.cfg"},
      {std::string(""), f + "/home/", "./zarvedel", f + "/home/.config/zarvedel/zarvedel.cfg"},
      // The program is named by the executable without directory and extension.
      {f + "/x", std::nullopt, "/usr/bin/dungeon.bin", f + "/x/dungeon/dungeon.cfg"},
      {f + "/x/", std::nullopt, "zarvedel", f + "/x/zarvedel/zarvedel.cfg"},
      // A relative XDG_CONFIG_HOME would move with the working directory: the home counts.
      {std::string("relative/cfg"), f + "/home", "/g/zarvedel",
       f + "/home/.config/zarvedel/zarvedel.cfg"},
      // No usable home at all: the executable's folder.
      {std::nullopt, std::nullopt, "/opt/games/zarvedel", "/opt/games/zarvedel.cfg"},
      {std::string(""), std::string(""), "/opt/games/zarvedel.exe", "/opt/games/zarvedel.cfg"},
      {std::nullopt, std::string("relative"), "zarvedel", "./zarvedel.cfg"},
      // A home where no folder can be made (a file stands in the way).
      {std::nullopt, f + "/file", "/opt/games/zarvedel", "/opt/games/zarvedel.cfg"},
  };
  std::ofstream(f + "/file") << "not a folder";
  for (const TCase& c : cases) {
    SetEnv("XDG_CONFIG_HOME", c.xdg);
    SetEnv("HOME", c.home);
    EXPECT_EQ(c.expected, ConfigFilePath(c.exe))
        << "XDG_CONFIG_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)")
        << " exe=" << c.exe;
  }
  EXPECT_TRUE(IsDirectory(f + "/home/.config"));
}

TEST_F(ConfigTest, FullscreenFromTheFileAndTheArguments) {
  struct TCase {
    std::optional<std::string> file;
    std::vector<std::string> args;
    bool fullscreen;
  };
  const std::vector<TCase> cases{
      {std::nullopt, {}, true},
      {std::string("[graphics]\nfullscreen = true\n"), {}, true},
      {std::string("[graphics]\nfullscreen = false\n"), {}, false},
      // Only exactly "true" means full screen.
      {std::string("[graphics]\nfullscreen = TRUE\n"), {}, false},
      {std::string("[graphics]\nfullscreen = 1\n"), {}, false},
      {std::string("[graphics]\nfullscreen = yes\n"), {}, false},
      // The key in another section does not count.
      {std::string("[player1]\nfullscreen = false\n"), {}, true},
      // The arguments override the file, the last one winning.
      {std::string("[graphics]\nfullscreen = false\n"), {"-fullscreen"}, true},
      {std::nullopt, {"-windowed"}, false},
      {std::nullopt, {"-windowed", "-fullscreen"}, true},
      {std::nullopt, {"-fullscreen", "-windowed"}, false},
      {std::nullopt, {"-windowed", "extra", "-fullscreen", "x", "-windowed"}, false},
      // Look-alikes are ignored.
      {std::nullopt, {"--windowed", "-Windowed", "/windowed", "windowed", "-windowed "}, true},
      {std::string("[graphics]\nfullscreen = false\n"), {"--fullscreen", "-FULLSCREEN"}, false},
  };
  for (const TCase& c : cases) {
    const std::string path = WriteConfig(c.file.value_or(""));
    if (!c.file) std::remove(path.c_str());
    DataPath = "elsewhere/";
    Load(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(c.fullscreen, Fullscreen)
        << "file: " << c.file.value_or("(none)") << " args: " << shown;
    EXPECT_EQ("./", DataPath);
  }
}

TEST_F(ConfigTest, TheFileBecomesAllegrosConfiguration) {
  WriteConfig("[player1]\nattack = 42\n[sound]\ndigi_card = 0\n");
  Load({});
  EXPECT_EQ(42, get_config_int("player1", "attack", 0));
  EXPECT_EQ(0, get_config_int("sound", "digi_card", -1));
}

TEST_F(ConfigTest, FullScreenModeAndScreenshotFormatFromTheFile) {
  struct TCase {
    std::string file;
    TFullscreenMode mode;
    TScreenshotFormat format;
  };
  const TFullscreenMode D = TFullscreenMode::Desktop, X = TFullscreenMode::Exclusive;
  const TScreenshotFormat PCX = TScreenshotFormat::Pcx, PNG = TScreenshotFormat::Png;
  const std::vector<TCase> cases{
      {"", D, PCX},
      {"[graphics]\nfullscreen_mode = exclusive\n", X, PCX},
      {"[graphics]\nfullscreen_mode = desktop\n[screenshot]\nformat = png\n", D, PNG},
      {"[screenshot]\nformat = pcx\n", D, PCX},
      // Anything else is the default.
      {"[graphics]\nfullscreen_mode = exclusively\n[screenshot]\nformat = jpeg\n", D, PCX},
      {"[graphics]\nfullscreen_mode =\n[screenshot]\nformat = PNG!\n", D, PCX},
  };
  for (const TCase& c : cases) {
    FullscreenMode = c.mode == D ? X : D;  // so that the default must be set, not left
    ScreenshotFormat = c.format == PCX ? PNG : PCX;
    WriteConfig(c.file);
    Load({});
    EXPECT_EQ(c.mode == D, FullscreenMode == D) << c.file;
    EXPECT_EQ(c.format == PNG, ScreenshotFormat == PNG) << c.file;
  }
  ScreenshotFormat = PCX;
  FullscreenMode = D;
}

TEST_F(ConfigTest, AnUnusableFileMeansDefaults) {
  const std::string path = WriteConfig("");
  std::remove(path.c_str());
  // A folder where the file should be.
  ASSERT_EQ(0, mkdir(path.c_str(), 0700));
  Load({});
  EXPECT_TRUE(Fullscreen);
  ASSERT_EQ(0, rmdir(path.c_str()));

  // Binary garbage.
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  WriteConfig(garbage);
  Load({"-windowed"});
  EXPECT_FALSE(Fullscreen);
  Load({});
  EXPECT_TRUE(Fullscreen);
}

}  // namespace

// [graphics] scale and -scale: the file, then the arguments in order; a bad value is the default.
TEST_F(ConfigTest, ScaleFromTheFileAndTheArguments) {
  struct TCase {
    std::optional<std::string> scale;  // the file's value, or no entry
    std::vector<std::string> args;
    int expected;
    bool fullscreen;
  };
  const int D = SCALE_DEFAULT, A = SCALE_AUTO;
  const std::vector<TCase> cases{
      {std::nullopt, {}, D, true},
      {std::string("1"), {}, 1, true},
      {std::string("2"), {}, 2, true},
      {std::string("8"), {}, 8, true},
      {std::string("02"), {}, 2, true},
      {std::string("auto"), {}, A, true},
      // None of the values: the default, never an error.
      {std::string("0"), {}, D, true},
      {std::string("9"), {}, D, true},
      {std::string("-2"), {}, D, true},
      {std::string("+2"), {}, D, true},
      {std::string("2x"), {}, D, true},
      {std::string("2.0"), {}, D, true},
      {std::string("AUTO"), {}, D, true},
      {std::string("99999999999999999999"), {}, D, true},
      {std::string(""), {}, D, true},
      // The command line beats the file; the last one counts.
      {std::string("2"), {"-scale", "3"}, 3, true},
      {std::string("auto"), {"-scale", "1"}, 1, true},
      {std::string("2"), {"-scale", "auto"}, A, true},
      {std::nullopt, {"-scale", "3", "-scale", "5"}, 5, true},
      {std::string("4"), {"-scale", "2", "-windowed", "-scale", "6"}, 6, false},
      // A bad value on the command line is the default too, and is not taken as the value:
      // "-windowed" after it still counts.
      {std::string("4"), {"-scale", "12"}, D, true},
      {std::string("4"), {"-scale"}, D, true},
      {std::string("4"), {"-scale", "-windowed"}, D, false},
      {std::string("4"), {"-scale", "3", "-scale", "x"}, D, true},
      // Neighbours of the switch are other arguments, ignored.
      {std::string("3"), {"--scale", "2", "-Scale", "2", "-scale=2", "scale"}, 3, true},
  };
  for (const TCase& c : cases) {
    WriteConfig(c.scale ? "[graphics]\nscale = " + *c.scale + "\n" : std::string("[graphics]\n"));
    Load(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(c.expected, Scale) << "file: " << c.scale.value_or("(none)") << " args: " << shown;
    EXPECT_EQ(c.fullscreen, Fullscreen)
        << "file: " << c.scale.value_or("(none)") << " args: " << shown;
  }
}

TEST_F(ConfigTest, PlayersFromTheFileAndTheArguments) {
  struct TCase {
    std::optional<std::string> players;  // the file's value, or no entry
    std::vector<std::string> args;
    int expected;
    bool fullscreen;
  };
  const std::vector<TCase> cases{
      {std::nullopt, {}, 1, true},
      {std::string("2"), {}, 2, true},
      {std::string("1"), {}, 1, true},
      // None of the values: one player, never an error.
      {std::string("3"), {}, 1, true},
      {std::string("0"), {}, 1, true},
      {std::string("02"), {}, 1, true},
      {std::string("two"), {}, 1, true},
      {std::string(""), {}, 1, true},
      // The command line beats the file; the last one counts.
      {std::string("2"), {"-players", "1"}, 1, true},
      {std::nullopt, {"-players", "2"}, 2, true},
      {std::nullopt, {"-players", "2", "-players", "1"}, 1, true},
      // A bad value is the default and stays an argument of its own.
      {std::string("2"), {"-players", "3"}, 1, true},
      {std::string("2"), {"-players"}, 1, true},
      {std::string("2"), {"-players", "-windowed"}, 1, false},
  };
  for (const TCase& c : cases) {
    WriteConfig(c.players ? "[game]\nplayers = " + *c.players + "\n" : std::string("[game]\n"));
    Load(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(c.expected, Players) << "file: " << c.players.value_or("(none)") << " args: " << shown;
    EXPECT_EQ(c.fullscreen, Fullscreen) << "file: " << c.players.value_or("(none)") << " args: " << shown;
  }
}
