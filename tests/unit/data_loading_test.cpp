// Loading the data files: what is published, in which order, and every refusal of a bad file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "data/data.h"
#include "data_objects.h"
#include "datafile_bytes.h"
#include "main/config.h"
#include "makedata/datafile_writer.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// Flat, unlike the detailed pictures: the tests read its colour back after loading.
TDatafileObject Picture(const std::string& name, int w, int h) {
  BitmapPtr b(create_bitmap(w, h));
  clear_to_color(b.get(), makecol(90, 80, 70));
  return BitmapObject(name, b.get());
}

// 16-bit mono whose values climb by one from the middle, never starting again.
TDatafileObject Sound(const std::string& name, int length) {
  TSampleWave ramp;
  ramp.Period16 = length;
  ramp.Step16 = 1;
  return WavySound(name, 16, false, 22050, length, ramp);
}

std::vector<TDatafileObject> Sheets(std::vector<std::string> names) {
  std::vector<TDatafileObject> objects;
  for (const std::string& n : names) objects.push_back(Picture(n, 64, 64));
  return objects;
}

std::vector<TDatafileObject> Sounds(int count) {
  std::vector<TDatafileObject> objects;
  // Lengths 101.. tell the objects apart after loading.
  for (int i = 0; i < count; ++i) objects.push_back(Sound("S" + std::to_string(i), 101 + i));
  return objects;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// A data folder of its own for each test, holding a small valid set of the four files.
class DataLoadingTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    Reset();
  }
  // Back to a valid set, with nothing loaded.
  void Reset() {
    UnloadData();
    Write("sprites.dat", Sheets({"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"}));
    Write("tileset.dat", {Picture("TILES", 512, 512)});
    Write("gui.dat", {Picture("EMPTY", 31, 27), Picture("FULL", 31, 27)});
    Write("sound.dat", Sounds(12));
  }
  void Write(const std::string& name, const std::vector<TDatafileObject>& objects,
             bool pack = true) {
    fs::remove_all(Folder / name);
    WriteDatafile((Folder / name).string(), objects, pack);
  }
  std::string LoadError() { return LoadDataError(); }

  TScratchDataFolder Scratch{"data"};
  const fs::path Folder = Scratch.Path();
};

TEST_F(DataLoadingTest, PublishesEverythingAndUnloadsIt) {
  // Stored unpacked and packed: both forms load alike.
  for (bool pack : {false, true}) {
    Write("sprites.dat", Sheets({"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"}), pack);
    Write("sound.dat", Sounds(12), pack);
    ASSERT_EQ(LoadError(), "");
    for (auto* list :
         {PlayerPictures.get(), TorchManPictures.get(), MonsterPictures[MONSTER_SKELETON].get(),
          MonsterPictures[MONSTER_ZOMBIE].get()}) {
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->Frames[DIR_S][0]->w, 8);
    }
    ASSERT_NE(TileSetBitmap, nullptr);
    EXPECT_EQ(TileSetBitmap, TileSetFile.get()[0].dat);
    EXPECT_EQ(getpixel(TileSetBitmap, 7, 7), makecol(90, 80, 70));  // channels stay in place
    EXPECT_EQ(PanelEmpty, GuiFile.get()[0].dat);
    EXPECT_EQ(PanelFull, GuiFile.get()[1].dat);
    UnloadData();
    EXPECT_EQ(PlayerPictures, nullptr);
    EXPECT_EQ(TorchManPictures, nullptr);
    EXPECT_EQ(MonsterPictures[MONSTER_SKELETON], nullptr);
    EXPECT_EQ(MonsterPictures[MONSTER_ZOMBIE], nullptr);
    EXPECT_EQ(SoundFile, nullptr);
  }
}

// An object of a type whose reader trusts its counts, holding bytes that reader would choke on:
// it loads only because it is never read.
TDatafileObject Unreadable(uint32_t type, const std::string& name) {
  TDatafileObject o;
  o.Type = type;
  o.Name = name;
  o.Data.assign(64, 0xFF);
  return o;
}

