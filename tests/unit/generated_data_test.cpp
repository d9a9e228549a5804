// The generated data files in the build folder: their objects, and damaged copies of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "art/tiles.h"
#include "data/data.h"
#include "datafile_bytes.h"
#include "main/config.h"
#include "makedata/datafile_writer.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// Loads the four generated data files by bare name and checks them from three sides. Expected is
// the table of what each file should hold, one TExpected per object, and the first test walks a
// loaded file against it index by index. The next tests look inside the samples, the panels and
// the tile set, relying on that same object order. The last one swaps the loader's source of bytes
// for an in-memory map and feeds it damaged copies. Each test calls EnsureHeadlessAllegro before
// it touches a data file or bitmap.
struct TExpected {
  uint32_t Type;
  std::string Name;
  int W, H;  // bitmaps only
};

// The order of the entries matters, since the caller compares by index. A name that is none of the
// three tested for gets the sound list, so a new data file needs its own branch here.
std::vector<TExpected> Expected(const std::string& file) {
  if (file == "sprites.dat") {
    return {{DAT_BITMAP, "PLAYER", 2048, 2048},
            {DAT_BITMAP, "TORCHMAN", 2048, 2048},
            {DAT_BITMAP, "SKELETON", 2048, 2048},
            {DAT_BITMAP, "ZOMBIE", 2048, 2048}};
  }
  if (file == "tileset.dat") return {{DAT_BITMAP, "TILESET", 512, 512}};
  if (file == "gui.dat") {
    return {{DAT_BITMAP, "PANEL_EMPTY", 31, 27},
            {DAT_BITMAP, "PANEL_FULL", 31, 27},
            {DAT_BITMAP, "TORCH_PANEL_EMPTY", 31, 27},
            {DAT_BITMAP, "TORCH_PANEL_FULL", 31, 27}};
  }
  std::vector<TExpected> sounds;
  for (const char* group : {"HERO", "SKELETON", "ZOMBIE"})
    for (const char* kind : {"SWING", "PARRY", "ALERT", "PAIN"})
      sounds.push_back({DAT_SAMPLE, std::string(group) + "_" + kind, 0, 0});
  // The torch-bearer has a pain sound only, which makes 3 * 4 + 1 = 13 samples.
  sounds.push_back({DAT_SAMPLE, "TORCH_PAIN", 0, 0});
  return sounds;
}

// Relative paths, so the tests have to run with the build folder as the working directory.
const char* const FILES[] = {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"};

TEST(DataFilesTest, HoldTheExpectedObjectsInOrder) {
  EnsureHeadlessAllegro();
  for (std::string file : FILES) {
    DatafilePtr data(load_datafile(file.c_str()));
    ASSERT_NE(data, nullptr) << file << " is not in the build folder";
    const std::vector<TExpected> expected = Expected(file);
    // A loaded datafile carries no count: its array ends with an object of type DAT_END.
    int count = 0;
    while (data.get()[count].type != DAT_END) ++count;
    // An assertion rather than an expectation, because the loop below indexes expected by count.
    ASSERT_EQ(count, static_cast<int>(expected.size())) << file;
    for (int i = 0; i < count; ++i) {
      const DATAFILE& object = data.get()[i];
      EXPECT_EQ(static_cast<uint32_t>(object.type), expected[i].Type) << file << " " << i;
      EXPECT_EQ(get_datafile_property(&object, DAT_NAME), expected[i].Name) << file << " " << i;
      if (expected[i].Type == DAT_BITMAP) {
        EXPECT_EQ(static_cast<BITMAP*>(object.dat)->w, expected[i].W) << file << " " << i;
        EXPECT_EQ(static_cast<BITMAP*>(object.dat)->h, expected[i].H) << file << " " << i;
      }
    }
  }
}

TEST(DataFilesTest, SoundsAreShortMonoSoftAtTheEndsAndBelowFullScale) {
  EnsureHeadlessAllegro();
  DatafilePtr data(load_datafile("sound.dat"));
  ASSERT_NE(data, nullptr);
  // The 13 samples listed by Expected.
  for (int i = 0; i < 13; ++i) {
    const SAMPLE* s = static_cast<SAMPLE*>(data.get()[i].dat);
    // Has to hold before the data is read as 16-bit values below.
    ASSERT_EQ(s->bits, 16);
    EXPECT_FALSE(s->stereo);
    EXPECT_EQ(s->freq, 22050);
    // Allegro counts len in samples, so at 22050 Hz the bounds are 3307 and 17640 samples, about
    // 0.15 and 0.8 seconds.
    EXPECT_GE(s->len, 22050u * 15 / 100) << i;
    EXPECT_LE(s->len, 22050u * 80 / 100) << i;
    // Allegro samples are unsigned, with silence at 32768; the distance from that midpoint is the
    // amplitude.
    const auto* v = static_cast<const uint16_t*>(s->data);
    int peak = 0;
    for (unsigned long j = 0; j < s->len; ++j) peak = std::max(peak, std::abs(v[j] - 32768));
    // Near -3 dB (23197 of 32768), never clipping.
    EXPECT_GT(peak, 20000) << i;
    EXPECT_LT(peak, 26000) << i;
    // Starting and ending within 200 of silence, under 1% of full scale, keeps a click out of the
    // playback.
    EXPECT_LT(std::abs(v[0] - 32768), 200) << i;
    EXPECT_LT(std::abs(v[s->len - 1] - 32768), 200) << i;
  }
}

TEST(DataFilesTest, PanelsShareTheirOutlineAndBottom) {
  EnsureHeadlessAllegro();
  DatafilePtr data(load_datafile("gui.dat"));
  ASSERT_NE(data, nullptr);
  // The knight's pair, then the torch-bearer's.
  for (int pair : {0, 2}) {
    SCOPED_TRACE(pair == 0 ? "knight's panels" : "torch-bearer's panels");
    BITMAP* empty = static_cast<BITMAP*>(data.get()[pair].dat);
    BITMAP* full = static_cast<BITMAP*>(data.get()[pair + 1].dat);
    const int mask = bitmap_mask_color(full);
    int differing = 0;
    for (int y = 0; y < 27; ++y) {
      for (int x = 0; x < 31; ++x) {
        const int e = getpixel(empty, x, y), f = getpixel(full, x, y);
        // Both panels must be transparent at the same pixels, so that one drawn over the other
        // leaves no stray edge.
        EXPECT_EQ(e == mask, f == mask) << x << "," << y;
        // With no health left the full panel's bottom rows are shown: they must look empty.
        if (y >= 25) {
          EXPECT_EQ(e, f) << x << "," << y;
        }
        if (e != f) ++differing;
      }
    }
    EXPECT_GT(differing, 200);  // most of the heart fills
    EXPECT_EQ(getpixel(full, 0, 0), mask);
  }
}

// The stored tile set is the drawn one, pixel for pixel, and has no transparent holes.
TEST(DataFilesTest, TileSetIsStoredAsDrawnAndOpaque) {
  EnsureHeadlessAllegro();
  DatafilePtr data(load_datafile("tileset.dat"));
  ASSERT_NE(data, nullptr);
  BITMAP* tiles = static_cast<BITMAP*>(data.get()[0].dat);
  BitmapPtr drawn = DrawTileSet();
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      // Asserting stops at the first bad pixel instead of reporting up to 262144 of them.
      ASSERT_NE(getpixel(tiles, x, y), bitmap_mask_color(tiles)) << x << "," << y;
      ASSERT_EQ(getpixel(tiles, x, y), getpixel(drawn.get(), x, y)) << x << "," << y;
    }
  }
}

