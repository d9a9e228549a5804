// Small valid data files, written with the generator's datafile writer.
#include "small_data.h"

#include <allegro.h>

#include <cstdint>
#include <memory>

#include "graphics/allegro_ptr.h"
#include "makedata/datafile_writer.h"

const std::vector<std::string> DATA_FILE_NAMES = {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"};

namespace {

struct TSampleDeleter {
  void operator()(SAMPLE* s) const { destroy_sample(s); }
};

TDatafileObject Picture(const std::string& name, int w, int h) {
  BitmapPtr b(create_bitmap_ex(32, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(b.get(), x, y, makecol32((x * 9) & 255, (y * 3) & 255, (x ^ y) & 255));
  return BitmapObject(name, b.get());
}

// Stored with 8-bit pixels: a quarter of the bytes of a 32-bit one, and another header form.
TDatafileObject TileSet() {
  TDatafileObject tiles;
  tiles.Type = DAT_BITMAP;
  tiles.Name = "TILESET";
  tiles.Data = {0, 8, 2, 0, 2, 0};
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) tiles.Data.push_back(static_cast<uint8_t>((x / 8) ^ (y / 8)));
  return tiles;
}

TDatafileObject Sound(const std::string& name, int bits, bool stereo, int freq, int length) {
  std::unique_ptr<SAMPLE, TSampleDeleter> s(create_sample(bits, stereo, freq, length));
  const int values = length * (stereo ? 2 : 1);
  for (int i = 0; i < values; ++i) {
    if (bits == 8) {
      static_cast<uint8_t*>(s->data)[i] = static_cast<uint8_t>(128 + (i % 40) - 20);
    } else {
      static_cast<uint16_t*>(s->data)[i] = static_cast<uint16_t>(32768 + (i % 400) * 37);
    }
  }
  return SampleObject(name, s.get());
}

std::vector<TDatafileObject> Objects(const std::string& name) {
  if (name == "sprites.dat") {
    std::vector<TDatafileObject> sheets;
    for (const char* n : {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"}) sheets.push_back(Picture(n, 16, 16));
    return sheets;
  }
  if (name == "tileset.dat") return {TileSet()};
  if (name == "gui.dat") return {Picture("PANEL_EMPTY", 31, 27), Picture("PANEL_FULL", 31, 27)};
  // Both depths, both channel layouts and rates either side of 32768 Hz.
  std::vector<TDatafileObject> sounds;
  for (int i = 0; i < 12; ++i) {
    sounds.push_back(Sound("S" + std::to_string(i), i % 2 ? 8 : 16, i % 3 == 0, i % 4 ? 22050 : 44100, 40 + i));
  }
  return sounds;
}

}  // namespace

void WriteSmallDataFile(const std::filesystem::path& path, const std::string& name, TSmallPacking packing) {
  WriteDatafile(path.string(), Objects(name), packing == TSmallPacking::PackedObjects,
                packing == TSmallPacking::PackedWhole);
}
