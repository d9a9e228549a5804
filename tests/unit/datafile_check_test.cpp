// The loader's check against what Allegro then parses: packed streams that run short, streams
// that read bytes never written, empty objects and the sample rates of ordinary sound files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "data/data.h"
#include "data/datafile_build.h"
#include "data/datafile_check.h"
#include "data_objects.h"
#include "datafile_bytes.h"
#include "datafile_compare.h"
#include "main/config.h"
#include "makedata/datafile_writer.h"
#include "testkit.h"

namespace fs = std::filesystem;

namespace {

// This file's own sample values, so the files it writes stay byte for byte as they were.
TDatafileObject Sound(const std::string& name, int bits, bool stereo, int freq, int length) {
  return WavySound(name, bits, stereo, freq, length, {50, 300, 41});
}

std::vector<TDatafileObject> Sounds(int bits, bool stereo, int freq) {
  std::vector<TDatafileObject> sounds;
  for (int i = 0; i < 12; ++i)
    sounds.push_back(Sound("S" + std::to_string(i), bits, stereo, freq, 70 + i));
  return sounds;
}

std::vector<TDatafileObject> ValidObjects(const std::string& file) {
  if (file == "sprites.dat") {
    std::vector<TDatafileObject> sheets;
    for (const char* n : {"PLAYER", "TORCHMAN", "SKELETON", "ZOMBIE"})
      sheets.push_back(DetailedPicture(n, 64, 64));
    return sheets;
  }
  if (file == "tileset.dat") return {DetailedPicture("TILESET", 512, 512)};
  if (file == "gui.dat")
    return {DetailedPicture("PANEL_EMPTY", 31, 27), DetailedPicture("PANEL_FULL", 31, 27)};
  return Sounds(16, false, 22050);
}

// What a copy of each file damaged in one object gives: the sheet's name for sprites.dat.
std::string DamagedMessage(const std::string& file, const std::string& sheet = "PLAYER") {
  if (file == "sprites.dat") return "Can't find \"" + sheet + "\" in file \"sprites.dat\".";
  return "Can't read file " + file + ".";
}

// How many objects the game reads of each file, from the first: the rest is passed over.
size_t ObjectsRead(const std::string& file) {
  if (file == "tileset.dat") return 1;
  if (file == "gui.dat") return 4;
  return 13;  // the twelve and the torch-bearer's pain
}

std::string Word(uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

// Where the type and the two sizes of each object lie, in a file not packed as a whole.
struct TObjectHeader {
  size_t Type, Stored, Unpacked;
};

std::vector<TObjectHeader> ObjectHeaders(const std::string& file) {
  std::vector<TObjectHeader> objects;
  size_t at = 12;
  const uint32_t count = GetLong(file, 8);
  for (uint32_t i = 0; i < count; ++i) {
    while (GetLong(file, at) == static_cast<uint32_t>(DAT_PROPERTY))
      at += 12 + GetLong(file, at + 8);
    objects.push_back({at, at + 4, at + 8});
    at += 12 + GetLong(file, at + 4);
  }
  return objects;
}

// An LZSS stream as Allegro's packer writes it: a flag byte before every eight codes, a set bit
// for a literal byte, a clear one for a match of 3 to 18 bytes at a window position.
class TPackedStream {
 public:
  TPackedStream& Literals(const std::string& bytes) {
    for (char c : bytes) {
      Code(true);
      Out.push_back(c);
    }
    return *this;
  }
  TPackedStream& Match(int position, int length) {
    Code(false);
    Out.push_back(static_cast<char>(position & 0xFF));
    Out.push_back(static_cast<char>(((position >> 4) & 0xF0) | (length - 3)));
    return *this;
  }
  const std::string& Bytes() const { return Out; }

 private:
  void Code(bool literal) {
    if (Codes % 8 == 0) {
      FlagAt = Out.size();
      Out.push_back('\0');
    }
    if (literal) Out[FlagAt] = static_cast<char>(Out[FlagAt] | (1 << (Codes % 8)));
    ++Codes;
  }
  std::string Out;
  size_t FlagAt = 0;
  int Codes = 0;
};

// The window starts 18 bytes before its end; those 18 bytes hold nothing until written.
constexpr int FIRST_WRITE = 4096 - 18;

// A data folder of its own for each test, holding a small valid set of the four files.
class DataCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    for (const char* name : {"sprites.dat", "tileset.dat", "gui.dat", "sound.dat"})
      Write(name, ValidObjects(name));
  }
  void Write(const std::string& name, const std::vector<TDatafileObject>& objects,
             bool packObjects = false, bool packWhole = false) {
    WriteDatafile((Folder / name).string(), objects, packObjects, packWhole);
  }
  std::string LoadError() {
    const std::string message = LoadDataError();
    UnloadData();
    return message;
  }