std::string ReadAll(const fs::path& path) { return ReadBytes(path); }

// Cut short and bit-flipped copies of every generated file, handed to the loader in memory:
// loading may fail, but only with an error, and a copy cut short always fails. Small stand-in
// sheets keep the other loads quick.
TEST(DataFilesTest, DamagedCopiesNeverCrashTheLoader) {
  EnsureHeadlessAllegro();
  std::map<std::string, std::string> files;
  for (const char* file : FILES) files[file] = ReadAll(file);
  BitmapPtr sheet(create_bitmap(64, 64));
  clear_to_color(sheet.get(), makecol(1, 2, 3));
  std::vector<TDatafileObject> sheets;
  for (const char* name : {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"})
    sheets.push_back(BitmapObject(name, sheet.get()));
  // The process id keeps test runs going on at the same time from sharing this file.
  const fs::path small =
      fs::temp_directory_path() / ("zarvedel-sheets-" + std::to_string(getpid()) + ".dat");
  WriteDatafile(small.string(), sheets, true);
  const std::string smallSprites = ReadAll(small);
  fs::remove(small);
  files["sprites.dat"] = smallSprites;
  // The map is captured by reference, so each change to files below is what the next load reads.
  DataFileBytes = [&files](const std::string& name, std::vector<unsigned char>& bytes) {
    CopyBytes(files.at(name), bytes);
    return true;
  };
  // Returns whether the load succeeded. Only std::runtime_error counts as a proper refusal;
  // another exception type escapes and fails the test. Both paths unload, so each attempt starts
  // without the previous one's data.
  auto load = [](const std::string& file) {
    try {
      // The real sheets are large: one is enough to reach every header of the file.
      if (file == "sprites.dat") {
        LoadPictureList(file, "PLAYER");
      } else {
        LoadData();
      }
    } catch (const std::runtime_error&) {
      UnloadData();
      return false;
    }
    UnloadData();
    return true;
  };
  for (const char* file : FILES) {
    const std::string whole = ReadAll(file);
    // Keeps the cut at 60 and the header flips, which reach offset 63, inside the file.
    ASSERT_GT(whole.size(), 64u);
    for (size_t cut : {size_t{0}, size_t{5}, size_t{9}, size_t{15}, size_t{30}, size_t{60},
                       whole.size() / 7, whole.size() / 2, whole.size() - 3}) {
      files[file] = whole.substr(0, cut);
      EXPECT_FALSE(load(file)) << file << " cut at " << cut;
    }
    // Flips in the headers at the front, and a spread over the rest.
    std::vector<size_t> flips;
    for (size_t i = 0; i < 64; i += 3) flips.push_back(i);
    // Seven more offsets, at each eighth of the file from 1/8 to 7/8.
    for (size_t i = 1; i < 8; ++i) flips.push_back(whole.size() * i / 8);
    for (size_t at : flips) {
      std::string copy = whole;
      // The bit flipped varies with the offset: offset 3 flips bit 3 and offset 9 flips bit 1.
      copy[at] = static_cast<char>(copy[at] ^ (1 << (at % 8)));
      files[file] = copy;
      // The result is ignored on purpose: a flip that lands in pixel or sample data can still
      // load.
      load(file);
    }
    // Puts an undamaged copy back, so that the next file is the only damaged one during its turn.
    files[file] = std::string(file) == "sprites.dat" ? smallSprites : whole;
  }
  // The hook refers to the local map, so it must be gone before the test returns.
  DataFileBytes = nullptr;
}

}  // namespace
