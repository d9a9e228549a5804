// Thousands of damaged data files through the real loader, handed over in memory: cut short,
// bytes flipped, header fields rewritten, objects retyped, files swapped. Every one loads soundly
// or is refused with a message naming the file; none crashes, hangs or leaves half-checked data
// published.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "data/data.h"
#include "datafile_bytes.h"
#include "data_objects.h"
#include "main/config.h"
#include "makedata/datafile_writer.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

const char* const FILES[] = {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"};

std::vector<TDatafileObject> SmallObjects(const std::string& file) {
  if (file == "sprites.dat") {
    std::vector<TDatafileObject> sheets;
    for (const char* n : {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"})
      sheets.push_back(DetailedPicture(n, 64, 64));
    return sheets;
  }
  // A quarter of the bytes of the real one: it loads before the panels and sounds in every case.
  if (file == "tileset.dat") return {SmallTileSet()};
  if (file == "gui.dat")
    return {DetailedPicture("PANEL_EMPTY", 31, 27), DetailedPicture("PANEL_FULL", 31, 27)};
  std::vector<TDatafileObject> sounds;
  // Both depths and both channel layouts, so every sample header form is damaged somewhere.
  for (int i = 0; i < 12; ++i) {
    sounds.push_back(WavySound("S" + std::to_string(i), i % 2 ? 8 : 16, i % 3 == 0, 22050, 60 + i));
  }
  return sounds;
}

void PutWord(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}

// Where the fields of one object lie in a file stored without whole-file packing.
struct TObjectFields {
  size_t Type, Stored, Unpacked, Data;
  uint32_t StoredSize;
  bool Packed;
};

std::vector<TObjectFields> Fields(const std::string& file) {
  std::vector<TObjectFields> objects;
  size_t at = 8;
  const uint32_t count = GetLong(file, at);
  at += 4;
  for (uint32_t i = 0; i < count; ++i) {
    while (GetLong(file, at) == static_cast<uint32_t>(DAT_PROPERTY))
      at += 12 + GetLong(file, at + 8);
    TObjectFields o{at,
                    at + 4,
                    at + 8,
                    at + 12,
                    GetLong(file, at + 4),
                    static_cast<int32_t>(GetLong(file, at + 8)) < 0};
    objects.push_back(o);
    at = o.Data + o.StoredSize;
  }
  return objects;
}

// One damaged copy: which file, how it was damaged (for the failure report), its bytes, and
// whether it must be refused.
struct TCase {
  std::string File;
  std::string What;
  std::string Bytes;
  bool MustFail;
};

const uint32_t TYPES[] = {DAT_FILE,
                          DAT_DATA,
                          DAT_FONT,
                          DAT_SAMPLE,
                          DAT_MIDI,
                          DAT_PATCH,
                          DAT_FLI,
                          DAT_BITMAP,
                          DAT_RLE_SPRITE,
                          DAT_C_SPRITE,
                          DAT_XC_SPRITE,
                          DAT_PALETTE,
                          DAT_PROPERTY,
                          DAT_NAME,
                          0xFFFFFFFFu,
                          0,
                          DAT_ID('J', 'P', 'E', 'G')};

const uint32_t SIZES[] = {0,          1,           2,           5,           7,
                          0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF0u, 1u << 20};

// The damaged copies of one well-formed file; `flips` sets how many random changes are made.
void Damage(const std::string& name, const std::string& whole, const std::string& label,
            std::mt19937& random, int flips, std::vector<TCase>& out) {
  auto add = [&](std::string what, std::string bytes, bool mustFail) {
    out.push_back({name, label + ": " + what, std::move(bytes), mustFail});
  };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  // Cut short: every point through the first headers, then a spread over the rest.
  std::vector<size_t> cuts;
  for (size_t c = 0; c < std::min<size_t>(whole.size(), 72); ++c) cuts.push_back(c);
  for (int i = 0; i < 24; ++i) cuts.push_back(72 + pick(whole.size() - 72));
  for (int i = 1; i < 16; ++i) cuts.push_back(whole.size() * i / 16);
  cuts.push_back(whole.size() - 1);
  for (size_t c : cuts) add("cut at " + std::to_string(c), whole.substr(0, c), true);

  // Random bytes changed, one to four at a time, half of them among the first bytes.
  std::uniform_int_distribution<int> byte(1, 255), many(1, 4);
  for (int i = 0; i < flips; ++i) {
    std::string copy = whole;
    std::string what = "changed";
    const int n = many(random);
    for (int k = 0; k < n; ++k) {
      const size_t at = pick(i % 2 == 0 ? std::min<size_t>(whole.size(), 256) : whole.size());
      copy[at] = static_cast<char>(copy[at] ^ byte(random));
      what += " " + std::to_string(at);
    }
    add(what, copy, false);
  }
  add("bytes after its end", whole + std::string(7, '\x5A'), true);

  if (GetLong(whole, 0) != static_cast<uint32_t>(F_NOPACK_MAGIC)) return;
  // The count of objects: any other count runs off the end or leaves bytes over.
  for (uint32_t count : {0u, 1u, 13u, 0x7FFFFFFFu, 0xFFFFFFFFu, 65537u}) {
    if (count == GetLong(whole, 8)) continue;
    std::string copy = whole;
    PutLong(copy, 8, count);
    add("count " + std::to_string(count), copy, true);
  }
  // Each object retyped, resized, and for unpacked ones its picture or sound header rewritten:
  // every type on the first and last object, a few drawn at random on the others.
  const std::vector<TObjectFields> objects = Fields(whole);
  const uint16_t words[] = {0,      1,      7,      8,      15,     16,  24, 32,
                            0xFFE0, 0xFFF0, 0xFFFF, 0x7FFF, 0x8000, 512, 513};
  for (size_t index = 0; index < objects.size(); ++index) {
    const TObjectFields& o = objects[index];
    const std::string at = "object " + std::to_string(index);
    const bool all = index == 0 || index + 1 == objects.size();
    const uint32_t type = GetLong(whole, o.Type);
    for (size_t i = 0; i < (all ? std::size(TYPES) : 3); ++i) {
      const uint32_t t = TYPES[all ? i : pick(std::size(TYPES))];
      if (t == type) continue;
      std::string copy = whole;
      PutLong(copy, o.Type, t);
      add(at + " retyped " + std::to_string(t), copy, false);
    }
    for (size_t i = 0; i < (all ? std::size(SIZES) : 3); ++i) {
      const uint32_t s = SIZES[all ? i : pick(std::size(SIZES))];
      for (size_t field : {o.Stored, o.Unpacked}) {
        std::string copy = whole;
        PutLong(
            copy, field,
            field == o.Unpacked && o.Packed ? static_cast<uint32_t>(-static_cast<int64_t>(s)) : s);
        add(at + (field == o.Stored ? " stored size " : " size ") + std::to_string(s), copy, false);
      }
    }
    if (o.Packed) continue;
    const int fields = type == static_cast<uint32_t>(DAT_SAMPLE) ? 4 : 3;
    for (int i = 0; i < (all ? 12 : 4); ++i) {
      const int field = static_cast<int>(pick(fields));
      const uint16_t w = words[pick(std::size(words))];
      std::string copy = whole;
      PutWord(copy, o.Data + 2 * field, w);
      add(at + " header word " + std::to_string(field) + " = " + std::to_string(w), copy, false);
    }
  }
}

// The loader refuses or accepts; what it publishes after accepting must be usable. The files
// are written once, then handed to the loader from memory.
class RobustData : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    char pattern[] = "/tmp/zarvedel-robust-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder = pattern;
    // Stored unpacked, the quickest form to load, since every case loads the others too.
    for (const char* name : FILES) {
      WriteDatafile((Folder / name).string(), SmallObjects(name), false);
      Good[name] = ReadBytes(Folder / name);
    }
    Current = Good;
    DataFileBytes = [this](const std::string& name, std::vector<unsigned char>& bytes) {
      const auto file = Current.find(name);
      if (file == Current.end()) return false;
      CopyBytes(file->second, bytes);
      return true;
    };
  }
  void TearDown() override {
    UnloadData();
    DataFileBytes = nullptr;
    fs::remove_all(Folder);
  }

  // "" when everything loaded and is fit for the game, else the refusal's message.
  std::string Load() {
    try {
      LoadData();
    } catch (const std::runtime_error& e) {
      UnloadData();
      return e.what();
    }
    std::string unfit;
    for (auto* list :
         {PlayerPictures.get(), TorchManPictures.get(), MonsterPictures[MONSTER_SKELETON].get(),
          MonsterPictures[MONSTER_ZOMBIE].get()}) {
      if (!list) unfit = "a picture list is missing";
    }
    if (!TileSetBitmap || TileSetBitmap->w < 512 || TileSetBitmap->h < 512)
      unfit = "tile set unfit";
    if (!PanelEmpty || !PanelFull) unfit = "panels missing";
    for (const TSampleSet* set :
         {&PlayerSounds, &MonsterSounds[MONSTER_SKELETON], &MonsterSounds[MONSTER_ZOMBIE]}) {
      for (SAMPLE* s : {set->Alert, set->Swing, set->Parry, set->Pain}) {
        // A sample of no length is silence, and fit.
        if (!s || !s->data) unfit = "a sample is missing";
      }
    }
    UnloadData();
    return unfit.empty() ? "" : "LOADED BUT " + unfit;
  }

  // Runs every case against an otherwise valid set; returns how many were refused.
  int Run(const std::vector<TCase>& cases) {
    int refused = 0;
    for (const TCase& c : cases) {
      Current[c.File] = c.Bytes;
      const std::string message = Load();
      if (!message.empty()) ++refused;
      if (message.rfind("LOADED BUT", 0) == 0) {
        ADD_FAILURE() << c.File << " " << c.What << ": " << message;
      } else if (!message.empty()) {
        EXPECT_NE(message.find(c.File), std::string::npos) << c.What << ": \"" << message << "\"";
      } else {
        EXPECT_FALSE(c.MustFail) << c.File << " " << c.What << " was accepted";
      }
      Current[c.File] = Good.at(c.File);
    }
    return refused;
  }

  fs::path Folder;
  std::map<std::string, std::string> Good;
  std::map<std::string, std::string> Current;  // what the loader is handed
};

TEST_F(RobustData, DamagedSmallFilesAreRefusedNamingTheFileOrLoadSoundly) {
  ASSERT_EQ(Load(), "");
  std::mt19937 random(20261220);
  std::vector<TCase> cases;
  for (const char* name : FILES) {
    Damage(name, Good[name], "unpacked", random, 100, cases);
    WriteDatafile((Folder / name).string(), SmallObjects(name), true);
    Damage(name, ReadBytes(Folder / name), "packed objects", random, 100, cases);
    WriteDatafile((Folder / name).string(), SmallObjects(name), false, true);
    Damage(name, ReadBytes(Folder / name), "packed whole", random, 40, cases);
  }
  ASSERT_GT(cases.size(), 2500u);
  const int refused = Run(cases);
  // Most damage is caught; a flip inside a picture's pixels or a sound's values is not damage
  // the loader can see, and those load.
  EXPECT_GT(refused, static_cast<int>(cases.size()) / 2);
  EXPECT_LT(refused, static_cast<int>(cases.size()));
  EXPECT_EQ(Load(), "");
}

// Each valid file standing in for another: never accepted, always named.
TEST_F(RobustData, AnotherValidFileInPlaceOfOneIsRefused) {
  std::vector<TCase> cases;
  for (const char* name : FILES) {
    for (const char* other : FILES) {
      // The sheets are pictures enough to stand for the two panels.
      const bool fits = std::string(name) == "gui.dat" && std::string(other) == "sprites.dat";
      if (std::string(name) != other)
        cases.push_back({name, std::string(other) + " copied over it", Good[other], !fits});
    }
  }
  EXPECT_EQ(Run(cases), static_cast<int>(cases.size()) - 1);
}

// The generated files in the build folder, damaged the same way (the large sheets aside: the
// header walk is the same for them and other tests cut them).
TEST_F(RobustData, DamagedGeneratedFilesAreRefusedNamingTheFileOrLoadSoundly) {
  std::mt19937 random(7);
  std::vector<TCase> cases;
  for (const char* name : {"tileset.dat", "gui.dat", "sound.dat"}) {
    if (!fs::is_regular_file(name)) {
      // Where everything is built (./test.sh with ZARVEDEL_NO_SKIPS=1), a missing file is a fault.
      const char* noSkips = std::getenv("ZARVEDEL_NO_SKIPS");
      if (noSkips && *noSkips && std::string(noSkips) != "0")
        FAIL() << name << " is not generated in " << fs::current_path();
      GTEST_SKIP() << name << " is not generated in " << fs::current_path();
    }
    Damage(name, ReadBytes(name), "generated", random, 60, cases);
  }
  Run(cases);
}

}  // namespace