  TScratchDataFolder Scratch{"check"};
  const fs::path Folder = Scratch.Path();
};

// --- Packed streams that yield fewer bytes than their header claims --------------------------

struct TShortStream {
  std::string Name;
  std::string File;
  bool LastObject;     // else the first
  uint32_t NewType;    // 0: the type is kept
  uint32_t MoreBytes;  // claimed beyond what the stream yields
};

std::string ShortStreamName(const testing::TestParamInfo<TShortStream>& info) {
  return info.param.Name;
}
void PrintTo(const TShortStream& c, std::ostream* out) { *out << c.Name; }

class ShortPackedStream : public DataCheckTest, public testing::WithParamInterface<TShortStream> {};

// Read as plain bytes, an object of a type the game does not read lets Allegro's reader run
// on past its stream into the objects after it.
TEST_P(ShortPackedStream, IsRefusedByName) {
  const TShortStream& c = GetParam();
  Write(c.File, ValidObjects(c.File), true);
  std::string bytes = ReadBytes(Folder / c.File);
  const std::vector<TObjectHeader> objects = ObjectHeaders(bytes);
  const TObjectHeader& o = c.LastObject ? objects.back() : objects.front();
  ASSERT_LT(static_cast<int32_t>(GetLong(bytes, o.Unpacked)), 0) << "the object is stored packed";
  if (c.NewType != 0) PutLong(bytes, o.Type, c.NewType);
  PutLong(bytes, o.Unpacked, GetLong(bytes, o.Unpacked) - c.MoreBytes);
  WriteBytes(Folder / c.File, bytes);
  EXPECT_EQ(LoadError(), DamagedMessage(c.File, c.LastObject ? "ZOMBIE" : "PLAYER"));
}

const uint32_t BMP_FLIPPED = DAT_ID('B', 'M', 'P', '!');  // one byte changed

INSTANTIATE_TEST_SUITE_P(
    AnyType, ShortPackedStream,
    testing::Values(
        TShortStream{"TilesetRetypedOneByteFlippedSizeFlipped", "tileset.dat", false, BMP_FLIPPED,
                     1u << 16},
        TShortStream{"TilesetAsDataOneByteMore", "tileset.dat", false, DAT_DATA, 1},
        TShortStream{"TilesetAsPaletteTwiceTheSize", "tileset.dat", false, DAT_PALETTE, 786438},
        TShortStream{"GuiFirstRetypedSizeFlipped", "gui.dat", false, BMP_FLIPPED, 1u << 16},
        TShortStream{"GuiLastAsDataSizeFlipped", "gui.dat", true, DAT_DATA, 1u << 8},
        TShortStream{"SoundFirstRetypedSizeFlipped", "sound.dat", false, DAT_ID('S', 'A', 'M', 'Q'),
                     1u << 16},
        TShortStream{"SoundLastAsDataOneByteMore", "sound.dat", true, DAT_DATA, 1},
        TShortStream{"SpritesFirstRetypedSizeFlipped", "sprites.dat", false, BMP_FLIPPED, 1u << 16},
        TShortStream{"SpritesLastAsDataSizeFlipped", "sprites.dat", true, DAT_DATA, 1u << 8},
        TShortStream{"GuiPictureOneByteMore", "gui.dat", true, 0, 1},
        TShortStream{"SoundSampleOneByteMore", "sound.dat", false, 0, 1}),
    ShortStreamName);

