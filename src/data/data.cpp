// Data files: loading, picture lists and sample sets. Every file is walked and checked before
// Allegro's loader sees it, so a damaged file stops start-up with a message instead of a crash.
#include "data/data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "actors/actor.h"
#include "main/config.h"

std::unique_ptr<TCharacterPictureList> PlayerPictures;
std::unique_ptr<TCharacterPictureList> TorchManPictures;
std::unique_ptr<TCharacterPictureList> SkeletonPictures;
std::unique_ptr<TCharacterPictureList> ZombiePictures;

DatafilePtr TileSetFile;
DatafilePtr GuiFile;
DatafilePtr SoundFile;

BITMAP* TileSetBitmap = nullptr;
BITMAP* PanelEmpty = nullptr;
BITMAP* PanelFull = nullptr;
BITMAP* TorchPanelEmpty = nullptr;
BITMAP* TorchPanelFull = nullptr;
TSampleSet PlayerSounds;
TSampleSet SkeletonSounds;
TSampleSet ZombieSounds;

namespace {

constexpr int TILE_SET_SIZE = 512;
constexpr int SAMPLE_COUNT = 12;
// Far beyond anything the game stores; a count or size above these is a damaged file.
constexpr uint32_t MAX_OBJECTS = 1u << 16;
constexpr int MAX_NESTING = 8;
constexpr uint64_t MAX_UNPACKED_FILE = 1ull << 30;

// Bytes of a datafile body, read in order with every read checked against what is left.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  virtual bool Read(void* out, uint64_t count) = 0;
  virtual bool Skip(uint64_t count) = 0;
  virtual uint64_t Remaining() const = 0;

  bool ReadLong(int32_t& value) {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    value = static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                                 (uint32_t{b[2]} << 8) | uint32_t{b[3]});
    return true;
  }
};

class TFileSource : public TByteSource {
 public:
  TFileSource(std::ifstream& in, uint64_t size) : In(in), Left(size) {}
  bool Read(void* out, uint64_t count) override {
    if (count > Left) return false;
    In.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
    Left -= count;
    return static_cast<bool>(In);
  }
  bool Skip(uint64_t count) override {
    if (count > Left) return false;
    In.seekg(static_cast<std::streamoff>(count), std::ios::cur);
    Left -= count;
    return static_cast<bool>(In);
  }
  uint64_t Remaining() const override { return Left; }

 private:
  std::ifstream& In;
  uint64_t Left;
};

class TMemorySource : public TByteSource {
 public:
  TMemorySource(const unsigned char* data, uint64_t size) : Data(data), Left(size) {}
  bool Read(void* out, uint64_t count) override {
    if (count > Left) return false;
    std::memcpy(out, Data, static_cast<size_t>(count));
    return Skip(count);
  }
  bool Skip(uint64_t count) override {
    if (count > Left) return false;
    Data += count;
    Left -= count;
    return true;
  }
  uint64_t Remaining() const override { return Left; }

 private:
  const unsigned char* Data;
  uint64_t Left;
};

// Expands a packed object just far enough to prove that Allegro can: its stored bytes must
// yield exactly `size` bytes and be used up, or Allegro's reader runs on into the next object and beyond.
// The packing is Allegro's LZSS (4096-byte window, matches of 3 to 18 bytes). Returns the
// first bytes, for the header check, or nothing when the stream is short.
std::vector<unsigned char> Unpack(const std::vector<unsigned char>& packed, uint64_t size,
                                  bool& whole) {
  constexpr int N = 4096, F = 18, THRESHOLD = 2;
  constexpr size_t HEAD = 8;
  std::vector<unsigned char> window(N, 0), head;
  uint64_t produced = 0;
  size_t in = 0;
  int r = N - F;
  unsigned flags = 0;
  auto emit = [&](unsigned char c) {
    if (head.size() < HEAD) head.push_back(c);
    window[r] = c;
    r = (r + 1) & (N - 1);
    ++produced;
  };
  while (produced < size) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= packed.size()) break;
      flags = packed[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= packed.size()) break;
      emit(packed[in++]);
    } else {
      if (in + 2 > packed.size()) break;
      int i = packed[in++];
      int j = packed[in++];
      i |= (j & 0xF0) << 4;
      j = (j & 0x0F) + THRESHOLD;
      for (int k = 0; k <= j && produced < size; ++k) emit(window[(i + k) & (N - 1)]);
    }
  }
  whole = produced == size && in == packed.size();
  return head;
}

