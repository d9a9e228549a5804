// Where the benchmarks find the generated data files. Shared by the benchmarks that load them.
#pragma once

#include <allegro.h>

#include <filesystem>

#include "data/data.h"

// Points DataPath at the generated data files: the working folder when they are there, else the
// benchmark's own folder. Called once by each benchmark that loads them, before loading.
inline void FindDataFiles() {
  if (std::filesystem::is_regular_file(DataPath + "sprites.dat")) return;
  char exe[1024], folder[1024];
  get_executable_name(exe, sizeof exe);
  replace_filename(folder, exe, "", sizeof folder);
  DataPath = folder;
}
