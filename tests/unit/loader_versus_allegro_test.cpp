// Data files made with Allegro's own dat tool, in every packing, loaded by the game and by
// Allegro's load_datafile and load_datafile_object: what the game reads is what Allegro makes,
// and the fonts, sprites and tunes it has no use for are passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "data/data.h"
#include "data/datafile_check.h"
#include "data_objects.h"
#include "datafile_bytes.h"
#include "datafile_compare.h"
#include "main/config.h"
#include "makedata/datafile_writer.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

const char* const SHEETS[] = {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"};
const char* const PACKINGS[] = {"-c0", "-c1", "-c2"};

std::vector<TDatafileObject> ValidObjects(const std::string& file) {
  std::vector<TDatafileObject> objects;
  if (file == "sprites.dat") {
    for (const char* n : SHEETS) objects.push_back(DetailedPicture(n, 16, 16));
  } else if (file == "tileset.dat") {
    objects.push_back(SmallTileSet());
  } else if (file == "gui.dat") {
    objects = {DetailedPicture("PANEL_EMPTY", 31, 27), DetailedPicture("PANEL_FULL", 31, 27)};
  } else {
    for (int i = 0; i < 12; ++i)
      objects.push_back(WavySound("S" + std::to_string(i), 16, false, 22050, 30 + i));
  }
  return objects;
}

size_t ObjectsRead(const std::string& file) {
  if (file == "tileset.dat") return 1;
  if (file == "gui.dat") return 4;
  return 13;  // the twelve and the torch-bearer's pain
}

int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// A folder of its own, the small valid files in it, and objects of every type made by dat.
class LoaderVersusAllegro : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    for (const char* name : {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"})
      Write(name, ValidObjects(name));
    MakeDonors();
  }

  void Write(const std::string& name, const std::vector<TDatafileObject>& objects) {
    WriteDatafile((Folder / name).string(), objects, false);
  }

  // One object of each kind the game never reads, made from source files by dat, and an empty
  // sample as dat makes it from an empty WAV.
  void MakeDonors() {
    const fs::path sources = Folder / "sources";
    fs::create_directory(sources);
    BitmapPtr picture(create_bitmap_ex(24, 12, 10));
    clear_to_color(picture.get(), makecol24(200, 40, 90));
    rectfill(picture.get(), 2, 2, 6, 6, makecol24(255, 0, 255));
    ASSERT_EQ(save_bitmap((sources / "sprite.pcx").string().c_str(), picture.get(), nullptr), 0);
    // An 8 x 8 font as a BIOS font file: 256 glyphs of 8 bytes.
    std::string font;
    for (int i = 0; i < 2048; ++i) font += static_cast<char>((i * 37) & 0xFF);
    WriteBytes(sources / "glyphs.fnt", font);
    // A MIDI tune of one note.
    const std::string track = std::string("\x00\x90\x3C\x40\x60\x80\x3C\x40\x00\xFF\x2F\x00", 12);
    WriteBytes(sources / "tune.mid", "MThd" + LongBytes(6) +
                                         std::string("\x00\x00\x00\x01\x00\x60", 6) + "MTrk" +
                                         LongBytes(static_cast<uint32_t>(track.size())) + track);
    // A 16-bit mono WAV with no samples.
    WriteBytes(sources / "silence.wav",
               "RIFF" + std::string("\x24\x00\x00\x00", 4) + "WAVEfmt " +
                   std::string("\x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
                               "\x44\xAC\x00\x00\x02\x00\x10\x00",
                               20) +
                   "data" + std::string(4, '\0'));
    const std::string donor = (Folder / "donor.dat").string();
    const std::pair<const char*, const char*> kinds[] = {{"FONT", "glyphs.fnt"},
                                                         {"RLE", "sprite.pcx"},
                                                         {"CMP", "sprite.pcx"},
                                                         {"MIDI", "tune.mid"},
                                                         {"SAMP", "silence.wav"}};
    for (const auto& [type, source] : kinds) {
      const fs::path copy = sources / (std::string(type) + "_" + source);
      fs::copy_file(sources / source, copy);
      ASSERT_EQ(
          Shell("dat -n0 -c0 -s1 -a -t " + std::string(type) + " " + donor + " " + copy.string()),
          0)
          << type;
    }
    const std::string bytes = ReadBytes(donor);
    for (const TObjectPlace& place : ObjectPlaces(bytes)) {
      TDatafileObject object;
      object.Type = GetLong(bytes, place.Type);
      object.Name = place.Name;
      object.Data.assign(bytes.begin() + static_cast<long>(place.Type + 12),
                         bytes.begin() + static_cast<long>(place.End));
      Donors[object.Type] = object;
    }
    ASSERT_EQ(Donors.size(), std::size(kinds));
  }

  // Repacks a file with dat, which also adds its own grabber-info object at the end.
  void Pack(const std::string& name, const char* packing) {
    ASSERT_EQ(Shell("dat -n0 " + std::string(packing) + " " + (Folder / name).string()), 0);
  }

  std::string LoadError() { return LoadDataError(); }

  // What the game loaded of `name` against Allegro's own reading of it.
  std::string Difference(const std::string& name) {
    const std::string path = (Folder / name).string();
    if (name == "sprites.dat") {
      const std::pair<const char*, TCharacterPictureList*> lists[] = {
          {"PLAYER", PlayerPictures.get()},
          {"TORCHMAN", TorchManPictures.get()},
          {"SKELETON", MonsterPictures[MONSTER_SKELETON].get()},
          {"ZOMBIE", MonsterPictures[MONSTER_ZOMBIE].get()}};
      for (const auto& [sheet, list] : lists) {
        DatafileObjectPtr allegro(load_datafile_object(path.c_str(), sheet));
        if (!allegro || !list) return std::string(sheet) + ": not loaded";
        const TCharacterPictureList theirs(static_cast<BITMAP*>(allegro->dat));
        for (int d = DIR_W; d <= DIR_SW; ++d) {
          for (int c = 0; c < 8; ++c) {
            const RLE_SPRITE* a = list->Frames[d][c].get();
            const RLE_SPRITE* b = theirs.Frames[d][c].get();
            if (a->w != b->w || a->h != b->h || a->size != b->size ||
                std::memcmp(a->dat, b->dat, a->size) != 0) {
              return std::string(sheet) + ": frame " + std::to_string(d) + "," + std::to_string(c);
            }
          }
        }
      }
      // The general loader on the same file: every sheet as Allegro makes it, the rest unread.
      DatafilePtr ours = LoadDatafile(name);
      DatafilePtr allegro(load_datafile(path.c_str()));
      return allegro ? DatafileDifference(ours.get(), allegro.get(), name)
                     : "Allegro can't read it";
    }
    DatafilePtr allegro(load_datafile(path.c_str()));
    if (!allegro) return "Allegro can't read it";
    const DATAFILE* ours = name == "tileset.dat" ? TileSetFile.get()
                           : name == "gui.dat"   ? GuiFile.get()
                                                 : SoundFile.get();
    return DatafileDifference(ours, allegro.get(), name, ObjectsRead(name));
  }

  TScratchDataFolder Scratch{"versus"};
  const fs::path Folder = Scratch.Path();
  std::map<uint32_t, TDatafileObject> Donors;
};

// Each kind of object the game never reads, in each of the four files, where the game would
// have met it first: ahead of the sheets, right after the tile set, as the torch-bearer's
// first panel, as the thirteenth sound.
TEST_F(LoaderVersusAllegro, ObjectsTheGameNeverReadsArePassedOver) {
  const std::pair<const char*, size_t> places[] = {
      {"sprites.dat", 0}, {"tileset.dat", 1}, {"gui.dat", 2}, {"sound.dat", 12}};
  for (uint32_t type : {DAT_FONT, DAT_RLE_SPRITE, DAT_C_SPRITE, DAT_MIDI}) {
    for (const auto& [name, at] : places) {
      for (const char* packing : PACKINGS) {
        SCOPED_TRACE(std::string(name) + " " + packing + " with a " + Donors.at(type).Name);
        std::vector<TDatafileObject> objects = ValidObjects(name);
        objects.insert(objects.begin() + static_cast<long>(at), Donors.at(type));
        Write(name, objects);
        Pack(name, packing);
        ASSERT_EQ(LoadError(), "");
        EXPECT_EQ(Difference(name), "");
        if (std::string(name) == "gui.dat") {
          EXPECT_EQ(TorchPanelEmpty, PanelEmpty);
        }
        UnloadData();
        Write(name, ValidObjects(name));
      }
    }
  }
}

// gui.dat of 2 to 5 objects, the torch-bearer's pair whole, broken up or followed by others.
TEST_F(LoaderVersusAllegro, PanelsOfTwoToFiveObjectsOfMixedTypes) {
  const TDatafileObject empty = DetailedPicture("TORCH_EMPTY", 31, 27),
                        full = DetailedPicture("TORCH_FULL", 31, 27);
  const TDatafileObject font = Donors.at(DAT_FONT), tune = Donors.at(DAT_MIDI),
                        sprite = Donors.at(DAT_RLE_SPRITE);
  const TDatafileObject sound = WavySound("BEEP", 8, false, 11025, 20);
  struct TCase {
    std::vector<TDatafileObject> After;  // objects after the knight's pair
    bool OwnPair;
  };
  const TCase cases[] = {{{}, false},
                         {{empty}, false},
                         {{font}, false},
                         {{empty, full}, true},
                         {{empty, sound}, false},
                         {{sprite, full}, false},
                         {{empty, full, tune}, true},
                         {{empty, font, full}, false},
                         {{sound, empty, full}, false}};
  for (const char* packing : PACKINGS) {
    for (const TCase& c : cases) {
      std::vector<TDatafileObject> objects = ValidObjects("gui.dat");
      std::string kinds;
      for (const TDatafileObject& o : c.After) {
        objects.push_back(o);
        kinds += " " + o.Name;
      }
      SCOPED_TRACE(std::string(packing) + " panels and" + kinds);
      Write("gui.dat", objects);
      Pack("gui.dat", packing);
      ASSERT_EQ(LoadError(), "");
      EXPECT_EQ(Difference("gui.dat"), "");
      EXPECT_EQ(TorchPanelEmpty, c.OwnPair ? GuiFile.get()[2].dat : PanelEmpty);
      EXPECT_EQ(TorchPanelFull, c.OwnPair ? GuiFile.get()[3].dat : PanelFull);
      UnloadData();
    }
  }
}

// The first sheet, in the order the game cuts them, that can't be read whole is the one named,
// whichever order the file holds them in; the sheets before it are cut.
TEST_F(LoaderVersusAllegro, DamageInEachSheetNamesTheFirstSheetNotWhole) {
  const std::vector<std::string> orders[] = {{"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"},
                                             {"ZOMBIE", "SKELETON", "TORCHMAN", "PLAYER"}};
  for (const char* packing : {"-c0", "-c1"}) {
    for (const std::vector<std::string>& order : orders) {
      std::vector<TDatafileObject> objects;
      for (const std::string& sheet : order) objects.push_back(DetailedPicture(sheet, 16, 16));
      Write("sprites.dat", objects);
      Pack("sprites.dat", packing);
      const std::string whole = ReadBytes(Folder / "sprites.dat");
      const std::vector<TObjectPlace> places = ObjectPlaces(whole);
      for (size_t damaged = 0; damaged < order.size(); ++damaged) {
        SCOPED_TRACE(std::string(packing) + " " + order[0] + " first, " + order[damaged] +
                     " damaged");
        // Its size one more than its bytes hold: only this sheet is damaged.
        std::string bytes = whole;
        PutLong(bytes, places[damaged].Unpacked,
                GetLong(bytes, places[damaged].Unpacked) + (packing[2] == '0' ? 1 : -1));
        WriteBytes(Folder / "sprites.dat", bytes);
        EXPECT_EQ(LoadError(), "Can't find \"" + order[damaged] + "\" in file \"sprites.dat\".");
        const auto damagedSheet =
            std::find(std::begin(SHEETS), std::end(SHEETS), order[damaged]) - std::begin(SHEETS);
        const TCharacterPictureList* lists[] = {PlayerPictures.get(), TorchManPictures.get(),
                                                MonsterPictures[MONSTER_SKELETON].get(),
                                                MonsterPictures[MONSTER_ZOMBIE].get()};
        for (long s = 0; s < 4; ++s) EXPECT_EQ(lists[s] != nullptr, s < damagedSheet) << SHEETS[s];
        UnloadData();
        // Cut inside it: the sheets after it in the file are lost too.
        WriteBytes(Folder / "sprites.dat", whole.substr(0, places[damaged].End - 1));
        std::string expected;
        for (const char* sheet : SHEETS) {
          const auto at = std::find(order.begin(), order.end(), sheet) - order.begin();
          if (static_cast<size_t>(at) >= damaged) {
            expected = sheet;
            break;
          }
        }
        EXPECT_EQ(LoadError(), "Can't find \"" + expected + "\" in file \"sprites.dat\".");
        UnloadData();
      }
    }
  }
}

// A sample of no length, as dat makes one from an empty WAV: it loads as Allegro loads it.
TEST_F(LoaderVersusAllegro, AnEmptySampleLoads) {
  for (const char* packing : PACKINGS) {
    SCOPED_TRACE(packing);
    std::vector<TDatafileObject> sounds = ValidObjects("sound.dat");
    sounds[11] = Donors.at(DAT_SAMPLE);
    Write("sound.dat", sounds);
    Pack("sound.dat", packing);
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(Difference("sound.dat"), "");
    ASSERT_NE(MonsterSounds[MONSTER_ZOMBIE].Pain, nullptr);
    EXPECT_EQ(MonsterSounds[MONSTER_ZOMBIE].Pain->len, 0u);
    UnloadData();
  }
}

// Folders nested 9 and 64 deep, made into nested files by dat: read whole by the general loader
// as Allegro reads them, passed over by the game after the tile set.
TEST_F(LoaderVersusAllegro, NestedFilesLoadAtAnyDepthAFileHas) {
  for (int depth : {9, 64}) {
    fs::path folder = Folder / "nest" / "N";
    fs::remove_all(Folder / "nest");
    for (int level = 1; level < depth; ++level) folder /= "N";
    fs::create_directories(folder);
    BitmapPtr leaf(create_bitmap_ex(24, 5, 4));
    clear_to_color(leaf.get(), makecol24(10, 20, 30));
    ASSERT_EQ(save_bitmap((folder / "leaf.pcx").string().c_str(), leaf.get(), nullptr), 0);
    const std::string nested = (Folder / "nested.dat").string();
    fs::remove(nested);
    ASSERT_EQ(
        Shell("cd " + (Folder / "nest").string() + " && dat -n0 -s1 -a -r -t BMP " + nested + " N"),
        0);
    const std::string bytes = ReadBytes(nested);
    const TObjectPlace place = ObjectPlaces(bytes).front();
    TDatafileObject file;
    file.Type = DAT_FILE;
    file.Name = place.Name;
    file.Data.assign(bytes.begin() + static_cast<long>(place.Type + 12),
                     bytes.begin() + static_cast<long>(place.End));
    for (const char* packing : PACKINGS) {
      SCOPED_TRACE(std::to_string(depth) + " deep, " + packing);
      std::vector<TDatafileObject> objects = ValidObjects("tileset.dat");
      objects.push_back(file);
      Write("tileset.dat", objects);
      Pack("tileset.dat", packing);
      DatafilePtr allegro(load_datafile((Folder / "tileset.dat").string().c_str()));
      ASSERT_NE(allegro, nullptr);
      DatafilePtr ours;
      ASSERT_NO_THROW(ours = LoadDatafile("tileset.dat"));
      EXPECT_EQ(DatafileDifference(ours.get(), allegro.get(), "tileset.dat"), "");
      // The picture at the bottom is there, `depth` files down.
      const DATAFILE* level = ours.get();
      for (int d = 0; d < depth; ++d)
        level = static_cast<const DATAFILE*>(level[d == 0 ? 1 : 0].dat);
      EXPECT_EQ(level[0].type, DAT_BITMAP);
      EXPECT_EQ(LoadError(), "");
      UnloadData();
    }
  }
}

}  // namespace