int Word(const unsigned char* b) { return static_cast<int16_t>((b[0] << 8) | b[1]); }
uint32_t Long(const unsigned char* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// Does the header of a bitmap or sample object agree with the object's unpacked size?
bool HeaderFits(int32_t type, const std::vector<unsigned char>& head, uint64_t size) {
  if (type == DAT_BITMAP) {
    if (head.size() < 6) return false;
    const int bits = Word(&head[0]), w = Word(&head[2]), h = Word(&head[4]);
    int bytes = 0;
    switch (bits) {
      case 8: bytes = 1; break;
      case 15: case 16: bytes = 2; break;
      case 24: case 32: bytes = 3; break;
      case -32: bytes = 4; break;
      default: return false;
    }
    if (w < 1 || h < 1) return false;
    return size == 6 + static_cast<uint64_t>(w) * h * bytes;
  }
  if (type == DAT_SAMPLE) {
    if (head.size() < 8) return false;
    const int bits = Word(&head[0]), freq = Word(&head[2]);
    const uint64_t length = Long(&head[4]);
    const int channels = bits < 0 ? 2 : 1;
    const int depth = bits < 0 ? -bits : bits;
    if ((depth != 8 && depth != 16) || freq <= 0 || length < 1) return false;
    return size == 8 + length * channels * (depth / 8);
  }
  return true;
}

bool CheckObjects(TByteSource& in, int depth);

// Types that Allegro takes apart with readers of their own, which trust every count they read
// (a picture's bytes read as a sprite crash them), and the end marker, which Allegro's table
// of types pairs with no reader at all. The game needs none of them and they are not walked
// here, so a file holding one is refused. Other types are read as plain bytes.
bool IsParsedUnchecked(int32_t type) {
  const int32_t parsed[] = {DAT_FONT, DAT_MIDI, DAT_RLE_SPRITE, DAT_C_SPRITE, DAT_XC_SPRITE, DAT_END};
  for (int32_t t : parsed) {
    if (type == t) return true;
  }
  return false;
}

// One object: its properties, its type and its data, which must hold what the type says.
bool CheckObject(TByteSource& in, int depth) {
  int32_t type = 0;
  if (!in.ReadLong(type)) return false;
  while (type == static_cast<int32_t>(DAT_PROPERTY)) {
    int32_t propertyType = 0, size = 0;
    if (!in.ReadLong(propertyType) || !in.ReadLong(size)) return false;
    if (size < 0 || !in.Skip(static_cast<uint64_t>(size))) return false;
    if (!in.ReadLong(type)) return false;
  }
  int32_t stored = 0, unpacked = 0;
  if (!in.ReadLong(stored) || !in.ReadLong(unpacked)) return false;
  if (stored < 0 || static_cast<uint64_t>(stored) > in.Remaining()) return false;
  const bool packed = unpacked < 0;
  const uint64_t size = packed ? static_cast<uint64_t>(-static_cast<int64_t>(unpacked))
                               : static_cast<uint64_t>(unpacked);
  if (!packed && static_cast<uint64_t>(stored) != size) return false;
  if (type == static_cast<int32_t>(DAT_FILE)) {
    // Nested files are read in place; only unpacked ones can be walked without expanding them.
    if (packed || depth >= MAX_NESTING) return false;
    std::vector<unsigned char> body(static_cast<size_t>(size));
    if (!in.Read(body.data(), size)) return false;
    TMemorySource inner(body.data(), size);
    return CheckObjects(inner, depth + 1) && inner.Remaining() == 0;
  }
  if (IsParsedUnchecked(type)) return false;
  if (type != static_cast<int32_t>(DAT_BITMAP) && type != static_cast<int32_t>(DAT_SAMPLE)) {
    return in.Skip(static_cast<uint64_t>(stored));
  }
  std::vector<unsigned char> head;
  if (packed) {
    std::vector<unsigned char> stream(static_cast<size_t>(stored));
    if (!in.Read(stream.data(), static_cast<uint64_t>(stored))) return false;
    bool whole = false;
    head = Unpack(stream, size, whole);
    if (!whole) return false;
  } else {
    const uint64_t take = std::min<uint64_t>(size, 8);
    head.resize(static_cast<size_t>(take));
    if (!in.Read(head.data(), take) || !in.Skip(size - take)) return false;
  }
  return HeaderFits(type, head, size);
}

bool CheckObjects(TByteSource& in, int depth) {
  int32_t count = 0;
  if (!in.ReadLong(count)) return false;
  if (count < 0 || static_cast<uint32_t>(count) > MAX_OBJECTS) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!CheckObject(in, depth)) return false;
  }
  return true;
}

