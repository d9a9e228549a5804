// Bad configuration files through the real start-up path (LoadConfig, then the knight's keys):
// the game always gets its fallbacks and never a key code outside Allegro's key array.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "actors/usrInput.h"
#include "main/config.h"
#include "main/settings.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

const std::string EXE = "/opt/games/zarvedel";

struct TKeys {
  int32_t Up, Right, Down, Left, Attack;
  bool operator==(const TKeys& o) const {
    return Up == o.Up && Right == o.Right && Down == o.Down && Left == o.Left && Attack == o.Attack;
  }
};
const TKeys DEFAULT_KEYS = {KEY_W, KEY_D, KEY_S, KEY_A, KEY_T};

std::ostream& operator<<(std::ostream& out, const TKeys& k) {
  return out << "{" << k.Up << " " << k.Right << " " << k.Down << " " << k.Left << " " << k.Attack
             << "}";
}

// What start-up makes of whatever lies at the configuration file's place.
struct TOutcome {
  bool Fullscreen;
  TKeys Keys;
};

class RobustConfig : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    ReleaseAllKeys();
    char pattern[] = "/tmp/zarvedel-robust-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder = pattern;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) OldXdg = xdg;
    setenv("XDG_CONFIG_HOME", (Folder / "xdg").c_str(), 1);
    Path = ConfigFilePath(EXE);
    fs::create_directories(fs::path(Path).parent_path());
  }
  void TearDown() override {
    override_config_file(nullptr);
    // LoadConfig named a file in the scratch folder, which goes now.
    SetSettingsFile("");
    ForgetSavedSettings();
    ReleaseAllKeys();
    if (OldXdg) {
      setenv("XDG_CONFIG_HOME", OldXdg->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    fs::permissions(Folder, fs::perms::owner_all);
    fs::remove_all(Folder);
  }
  void Write(const std::string& bytes) {
    fs::remove_all(Path);
    std::ofstream(Path, std::ios::binary).write(bytes.data(), bytes.size());
  }
  TOutcome Start() {
    char* argv[] = {const_cast<char*>(EXE.c_str()), nullptr};
    LoadConfig(1, argv);
    TKeyboardInput input(1);
    return {Fullscreen,
            {input.KeyUp, input.KeyRight, input.KeyDown, input.KeyLeft, input.Buttons[0]}};
  }

  fs::path Folder;
  std::string Path;
  std::optional<std::string> OldXdg;
};

// The knight's input, built from `text` as the only configuration.
TKeys KeysFrom(const std::string& folder, const std::string& text) {
  const std::string path = folder + "/keys.cfg";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  override_config_file(path.c_str());
  TKeyboardInput input(1);
  return {input.KeyUp, input.KeyRight, input.KeyDown, input.KeyLeft, input.Buttons[0]};
}

TEST_F(RobustConfig, UnusableFilesGiveTheDefaults) {
  std::mt19937 random(1220);
  std::string garbage;
  for (int i = 0; i < 50000; ++i) garbage += static_cast<char>(random() & 0xFF);
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"an empty file", [&] { Write(""); }},
      {"binary garbage", [&] { Write(garbage); }},
      {"garbage after a valid start", [&] { Write("[player1]\n" + garbage); }},
      {"one line of 300000 characters", [&] { Write(std::string(300000, 'k')); }},
      {"only brackets and equals signs", [&] { Write("[\n]\n[[]]\n=\n==\n[player1\nup\n= 5\n"); }},
      {"a directory",
       [&] {
         fs::remove_all(Path);
         fs::create_directory(Path);
       }},
      // Opening a named pipe for reading waits for a writer: that must not hold up the start.
      {"a named pipe",
       [&] {
         fs::remove_all(Path);
         ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
       }},
      {"a link to nowhere",
       [&] {
         fs::remove_all(Path);
         fs::create_symlink(Folder / "none", Path);
       }},
  };
  for (const auto& [what, make] : cases) {
    make();
    const TOutcome out = Start();
    EXPECT_TRUE(out.Fullscreen) << what;
    EXPECT_EQ(out.Keys, DEFAULT_KEYS) << what;
  }
}