// The same two flips in the generated files packed by Allegro's own tool: refused in an object
// the game reads, unseen in the grabber-info object after them, which is passed over unread.
TEST_F(DataCheckTest, GeneratedFilesPackedByDatWithTwoHeaderFlipsAreRefused) {
  for (std::string file : {"tileset.dat", "gui.dat", "sound.dat"}) {
    ASSERT_TRUE(fs::is_regular_file(fs::path(Scratch.PreviousPath()) / file))
        << file << " is not generated";
    fs::copy_file(fs::path(Scratch.PreviousPath()) / file, Folder / file,
                  fs::copy_options::overwrite_existing);
    const std::string pack = "dat -n0 -c1 " + (Folder / file).string() + " >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    const std::string packed = ReadBytes(Folder / file);
    ASSERT_EQ(LoadError(), "") << file << " packed by dat";
    const std::vector<TObjectHeader> objects = ObjectHeaders(packed);
    ASSERT_GT(objects.size(), ObjectsRead(file)) << file << " holds an object passed over";
    for (size_t i = 0; i < objects.size(); ++i) {
      std::string bytes = packed;
      bytes[objects[i].Type + 3] = static_cast<char>(bytes[objects[i].Type + 3] ^ 0x01);
      bytes[objects[i].Unpacked + 1] = static_cast<char>(bytes[objects[i].Unpacked + 1] ^ 0x01);
      WriteBytes(Folder / file, bytes);
      EXPECT_EQ(LoadError(), i < ObjectsRead(file) ? DamagedMessage(file) : "")
          << file << " object " << i;
    }
    WriteBytes(Folder / file, packed);
    EXPECT_EQ(LoadError(), "");
  }
}

// --- Streams that read window bytes before anything was written there --------------------------

struct TUnwrittenWindow {
  std::string Name;
  std::string File;  // the whole file as written
};

std::string UnwrittenWindowName(const testing::TestParamInfo<TUnwrittenWindow>& info) {
  return info.param.Name;
}
void PrintTo(const TUnwrittenWindow& c, std::ostream* out) { *out << c.Name; }

// A tile set of 1 x 1 stored with 8-bit pixels: loaded, it is refused as too small.
std::string TinyTileObject() {
  return "BMP " + LongBytes(7) + LongBytes(7) + Word(8) + Word(1) + Word(1) + "\x2A";
}

// A file packed as a whole whose property type comes from the window's unwritten end: any
// value passes as a property type, so only a check that knows the bytes are undefined sees it.
TUnwrittenWindow PropertyTypeUnwritten() {
  TPackedStream s;
  s.Literals("ALL." + LongBytes(1) + "prop")
      .Match(FIRST_WRITE + 12, 4)
      .Literals(LongBytes(0) + TinyTileObject());
  return {"PropertyTypeInWholePackedFile", "slh!" + s.Bytes()};
}

// The count of objects partly from the unwritten end: read as 1 by a check that finds zeros
// there, as anything by the loader after it.
TUnwrittenWindow CountUnwritten() {
  TPackedStream s;
  s.Literals("ALL.").Match(FIRST_WRITE + 8, 3).Literals("\x01" + TinyTileObject());
  return {"CountInWholePackedFile", "slh!" + s.Bytes()};
}

// A tile set packed on its own whose first pixels come from the unwritten end of its window.
TUnwrittenWindow PixelsUnwritten() {
  const uint32_t size = 6 + 512 * 512;
  TPackedStream s;
  s.Literals(Word(8) + Word(512) + Word(512)).Match(FIRST_WRITE + 6, 12);
  for (uint32_t made = 18; made < size; made += 18)
    s.Match(0, static_cast<int>(std::min<uint32_t>(18, size - made)));
  const std::string object =
      "BMP " + LongBytes(static_cast<uint32_t>(s.Bytes().size())) + LongBytes(-size) + s.Bytes();
  return {"PixelsOfObjectPackedAlone",
          "slh."
          "ALL." +
              LongBytes(1) + object};
}

class UnwrittenWindow : public DataCheckTest,
                        public testing::WithParamInterface<TUnwrittenWindow> {};

TEST_P(UnwrittenWindow, IsRefusedAsDamage) {
  WriteBytes(Folder / "tileset.dat", GetParam().File);
  EXPECT_EQ(LoadError(), "Can't read file tileset.dat.");
}

INSTANTIATE_TEST_SUITE_P(Streams, UnwrittenWindow,
                         testing::Values(PropertyTypeUnwritten(), CountUnwritten(),
                                         PixelsUnwritten()),
                         UnwrittenWindowName);

