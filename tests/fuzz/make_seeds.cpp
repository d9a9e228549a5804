// Writes the small valid data files, in every packing, into a folder of seeds for the fuzz target.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "small_data.h"

// Pairs each of the four names in DATA_FILE_NAMES with three packings, giving twelve files such as
// small-c1-gui.dat, each written by WriteSmallDataFile. Allegro is installed first because the
// pictures and samples are made with its calls. The exit code is 2 for wrong arguments and 1 when
// Allegro won't start or something throws.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(32);
  const std::pair<TSmallPacking, const char*> packings[] = {
      {TSmallPacking::Unpacked, "small"},
      {TSmallPacking::PackedObjects, "small-c1"},
      {TSmallPacking::PackedWhole, "small-c2"}};
  try {
    std::filesystem::create_directories(argv[1]);
    for (const std::string& name : DATA_FILE_NAMES) {
      for (const auto& [packing, prefix] : packings) {
        WriteSmallDataFile(std::filesystem::path(argv[1]) / (std::string(prefix) + "-" + name),
                           name, packing);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