// gui.dat spelt one letter an object: P a 31 x 27 picture, p a 20 x 20 one, S a sound, F a
// font and R an RLE sprite (both of bytes no reader could take), D plain bytes.
std::vector<TDatafileObject> GuiObjects(const std::string& kinds) {
  std::vector<TDatafileObject> objects;
  for (char kind : kinds) {
    const std::string name = "O" + std::to_string(objects.size());
    switch (kind) {
      case 'P': objects.push_back(Picture(name, 31, 27)); break;
      case 'p': objects.push_back(Picture(name, 20, 20)); break;
      case 'S': objects.push_back(Sound(name, 10)); break;
      case 'F': objects.push_back(Unreadable(DAT_FONT, name)); break;
      case 'R': objects.push_back(Unreadable(DAT_RLE_SPRITE, name)); break;
      default: objects.push_back(Unreadable(DAT_DATA, name)); break;
    }
  }
  return objects;
}

// The torch-bearer's hearts are objects 2 and 3 when both are pictures cut like the knight's
// pair; any other file that holds the knight's pair gives that pair to both heroes.
TEST_F(DataLoadingTest, TorchBearerTakesHisOwnPanelsOrTheSharedPair) {
  struct TCase {
    std::string Kinds;
    bool OwnPair;
  };
  const TCase cases[] = {{"PP", false},    {"PPP", false},   {"PPS", false},  {"PPF", false},
                         {"PPPP", true},   {"PPPS", false},  {"PPSP", false}, {"PPpP", false},
                         {"PPPp", false},  {"PPFR", false},  {"PPPPF", true}, {"PPPPD", true},
                         {"PPDPP", false}, {"PPRPP", false}, {"PPPPP", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kinds);
    Reset();
    for (bool pack : {false, true}) {
      Write("gui.dat", GuiObjects(c.Kinds), pack);
      ASSERT_EQ(LoadError(), "");
      EXPECT_EQ(PanelEmpty, GuiFile.get()[0].dat);
      EXPECT_EQ(PanelFull, GuiFile.get()[1].dat);
      EXPECT_EQ(TorchPanelEmpty, c.OwnPair ? GuiFile.get()[2].dat : PanelEmpty);
      EXPECT_EQ(TorchPanelFull, c.OwnPair ? GuiFile.get()[3].dat : PanelFull);
      UnloadData();
      EXPECT_EQ(TorchPanelEmpty, nullptr);
      EXPECT_EQ(TorchPanelFull, nullptr);
    }
  }
}

TEST_F(DataLoadingTest, SampleSetsTakeTheirMembersFromTheGroupOrder) {
  ASSERT_EQ(LoadError(), "");
  auto object = [](int n) { return static_cast<SAMPLE*>(SoundFile.get()[n].dat); };
  const std::pair<const TSampleSet*, int> groups[] = {{&PlayerSounds, 0},
                                                      {&MonsterSounds[MONSTER_SKELETON], 4},
                                                      {&MonsterSounds[MONSTER_ZOMBIE], 8}};
  for (auto [set, base] : groups) {
    EXPECT_EQ(set->Swing, object(base + 0));
    EXPECT_EQ(set->Parry, object(base + 1));
    EXPECT_EQ(set->Alert, object(base + 2));
    EXPECT_EQ(set->Pain, object(base + 3));
  }
  EXPECT_EQ(PlayerSounds.Swing->len, 101u);
  EXPECT_EQ(PlayerSounds.Alert->len, 103u);
  EXPECT_EQ(MonsterSounds[MONSTER_ZOMBIE].Pain->len, 112u);
  EXPECT_EQ(GetSampleSet(4).Alert, MonsterSounds[MONSTER_SKELETON].Alert);
}