// A file nobody may read. Root reads it all the same, so there the check runs in a child
// process that has given up root.
TEST_F(RobustConfig, AnUnreadableFileGivesTheDefaults) {
  Write("[graphics]\nfullscreen = false\n[player1]\nup = 30\n");
  ASSERT_EQ(chmod(Path.c_str(), 0), 0);
  if (geteuid() != 0) {
    const TOutcome out = Start();
    EXPECT_TRUE(out.Fullscreen);
    EXPECT_EQ(out.Keys, DEFAULT_KEYS);
    return;
  }
  // The folders on the way must let the child through, or it would not even see the file.
  for (fs::path p = Path; p != Folder.parent_path(); p = p.parent_path()) {
    if (fs::is_directory(p)) chmod(p.c_str(), 0755);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    if (access(Path.c_str(), R_OK) == 0) _exit(4);  // still readable: no proof either way
    const TOutcome out = Start();
    _exit(out.Fullscreen && out.Keys == DEFAULT_KEYS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: not the defaults, 3: could not give up root, 4: still readable";
}

TEST_F(RobustConfig, KeyCodesAreTakenOnlyWhenTheyNameAKey) {
  struct TCase {
    std::string Value;
    std::optional<int32_t> Code;  // the key it names, or none for a key never held
  };
  const std::vector<TCase> cases = {
      {"24", 24},
      {"2", 2},
      {std::to_string(KEY_MAX - 1), KEY_MAX - 1},
      {"027", 27},  // plain decimal, leading zeros or not: not octal
      {"0000000000000000000024", 24},
      {"  24\t", 24},           // Allegro trims the value itself
      {"0x17", std::nullopt},   // not hexadecimal either
      {"12abc", std::nullopt},  // digits first do not make a number of the rest
      {"2 3", std::nullopt},
      {"23.0", std::nullopt},
      {"2e1", std::nullopt},
      {"+23", std::nullopt},
      {"\"23\"", std::nullopt},
      {"\xEF\xBC\x92\xEF\xBC\x93", std::nullopt},  // full-width digits
      {"abc", std::nullopt},                       // no digits: no key at all
      {"0", std::nullopt},
      {"00", std::nullopt},
      {"W", KEY_W},  // a key's name, in any case
      {"w", KEY_W},
      {"up", KEY_UP},
      {"SPACE", KEY_SPACE},
      {"7_PAD", KEY_7_PAD},
      {"7_pad", KEY_7_PAD},
      {"LCONTROL", KEY_LCONTROL},
      {"  Space\t", KEY_SPACE},
      {"KEY_W", std::nullopt},  // the name without KEY_ only
      {"MAX", std::nullopt},    // KEY_MAX counts the keys; it is none of them
      {"W1", std::nullopt},
      {"7 PAD", std::nullopt},
      {"W\xC3\xA4", std::nullopt},
      {"-5", std::nullopt},
      {"-0", std::nullopt},
      {std::to_string(KEY_MAX), std::nullopt},
      {"2147483647", std::nullopt},
      {"-2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"4294967319", std::nullopt},  // 2^32 + 23: must not wrap round to W
      {"4294967296", std::nullopt},
      {"18446744073709551639", std::nullopt},  // 2^64 + 23
      {"-4294967273", std::nullopt},           // 23 - 2^32
      {"-99999999999999999999", std::nullopt},
  };
  std::vector<int> everyKey;
  for (int code = 1; code < KEY_MAX; ++code) everyKey.push_back(code);
  for (const TCase& c : cases) {
    // The attack key reads its value as the up key does; the device is tried on the up key,
    // since the same key on both would be a clash.
    KeysFrom(Folder.string(), "[player1]\nattack = " + c.Value + "\n");
    EXPECT_EQ(SettingValue("player1", "attack"), c.Code.value_or(0)) << c.Value;
    TKeys keys = KeysFrom(Folder.string(), "[player1]\nup = " + c.Value + "\n");
    EXPECT_EQ(SettingValue("player1", "up"), c.Code.value_or(0)) << c.Value;
    EXPECT_EQ(keys.Right, KEY_D) << c.Value;
    EXPECT_EQ(keys.Left, KEY_A) << c.Value;
    TKeyboardInput input(1);
    ReleaseAllKeys();
    if (c.Code) {
      EXPECT_EQ(keys.Up, *c.Code) << c.Value;
      SetKey(*c.Code, true);
      EXPECT_EQ(input.GetDirection(), DIR_N) << c.Value;
    } else {
      // Every key of the keyboard held: the up key never is, and the others still answer.
      for (int code : everyKey) SetKey(code, true);
      EXPECT_EQ(input.GetDirection(), DIR_SW) << c.Value << " read as " << keys.Up;
    }
    ReleaseAllKeys();
  }
}

// A section given twice: both parts count, and of a key given twice the first one wins, for
// the knight's keys and for the display alike.
TEST_F(RobustConfig, DuplicateSectionsAndKeys) {
  Write(
      "[player1]\nup = 10\nup = 11\n[graphics]\nfullscreen = false\n[player1]\nattack = 12\nup = "
      "13\n"
      "[graphics]\nfullscreen = true\n");
  const TOutcome out = Start();
  EXPECT_FALSE(out.Fullscreen);
  EXPECT_EQ(out.Keys, (TKeys{10, KEY_D, KEY_S, KEY_A, 12}));
}

}  // namespace