// The same streams reading only bytes written before are whole files: the builder is right.
TEST_F(DataCheckTest, StreamsReadingWrittenWindowBytesLoad) {
  TPackedStream whole;
  whole.Literals("ALL." + LongBytes(1) + "prop")
      .Match(FIRST_WRITE + 4, 4)
      .Literals(LongBytes(0) + TinyTileObject());
  WriteBytes(Folder / "tileset.dat", "slh!" + whole.Bytes());
  EXPECT_EQ(LoadError(), "The tile set in tileset.dat is smaller than 512 x 512.");

  const uint32_t size = 6 + 512 * 512;
  TPackedStream alone;
  alone.Literals(Word(8) + Word(512) + Word(512)).Match(0, 12);
  for (uint32_t made = 18; made < size; made += 18)
    alone.Match(FIRST_WRITE, static_cast<int>(std::min<uint32_t>(18, size - made)));
  WriteBytes(Folder / "tileset.dat",
             "slh."
             "ALL." +
                 LongBytes(1) + "BMP " + LongBytes(static_cast<uint32_t>(alone.Bytes().size())) +
                 LongBytes(-size) + alone.Bytes());
  EXPECT_EQ(LoadError(), "");
}

// --- Empty objects ------------------------------------------------------------------------------

enum class TStorage { Unpacked, PackedObjects, PackedWhole };

struct TEmptyObject {
  std::string Name;
  TStorage Storage;
  uint32_t Type;
  bool Loads;
};

std::string EmptyObjectName(const testing::TestParamInfo<TEmptyObject>& info) {
  return info.param.Name;
}
void PrintTo(const TEmptyObject& c, std::ostream* out) { *out << c.Name; }

class EmptyObject : public DataCheckTest, public testing::WithParamInterface<TEmptyObject> {};

// An empty object after the tile set: read, plain bytes may be none, a picture, a sound or a
// nested file may not; passed over, as the game passes over what follows the tile set, it is
// never looked into.
TEST_P(EmptyObject, IsReadOrRefusedWithoutFault) {
  const TEmptyObject& c = GetParam();
  std::vector<TDatafileObject> objects = ValidObjects("tileset.dat");
  TDatafileObject empty;
  empty.Type = c.Type;
  empty.Name = "EMPTY";
  objects.push_back(empty);
  Write("tileset.dat", objects, c.Storage == TStorage::PackedObjects,
        c.Storage == TStorage::PackedWhole);
  std::string read;
  try {
    DatafilePtr file = LoadDatafile("tileset.dat");
    ASSERT_NE(file.get()[1].dat, nullptr);
  } catch (const std::runtime_error& e) {
    read = e.what();
  }
  EXPECT_EQ(read, c.Loads ? "" : "Can't read file tileset.dat.");
  EXPECT_EQ(LoadError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    AnyStorage, EmptyObject,
    testing::Values(
        TEmptyObject{"DataInWholePackedFile", TStorage::PackedWhole, DAT_DATA, true},
        TEmptyObject{"PictureInWholePackedFile", TStorage::PackedWhole, DAT_BITMAP, false},
        TEmptyObject{"SoundInWholePackedFile", TStorage::PackedWhole, DAT_SAMPLE, false},
        TEmptyObject{"NestedFileInWholePackedFile", TStorage::PackedWhole, DAT_FILE, false},
        TEmptyObject{"DataInUnpackedFile", TStorage::Unpacked, DAT_DATA, true},
        TEmptyObject{"PictureInUnpackedFile", TStorage::Unpacked, DAT_BITMAP, false},
        TEmptyObject{"NestedFileInUnpackedFile", TStorage::Unpacked, DAT_FILE, false},
        TEmptyObject{"DataPackedAlone", TStorage::PackedObjects, DAT_DATA, true},
        TEmptyObject{"SoundPackedAlone", TStorage::PackedObjects, DAT_SAMPLE, false}),
    EmptyObjectName);

// --- Sample formats ------------------------------------------------------------------------------

struct TSampleFormat {
  int Freq;
  bool Stereo;
  int Bits;
};

std::string Describe(const TSampleFormat& c) {
  return std::to_string(c.Freq) + "Hz" + (c.Stereo ? "Stereo" : "Mono") + std::to_string(c.Bits) +
         "Bit";
}
std::string SampleFormatName(const testing::TestParamInfo<TSampleFormat>& info) {
  return Describe(info.param);
}
void PrintTo(const TSampleFormat& c, std::ostream* out) { *out << Describe(c); }

class SampleFormat : public DataCheckTest, public testing::WithParamInterface<TSampleFormat> {};

TEST_P(SampleFormat, LoadsAsStored) {
  const TSampleFormat& c = GetParam();
  for (bool packed : {false, true}) {
    Write("sound.dat", Sounds(c.Bits, c.Stereo, c.Freq), packed);
    ASSERT_NO_THROW(LoadData()) << (packed ? "packed" : "unpacked");
    for (const TSampleSet* set :
         {&PlayerSounds, &MonsterSounds[MONSTER_SKELETON], &MonsterSounds[MONSTER_ZOMBIE]}) {
      for (const SAMPLE* s : {set->Swing, set->Parry, set->Alert, set->Pain}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->freq, c.Freq);
        EXPECT_EQ(s->bits, c.Bits);
        EXPECT_EQ(s->stereo != 0, c.Stereo);
      }
    }
    EXPECT_EQ(MonsterSounds[MONSTER_ZOMBIE].Pain->len, 81u);
    UnloadData();
  }
}

