// Configuration file and command line: where the settings live, full screen or window, and scale.
#pragma once

#include <string>

// True for a full-screen display. Read by InitGraphics.
extern bool Fullscreen;
// The [graphics] scale setting, or -scale on the command line: SCALE_DEFAULT when neither gives
// a valid value (a window at 1, full screen as large as fits), SCALE_AUTO for "auto", else a
// whole number from 1 to MAX_SCALE. Read by InitGraphics.
constexpr int SCALE_DEFAULT = 0;
constexpr int SCALE_AUTO = -1;
constexpr int MAX_SCALE = 8;
extern int Scale;
// What a scale value in the file or on the command line means: "auto", or plain decimal digits
// from 1 to MAX_SCALE ("02" is 2); anything else counts as SCALE_DEFAULT.
int ParseScale(const char* value);
// How many players every game starts with: [game] players, or -players on the command line,
// 1 or 2; any other value counts as 1. Read by PlayGame and the title.
extern int Players;
// What a players value means: "1" or "2"; anything else counts as 0, no valid value.
int ParsePlayers(const char* value);
// [graphics] fullscreen_mode: how full screen is made. Desktop: a borderless window at the
// desktop's size that the window manager shows full screen, nothing grabbed. Exclusive:
// Allegro's own full-screen window, which holds the keyboard (for a desktop without a window
// manager). Read by the display.
enum class TFullscreenMode { Desktop, Exclusive };
extern TFullscreenMode FullscreenMode;
// [screenshot] format: the file F12 writes, shoot<N>.pcx (the default) or shoot<N>.png.
enum class TScreenshotFormat { Pcx, Png };
extern TScreenshotFormat ScreenshotFormat;
// Reads both from the settings (main/settings.h); a value that is none of the words counts as
// the default. Called by LoadConfig.
void LoadDesktopSettings();

// Path of the configuration file for the executable at `exePath`: the per-user config folder
// ($XDG_CONFIG_HOME, else $HOME/.config; created when missing) + "<name>/<name>.cfg", or the
// executable's own folder when there is no usable home.
std::string ConfigFilePath(const std::string& exePath);

// Called once by Initialize, right after Allegro is installed: installs the configuration file
// as Allegro's override configuration, sets Fullscreen and Scale from it and from the arguments
// ("-windowed", "-fullscreen", "-scale N" or "-scale auto"; the last one wins), sets Players
// from it and "-players N" the same way, sets DataPath.
void LoadConfig(int argc, char** argv);
