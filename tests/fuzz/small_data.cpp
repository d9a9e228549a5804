// Small valid data files, written with the generator's datafile writer.
#include "small_data.h"

#include "data_objects.h"
#include "makedata/datafile_writer.h"

const std::vector<std::string> DATA_FILE_NAMES = {"sprites.dat", "tileset.dat", "gui.dat",
                                                  "sound.dat"};

namespace {

// This file's own pattern, so the seeds come out byte for byte as they always have.
const TPicturePattern PATTERN = {9, 3};

std::vector<TDatafileObject> Objects(const std::string& name) {
  if (name == "sprites.dat") {
    std::vector<TDatafileObject> sheets;
    for (const char* n : {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"}) {
      sheets.push_back(DetailedPicture(n, 16, 16, PATTERN));
    }
    return sheets;
  }
  if (name == "tileset.dat") return {SmallTileSet()};
  if (name == "gui.dat") {
    return {DetailedPicture("PANEL_EMPTY", 31, 27, PATTERN),
            DetailedPicture("PANEL_FULL", 31, 27, PATTERN)};
  }
  // Both depths, both channel layouts and rates either side of 32768 Hz.
  std::vector<TDatafileObject> sounds;
  for (int i = 0; i < 12; ++i) {
    sounds.push_back(WavySound("S" + std::to_string(i), i % 2 ? 8 : 16, i % 3 == 0,
                               i % 4 ? 22050 : 44100, 40 + i));
  }
  return sounds;
}

}  // namespace

void WriteSmallDataFile(const std::filesystem::path& path, const std::string& name,
                        TSmallPacking packing) {
  WriteDatafile(path.string(), Objects(name), packing == TSmallPacking::PackedObjects,
                packing == TSmallPacking::PackedWhole);
}