INSTANTIATE_TEST_SUITE_P(
    OrdinaryWaveFiles, SampleFormat,
    testing::Values(TSampleFormat{8000, false, 8}, TSampleFormat{8000, false, 16},
                    TSampleFormat{8000, true, 8}, TSampleFormat{8000, true, 16},
                    TSampleFormat{22050, false, 8}, TSampleFormat{22050, false, 16},
                    TSampleFormat{22050, true, 8}, TSampleFormat{22050, true, 16},
                    TSampleFormat{44100, false, 8}, TSampleFormat{44100, false, 16},
                    TSampleFormat{44100, true, 8}, TSampleFormat{44100, true, 16},
                    TSampleFormat{48000, false, 8}, TSampleFormat{48000, false, 16},
                    TSampleFormat{48000, true, 8}, TSampleFormat{48000, true, 16}),
    SampleFormatName);

// Either side of the sign of a 16-bit word, and the top of the range.
INSTANTIATE_TEST_SUITE_P(EdgesOfTheWord, SampleFormat,
                         testing::Values(TSampleFormat{32767, false, 16},
                                         TSampleFormat{32768, false, 16},
                                         TSampleFormat{65535, true, 8}),
                         SampleFormatName);

// --- The loader makes what Allegro's own loader makes ---------------------------------------

// A nested file's body: its count, then its objects stored unpacked.
TDatafileObject NestedFile(const std::string& name, const std::vector<TDatafileObject>& objects) {
  TDatafileObject file;
  file.Type = DAT_FILE;
  file.Name = name;
  std::string body = LongBytes(static_cast<uint32_t>(objects.size()));
  for (const TDatafileObject& o : objects) {
    if (!o.Name.empty())
      body +=
          "prop" + LongBytes(DAT_NAME) + LongBytes(static_cast<uint32_t>(o.Name.size())) + o.Name;
    const std::string data(o.Data.begin(), o.Data.end());
    body += LongBytes(o.Type) + LongBytes(static_cast<uint32_t>(data.size())) +
            LongBytes(static_cast<uint32_t>(data.size())) + data;
  }
  file.Data.assign(body.begin(), body.end());
  return file;
}

TDatafileObject Bytes(uint32_t type, const std::string& name, const std::string& bytes) {
  TDatafileObject o;
  o.Type = type;
  o.Name = name;
  o.Data.assign(bytes.begin(), bytes.end());
  return o;
}

// The generated files, as made and packed both ways by Allegro's tool, and a file holding every
// kind of object the game keeps: nested files, plain bytes, a palette, unnamed objects, a
// picture wider than a signed word holds.
TEST_F(DataCheckTest, LoadsWhatAllegroLoads) {
  std::vector<std::string> files;
  for (std::string file : {"tileset.dat", "gui.dat", "sound.dat"}) {
    for (const char* packing : {"", "-c1", "-c2"}) {
      const std::string copy = std::string(packing) + file;
      fs::copy_file(fs::path(Scratch.PreviousPath()) / file, Folder / copy,
                    fs::copy_options::overwrite_existing);
      if (*packing) {
        const std::string pack =
            "dat -n0 " + std::string(packing) + " " + (Folder / copy).string() + " >/dev/null";
        ASSERT_EQ(std::system(pack.c_str()), 0);
      }
      files.push_back(copy);
    }
  }
  std::vector<TDatafileObject> mixed = {
      DetailedPicture("FIRST", 9, 5), Bytes(DAT_DATA, "EMPTY", ""), Bytes(DAT_DATA, "", "no name"),
      Bytes(DAT_PALETTE, "PAL", std::string(768, '\x11')), Sound("BEEP", 8, true, 44100, 33),
      // Allegro reads a width as an unsigned word.
      Bytes(DAT_BITMAP, "WIDE", Word(8) + Word(40000) + Word(1) + std::string(40000, '\x07'))};
  mixed.push_back(NestedFile("INNER", {DetailedPicture("P", 3, 4), Bytes(DAT_DATA, "D", "abc"),
                                       NestedFile("DEEPER", {Sound("S", 16, false, 8000, 5)})}));
  for (const char* form : {"mixed", "mixed-c1", "mixed-c2"}) {
    Write(form, mixed, std::string(form) == "mixed-c1", std::string(form) == "mixed-c2");
    files.push_back(form);
  }
  for (const std::string& file : files) {
    DatafilePtr allegro(load_datafile((Folder / file).string().c_str()));
    ASSERT_NE(allegro, nullptr) << file;
    DatafilePtr ours;
    ASSERT_NO_THROW(ours = LoadDatafile(file)) << file;
    EXPECT_EQ(DatafileDifference(ours.get(), allegro.get(), file), "");
  }
}