// True when the file at `path` is a whole, well-formed datafile.
bool IsWholeDatafile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(path, error);
  if (error || size < 12) return false;
  TFileSource file(in, size);
  int32_t magic = 0;
  if (!file.ReadLong(magic)) return false;
  if (magic == static_cast<int32_t>(F_NOPACK_MAGIC)) {
    int32_t datMagic = 0;
    if (!file.ReadLong(datMagic) || datMagic != static_cast<int32_t>(DAT_MAGIC)) return false;
    return CheckObjects(file, 0) && file.Remaining() == 0;
  }
  if (magic != static_cast<int32_t>(F_PACK_MAGIC)) return false;
  // A file packed as a whole is expanded by Allegro first, then walked in memory.
  in.close();
  PACKFILE* packed = pack_fopen(path.c_str(), F_READ_PACKED);
  if (!packed) return false;
  std::vector<unsigned char> body;
  std::vector<unsigned char> block(1 << 16);
  for (;;) {
    const long got = pack_fread(block.data(), static_cast<long>(block.size()), packed);
    if (got <= 0) break;
    body.insert(body.end(), block.begin(), block.begin() + got);
    if (body.size() > MAX_UNPACKED_FILE) break;
  }
  pack_fclose(packed);
  if (body.size() > MAX_UNPACKED_FILE || body.size() < 8) return false;
  TMemorySource memory(body.data(), body.size());
  int32_t datMagic = 0;
  if (!memory.ReadLong(datMagic) || datMagic != static_cast<int32_t>(DAT_MAGIC)) return false;
  return CheckObjects(memory, 0) && memory.Remaining() == 0;
}

// A directory or anything else that isn't a plain file doesn't count.
void RequireFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(DataPath + fileName, error)) {
    throw std::runtime_error("Can't find file " + fileName);
  }
}

int ObjectCount(const DATAFILE* file) {
  int count = 0;
  while (file[count].type != DAT_END) ++count;
  return count;
}

// Object `index` of a loaded file, which must exist and be of `type`.
void* ObjectOf(const DATAFILE* file, int index, int type, const std::string& fileName) {
  if (index < 0 || index >= ObjectCount(file)) {
    throw std::runtime_error(fileName + " holds too few objects.");
  }
  if (file[index].type != type || file[index].dat == nullptr) {
    throw std::runtime_error("Object " + std::to_string(index) + " of " + fileName + " isn't " +
                             (type == DAT_SAMPLE ? "a sample." : "a picture."));
  }
  return file[index].dat;
}

BITMAP* BitmapOf(const DATAFILE* file, int index, const std::string& fileName) {
  return static_cast<BITMAP*>(ObjectOf(file, index, DAT_BITMAP, fileName));
}

}  // namespace

