// Configuration file and command line: where the settings live and full screen or window.
#pragma once

#include <string>

// True for a full-screen display. Read by InitGraphics.
extern bool Fullscreen;
// Prefix put before every data file name; always "./".
extern std::string DataPath;

// Path of the configuration file for the executable at `exePath`: the per-user config folder
// ($XDG_CONFIG_HOME, else $HOME/.config; created when missing) + "<name>/<name>.cfg", or the
// executable's own folder when there is no usable home.
std::string ConfigFilePath(const std::string& exePath);

// Called once by Initialize, right after Allegro is installed: installs the configuration file
// as Allegro's override configuration, sets Fullscreen from it and from the arguments, sets DataPath.
void LoadConfig(int argc, char** argv);