// Sheets are found by name whatever its case, as Allegro finds them, and the first one counts.
TEST_F(DataCheckTest, SheetsAreFoundByNameInAnyCase) {
  std::vector<TDatafileObject> sheets = {DetailedPicture("player", 64, 64),
                                         DetailedPicture("PLAYER", 8, 8)};
  for (const char* n : {"TorchMan", "SKELETON", "zombie"})
    sheets.push_back(DetailedPicture(n, 64, 64));
  Write("sprites.dat", sheets, true);
  EXPECT_EQ(LoadError(), "");
  auto list = LoadPictureList("sprites.dat", "PLAYER");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Frames[DIR_S][0]->w, 8);
}

// --- In memory, through the check's own entry point ---------------------------------------------

// A file of `depth` nested files, each holding the next, the last one empty.
std::string NestedFiles(size_t depth) {
  std::string bytes = "slh.ALL.";
  bytes.reserve(8 + 16 * depth + 4);
  for (size_t level = 0; level < depth; ++level) {
    const uint32_t body = static_cast<uint32_t>(16 * (depth - 1 - level) + 4);
    bytes += LongBytes(1) + LongBytes(DAT_FILE) + LongBytes(body) + LongBytes(body);
  }
  return bytes + LongBytes(0);
}

TCheckedFile CheckInMemory(const std::string& bytes) {
  TCheckedFile file;
  CheckDatafile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ReadEveryObject,
                file);
  return file;
}

// A thousand levels are read and built, a file nesting without end is refused; neither walks
// the call stack down with the nesting, which the sanitizer build would report.
TEST(DatafileCheckInMemory, NestingCostsNoCallStack) {
  EnsureHeadlessAllegro();
  const std::string deep = NestedFiles(1000);
  const TCheckedFile file = CheckInMemory(deep);
  ASSERT_TRUE(file.Whole);
  DatafilePtr built = BuildDatafile(file.Objects);
  ASSERT_NE(built, nullptr);
  const DATAFILE* level = built.get();
  for (int d = 0; d < 1000; ++d) {
    ASSERT_EQ(level[0].type, DAT_FILE) << d;
    level = static_cast<const DATAFILE*>(level[0].dat);
  }
  EXPECT_EQ(level[0].type, DAT_END);

  const std::string endless = NestedFiles(200000);
  const TCheckedFile refused = CheckInMemory(endless);
  EXPECT_TRUE(refused.HeaderWhole);
  EXPECT_FALSE(refused.Whole);
}

// A property typed as the end marker would end the property list Allegro keeps and leave the
// rest of it unfreed: such an object is damage.
TEST(DatafileCheckInMemory, PropertyOfTheEndMarkersTypeIsDamage) {
  const std::string object = LongBytes(DAT_DATA) + LongBytes(2) + LongBytes(2) + "ab";
  const std::string named = "prop" + LongBytes(DAT_NAME) + LongBytes(1) + "N";
  EXPECT_TRUE(CheckInMemory("slh.ALL." + LongBytes(1) + named + object).Whole);
  const TCheckedFile file = CheckInMemory("slh.ALL." + LongBytes(1) + "prop" + LongBytes(DAT_END) +
                                          LongBytes(0) + named + object);
  EXPECT_TRUE(file.HeaderWhole);
  EXPECT_FALSE(file.Whole);
  EXPECT_TRUE(file.Objects.empty());
}

}  // namespace