// The torch-bearer's own pain is object 12 when the file holds a sample there; a file of the
// twelve (made before it) or with something else there gives him the knight's. Everything else
// of his set is the knight's.
TEST_F(DataLoadingTest, TheTorchBearersPainIsHisOwnWhenTheFileHoldsIt) {
  const struct {
    const char* Name;
    std::vector<TDatafileObject> Objects;
    int Pain;  // object of sound.dat
  } cases[] = {{"twelve", Sounds(12), 3},
               {"thirteen", Sounds(13), 12},
               {"fourteen", Sounds(14), 12},
               {"a picture after the twelve",
                [] {
                  auto objects = Sounds(12);
                  objects.push_back(Picture("NOT_A_SOUND", 8, 8));
                  return objects;
                }(),
                3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("sound.dat", c.Objects);
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(TorchManSounds.Pain, SoundFile.get()[c.Pain].dat);
    EXPECT_EQ(TorchManSounds.Swing, PlayerSounds.Swing);
    EXPECT_EQ(TorchManSounds.Parry, PlayerSounds.Parry);
    EXPECT_EQ(TorchManSounds.Alert, PlayerSounds.Alert);
    UnloadData();
    EXPECT_EQ(TorchManSounds.Pain, nullptr);
  }
}

TEST_F(DataLoadingTest, MissingFilesAreNamedInLoadingOrder) {
  for (std::string name : {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"}) {
    const std::string kept = ReadAll(Folder / name);
    fs::remove(Folder / name);
    EXPECT_EQ(LoadError(), "Can't find file " + name);
    UnloadData();
    // A folder of that name is no file either.
    fs::create_directory(Folder / name);
    EXPECT_EQ(LoadError(), "Can't find file " + name);
    UnloadData();
    fs::remove(Folder / name);
    WriteAll(Folder / name, kept);
  }
  fs::remove(Folder / "sound.dat");
  fs::remove(Folder / "gui.dat");
  EXPECT_EQ(LoadError(), "Can't find file gui.dat");  // the first one missing stops loading
}

TEST_F(DataLoadingTest, MissingSheetIsNamedAfterTheEarlierListsAreBuilt) {
  Write("sprites.dat", Sheets({"PLAYER", "TORCHMAN", "ZOMBIE"}));
  EXPECT_EQ(LoadError(), "Can't find \"SKELETON\" in file \"sprites.dat\".");
  EXPECT_NE(PlayerPictures, nullptr);
  EXPECT_NE(TorchManPictures, nullptr);
  EXPECT_EQ(MonsterPictures[MONSTER_SKELETON], nullptr);
  EXPECT_EQ(TileSetFile, nullptr);
  UnloadData();
  Write("sprites.dat", Sheets({"PLAYER", "TORCHMAN", "SKELETON"}));
  EXPECT_EQ(LoadError(), "Can't find \"ZOMBIE\" in file \"sprites.dat\".");
}

TEST_F(DataLoadingTest, TooFewObjectsAreRefused) {
  struct TCase {
    std::string File;
    std::vector<TDatafileObject> Objects;
    std::string Message;
  };
  std::vector<TCase> cases;
  cases.push_back({"tileset.dat", {}, "tileset.dat holds too few objects."});
  cases.push_back({"gui.dat", {Picture("EMPTY", 31, 27)}, "gui.dat holds too few objects."});
  cases.push_back({"sound.dat", Sounds(11), "sound.dat holds too few objects."});
  cases.push_back({"sound.dat", {}, "sound.dat holds too few objects."});
  for (const TCase& c : cases) {
    Reset();
    Write(c.File, c.Objects);
    EXPECT_EQ(LoadError(), c.Message);
  }
}

TEST_F(DataLoadingTest, ObjectsOfTheWrongKindAreRefused) {
  struct TCase {
    std::string File;
    std::function<std::vector<TDatafileObject>()> Objects;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"sprites.dat",
       [] {
         auto o = Sheets({"PLAYER", "TORCHMAN", "SKELETON"});
         o.push_back(Sound("ZOMBIE", 50));
         return o;
       },
       "\"ZOMBIE\" in file \"sprites.dat\" isn't a picture."},
      {"tileset.dat", [] { return std::vector<TDatafileObject>{Sound("TILES", 50)}; },
       "Object 0 of tileset.dat isn't a picture."},
      {"gui.dat",
       [] {
         return std::vector<TDatafileObject>{Picture("EMPTY", 31, 27), Sound("FULL", 50)};
       },
       "Object 1 of gui.dat isn't a picture."},
      {"sound.dat",
       [] {
         auto o = Sounds(12);
         o[5] = Picture("S5", 4, 4);
         return o;
       },
       "Object 5 of sound.dat isn't a sample."},
      {"sound.dat",
       [] {
         auto o = Sounds(12);
         o[11] = Picture("S11", 4, 4);
         return o;
       },
       "Object 11 of sound.dat isn't a sample."},
  };
  for (const TCase& c : cases) {
    Reset();
    Write(c.File, c.Objects());
    EXPECT_EQ(LoadError(), c.Message);
  }
}

TEST_F(DataLoadingTest, PicturesTooSmallAreRefusedNamingTheFile) {
  Write("tileset.dat", {Picture("TILES", 512, 511)});
  EXPECT_EQ(LoadError(), "The tile set in tileset.dat is smaller than 512 x 512.");
  UnloadData();
  Write("tileset.dat", {Picture("TILES", 1024, 512)});
  EXPECT_EQ(LoadError(), "");
  UnloadData();
  auto sheets = Sheets({"PLAYER", "TORCHMAN", "SKELETON"});
  sheets.push_back(Picture("ZOMBIE", 7, 64));
  Write("sprites.dat", sheets);
  EXPECT_EQ(LoadError(),
            "\"ZOMBIE\" in file \"sprites.dat\" is too small to cut into 8 x 8 frames.");
}

// What a copy of `name` cut at `cut` must give: for sprites.dat the first sheet not wholly
// before the cut, or the file when its header is cut; for the others the file.
std::string CutMessage(const std::string& name, const std::string& whole, size_t cut) {
  if (name != "sprites.dat" || cut < 12) return "Can't read file " + name + ".";
  for (const TObjectPlace& sheet : ObjectPlaces(whole)) {
    if (sheet.End > cut) return "Can't find \"" + sheet.Name + "\" in file \"sprites.dat\".";
  }
  return "";
}

TEST_F(DataLoadingTest, DamagedFilesAreRefused) {
  for (std::string name : {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"}) {
    for (bool pack : {false, true}) {
      Reset();
      std::vector<TDatafileObject> objects;
      if (name == "sprites.dat") objects = Sheets({"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"});
      if (name == "tileset.dat") objects = {Picture("TILES", 512, 512)};
      if (name == "gui.dat") objects = {Picture("EMPTY", 31, 27), Picture("FULL", 31, 27)};
      if (name == "sound.dat") objects = Sounds(12);
      Write(name, objects, pack);
      const std::string whole = ReadAll(Folder / name);
      std::vector<size_t> cuts = {0, 3, 4, 8, 12, 20, whole.size() / 2, whole.size() - 1};
      // Inside each sheet: each is named in turn.
      for (const TObjectPlace& object : ObjectPlaces(whole)) cuts.push_back(object.End - 1);
      for (size_t cut : cuts) {
        WriteAll(Folder / name, whole.substr(0, cut));
        EXPECT_EQ(LoadError(), CutMessage(name, whole, cut)) << name << " cut at " << cut;
        UnloadData();
      }
      const std::string unreadable = "Can't read file " + name + ".";
      WriteAll(Folder / name, "This is no datafile at all, only text.");
      EXPECT_EQ(LoadError(), unreadable) << name;
      UnloadData();
      // Every sheet whole, the damage after them: the file is named.
      WriteAll(Folder / name, whole + "trailing");
      EXPECT_EQ(LoadError(), unreadable) << name << " with bytes after its end";
    }
  }
}

// A whole-file packed datafile is a valid datafile too.
TEST_F(DataLoadingTest, FilePackedAsAWholeLoads) {
  WriteDatafile((Folder / "gui.dat").string(), {Picture("EMPTY", 31, 27), Picture("FULL", 31, 27)},
                false, true);
  EXPECT_EQ(LoadError(), "");
  ASSERT_NE(PanelFull, nullptr);
  EXPECT_EQ(PanelFull->w, 31);
}

}  // namespace