std::unique_ptr<TCharacterPictureList> LoadPictureList(const std::string& fileName,
                                                       const std::string& objectName) {
  RequireFile(fileName);
  const std::string missing = "Can't find \"" + objectName + "\" in file \"" + fileName + "\".";
  const std::string path = DataPath + fileName;
  if (!IsWholeDatafile(path)) throw std::runtime_error(missing);
  DatafileObjectPtr object(load_datafile_object(path.c_str(), objectName.c_str()));
  if (!object) throw std::runtime_error(missing);
  if (object->type != DAT_BITMAP || object->dat == nullptr) {
    throw std::runtime_error("\"" + objectName + "\" in file \"" + fileName + "\" isn't a picture.");
  }
  try {
    return std::make_unique<TCharacterPictureList>(static_cast<BITMAP*>(object->dat));
  } catch (const std::runtime_error&) {
    throw std::runtime_error("\"" + objectName + "\" in file \"" + fileName +
                             "\" is too small to cut into 8 x 8 frames.");
  }
}

DatafilePtr LoadDatafile(const std::string& fileName) {
  RequireFile(fileName);
  const std::string path = DataPath + fileName;
  if (!IsWholeDatafile(path)) throw std::runtime_error("Can't read file " + fileName + ".");
  DatafilePtr file(load_datafile(path.c_str()));
  if (!file) throw std::runtime_error("Can't read file " + fileName + ".");
  return file;
}

TSampleSet GetSampleSet(int base) {
  TSampleSet set;
  if (!SoundFile) return set;
  set.Swing = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 0, DAT_SAMPLE, "sound.dat"));
  set.Parry = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 1, DAT_SAMPLE, "sound.dat"));
  set.Alert = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 2, DAT_SAMPLE, "sound.dat"));
  set.Pain = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 3, DAT_SAMPLE, "sound.dat"));
  return set;
}

void LoadData() {
  PlayerPictures = LoadPictureList("sprites.dat", "PLAYER");
  TorchManPictures = LoadPictureList("sprites.dat", "TORCHMAN");
  SkeletonPictures = LoadPictureList("sprites.dat", "SKELETON");
  ZombiePictures = LoadPictureList("sprites.dat", "ZOMBIE");

  TileSetFile = LoadDatafile("tileset.dat");
  BITMAP* tileSet = BitmapOf(TileSetFile.get(), 0, "tileset.dat");
  // Refused here rather than at the first level, so the game never starts with it.
  if (tileSet->w < TILE_SET_SIZE || tileSet->h < TILE_SET_SIZE) {
    throw std::runtime_error("The tile set in tileset.dat is smaller than 512 x 512.");
  }
  TileSetBitmap = tileSet;

  GuiFile = LoadDatafile("gui.dat");
  PanelFull = BitmapOf(GuiFile.get(), 1, "gui.dat");
  PanelEmpty = BitmapOf(GuiFile.get(), 0, "gui.dat");
  // The torch-bearer's own pair follows; a file with one pair gives it to both heroes.
  const bool ownPair = ObjectCount(GuiFile.get()) >= 4;
  TorchPanelFull = ownPair ? BitmapOf(GuiFile.get(), 3, "gui.dat") : PanelFull;
  TorchPanelEmpty = ownPair ? BitmapOf(GuiFile.get(), 2, "gui.dat") : PanelEmpty;

  SoundFile = LoadDatafile("sound.dat");
  // Every sample is checked, in file order, before any set is handed out.
  for (int i = 0; i < SAMPLE_COUNT; ++i) ObjectOf(SoundFile.get(), i, DAT_SAMPLE, "sound.dat");
  PlayerSounds = GetSampleSet(0);
  SkeletonSounds = GetSampleSet(4);
  ZombieSounds = GetSampleSet(8);
}

void UnloadData() {
  PlayerSounds = SkeletonSounds = ZombieSounds = TSampleSet{};
  TileSetBitmap = PanelEmpty = PanelFull = TorchPanelEmpty = TorchPanelFull = nullptr;
  SoundFile.reset();
  GuiFile.reset();
  TileSetFile.reset();
  PlayerPictures.reset();
  TorchManPictures.reset();
  SkeletonPictures.reset();
  ZombiePictures.reset();
}
