// Configuration file and command line: where the settings live, full screen or window, and scale.
#include "main/config.h"

#include <allegro.h>

#include <cstdlib>
#include <cstring>

#include "data/data.h"
#include "main/demo.h"
#include "main/settings.h"
#include "platform/files.h"

bool Fullscreen = true;
int Scale = SCALE_DEFAULT;
int Players = 1;
TFullscreenMode FullscreenMode = TFullscreenMode::Desktop;
TScreenshotFormat ScreenshotFormat = TScreenshotFormat::Pcx;

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The per-user configuration folder, or "" when there is no usable one. Relative paths are
// not trusted: they would move with the working directory.
std::string UserConfigFolder() {
  std::string folder = Environment("XDG_CONFIG_HOME");
  if (folder.empty() || folder[0] != '/') {
    const std::string home = Environment("HOME");
    if (home.empty() || home[0] != '/') return "";
    folder = home + (home.back() == '/' ? "" : "/") + ".config";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return MakeDirectories(folder) ? folder : "";
}

// The running executable: Allegro knows it from the system; the command line is the fallback
// when Allegro runs without a system driver.
std::string ExecutablePath(int argc, char** argv) {
  char buffer[4096] = "";
  get_executable_name(buffer, sizeof(buffer));
  std::string path = buffer;
  if ((path.empty() || path.back() == '/') && argc > 0 && argv && argv[0]) path = argv[0];
  return path;
}

}  // namespace

int ParseScale(const char* value) {
  if (value && std::strcmp(value, "auto") == 0) return SCALE_AUTO;
  return ParseNumber(value, 1, MAX_SCALE, SCALE_DEFAULT);
}

int ParsePlayers(const char* value) { return ParseCount(value, 1, 2, 0); }

std::string ConfigFilePath(const std::string& exePath) {
  const size_t slash = exePath.find_last_of('/');
  const std::string exeFolder = slash == std::string::npos ? "./" : exePath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.empty()) name = "zarvedel";

  const std::string userFolder = UserConfigFolder();
  const std::string folder = userFolder.empty() ? exeFolder : userFolder + "/" + name + "/";
  return folder + name + ".cfg";
}

void LoadDesktopSettings() {
  // The settings table gives each choice's place among its words.
  FullscreenMode = SettingValue("graphics", "fullscreen_mode") == 1 ? TFullscreenMode::Exclusive
                                                                    : TFullscreenMode::Desktop;
  ScreenshotFormat = SettingValue("screenshot", "format") == 1 ? TScreenshotFormat::Png
                                                               : TScreenshotFormat::Pcx;
}

void LoadConfig(int argc, char** argv) {
  // Allegro keeps its own copy of the path.
  const std::string path = ConfigFilePath(ExecutablePath(argc, argv));
  override_config_file(path.c_str());
  SetSettingsFile(path);
  ForgetSavedSettings();

  Fullscreen = SettingValue("graphics", "fullscreen") != 0;
  Scale = SettingValue("graphics", "scale");
  Players = SettingValue("game", "players");
  LoadDesktopSettings();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-windowed") == 0) Fullscreen = false;
    if (std::strcmp(argv[i], "-fullscreen") == 0) Fullscreen = true;
    if (std::strcmp(argv[i], "-scale") == 0) {
      // The value is taken only when it is one; otherwise -scale alone means the default and
      // the next argument counts as an argument of its own ("-scale -windowed").
      const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
      Scale = ParseScale(next);
      if (Scale != SCALE_DEFAULT) ++i;
    }
    if (std::strcmp(argv[i], "-players") == 0) {
      // As with -scale: a value that is none stays an argument of its own.
      const int given = ParsePlayers(i + 1 < argc ? argv[i + 1] : nullptr);
      Players = given != 0 ? given : 1;
      if (given != 0) ++i;
    }
  }
  ReadDemoSwitches(argc, argv);
  DataPath = "./";
}
