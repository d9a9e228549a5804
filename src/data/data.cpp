// Data files: loading, picture lists and sample sets. Every file is read once into memory and
// checked whole, every packed stream expanded there; Allegro's object readers are then handed
// those checked bytes, so a damaged file stops start-up with a message instead of a crash.
#include "data/data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <allegro/internal/aintern.h>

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
constexpr uint64_t MAX_DATA_BYTES = 1ull << 30;

// Bytes of a datafile, read in order, every read checked against what is left. Reads hand out
// places in the bytes rather than copies.
class TByteReader {
 public:
  TByteReader(const unsigned char* data, size_t size) : Data(data), Left(size) {}
  bool Take(uint64_t count, const unsigned char*& at) {
    if (count > Left) return false;
    at = Data;
    Data += count;
    Left -= static_cast<size_t>(count);
    return true;
  }
  bool ReadLong(int32_t& value) {
    const unsigned char* b = nullptr;
    if (!Take(4, b)) return false;
    value = static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                                 (uint32_t{b[2]} << 8) | uint32_t{b[3]});
    return true;
  }
  const unsigned char* Here() const { return Data; }
  size_t Remaining() const { return Left; }

 private:
  const unsigned char* Data;
  size_t Left;
};

// Expands a stream of Allegro's LZSS packing (4096-byte window, matches of 3 to 18 bytes) into
// `out`, stopping at `limit` bytes or at the stream's end; `used` tells how much of the stream
// went in. Allegro's unpacker leaves the last 18 bytes of its window uninitialised until the
// first 18 bytes come out, so a stream that reads one of them earlier has no meaning, and
// false is returned.
bool Expand(const unsigned char* in, size_t size, uint64_t limit, std::vector<unsigned char>& out,
            size_t& used) {
  constexpr unsigned N = 4096, F = 18, THRESHOLD = 2;
  unsigned char window[N] = {};
  unsigned r = N - F;
  unsigned flags = 0;
  size_t at = 0;
  uint64_t made = 0;
  // Room for a well-packed stream first, grown as needed; no code yields more than 18 bytes.
  out.resize(static_cast<size_t>(std::min<uint64_t>(limit, uint64_t{size} * 4 + F)));
  while (made < limit) {
    if (out.size() - made < F) out.resize(static_cast<size_t>(std::min<uint64_t>(limit, out.size() * 2 + F)));
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (at >= size) break;
      flags = in[at++] | 0xFF00u;
    }
    if (flags & 1) {
      if (at >= size) break;
      const unsigned char c = in[at++];
      out[made++] = c;
      window[r] = c;
      r = (r + 1) & (N - 1);
      continue;
    }
    if (at + 2 > size) break;
    const unsigned from = in[at] | ((in[at + 1] & 0xF0u) << 4);
    const unsigned length =
        static_cast<unsigned>(std::min<uint64_t>((in[at + 1] & 0x0Fu) + THRESHOLD + 1, limit - made));
    at += 2;
    for (unsigned k = 0; made < F && k < length; ++k) {
      const unsigned slot = (from + k) & (N - 1);
      if (slot >= N - F && slot - (N - F) >= made + k) return false;
    }
    for (unsigned k = 0; k < length; ++k) {
      const unsigned char c = window[(from + k) & (N - 1)];
      out[made++] = c;
      window[r] = c;
      r = (r + 1) & (N - 1);
    }
  }
  out.resize(static_cast<size_t>(made));
  out.shrink_to_fit();
  used = at;
  return true;
}

int SignedWord(const unsigned char* b) { return static_cast<int16_t>((b[0] << 8) | b[1]); }
// Sizes and rates: Allegro reads these words unsigned.
uint32_t Word(const unsigned char* b) { return (uint32_t{b[0]} << 8) | b[1]; }
uint32_t Long(const unsigned char* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// Does the header of a bitmap or sample object agree with the object's size?
bool HeaderFits(int32_t type, const unsigned char* data, uint64_t size) {
  if (type == DAT_BITMAP) {
    if (size < 6) return false;
    const uint64_t w = Word(&data[2]), h = Word(&data[4]);
    uint64_t bytes = 0;
    switch (SignedWord(&data[0])) {
      case 8: bytes = 1; break;
      case 15: case 16: bytes = 2; break;
      case 24: case 32: bytes = 3; break;
      case -32: bytes = 4; break;
      default: return false;
    }
    if (w < 1 || h < 1) return false;
    return size == 6 + w * h * bytes;
  }
  if (type == DAT_SAMPLE) {
    if (size < 8) return false;
    const int bits = SignedWord(&data[0]);
    const uint32_t freq = Word(&data[2]);
    const uint64_t length = Long(&data[4]);
    const int channels = bits < 0 ? 2 : 1;
    const int depth = bits < 0 ? -bits : bits;
    if ((depth != 8 && depth != 16) || freq == 0 || length < 1) return false;
    return size == 8 + length * channels * (depth / 8);
  }
  return true;
}

// Types that Allegro takes apart with readers of their own, which trust every count they read
// (a picture's bytes read as a sprite crash them), and the end marker, which Allegro's table
// of types pairs with no reader at all. The game needs none of them and they are not walked
// here, so a file holding one is refused. Other types are kept as plain bytes.
bool IsParsedUnchecked(int32_t type) {
  const int32_t parsed[] = {DAT_FONT, DAT_MIDI, DAT_RLE_SPRITE, DAT_C_SPRITE, DAT_XC_SPRITE, DAT_END};
  for (int32_t t : parsed) {
    if (type == t) return true;
  }
  return false;
}

// One object of a checked file: its bytes unpacked, lying in the file's image.
struct TCheckedObject {
  int32_t Type = 0;
  std::vector<std::pair<int32_t, std::string>> Properties;
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  std::vector<TCheckedObject> Objects;  // of a nested file
};

// A data file read once and checked whole, every packed stream expanded once: what Allegro's
// readers are handed are these very bytes, never the file again.
struct TCheckedFile {
  std::vector<unsigned char> Bytes;
  std::deque<std::vector<unsigned char>> Expansions;  // a deque keeps earlier ones in place
  uint64_t Expanded = 0;
  std::vector<TCheckedObject> Objects;
};

bool CheckObjects(TByteReader& in, TCheckedFile& file, int depth, std::vector<TCheckedObject>& objects);

// A packed object's stream must yield exactly its size and be used up, as Allegro's reader
// would otherwise run on into the next object.
bool ExpandObject(const unsigned char* stream, size_t stored, uint64_t size, TCheckedFile& file,
                  TCheckedObject& object) {
  // No stream yields more than 9 bytes for every byte it holds.
  if (size > uint64_t{stored} * 9 || file.Expanded + size > MAX_DATA_BYTES) return false;
  std::vector<unsigned char> out;
  out.reserve(static_cast<size_t>(size));
  size_t used = 0;
  if (!Expand(stream, stored, size, out, used) || out.size() != size || used != stored) return false;
  file.Expanded += size;
  file.Expansions.push_back(std::move(out));
  object.Data = file.Expansions.back().data();
  object.Size = static_cast<size_t>(size);
  return true;
}

// One object: its properties, its type and its data, which must hold what the type says.
bool CheckObject(TByteReader& in, TCheckedFile& file, int depth, TCheckedObject& object) {
  int32_t type = 0;
  if (!in.ReadLong(type)) return false;
  while (type == static_cast<int32_t>(DAT_PROPERTY)) {
    int32_t propertyType = 0, size = 0;
    const unsigned char* text = nullptr;
    if (!in.ReadLong(propertyType) || !in.ReadLong(size) || size < 0) return false;
    if (!in.Take(static_cast<uint64_t>(size), text)) return false;
    object.Properties.emplace_back(propertyType, std::string(reinterpret_cast<const char*>(text),
                                                             static_cast<size_t>(size)));
    if (!in.ReadLong(type)) return false;
  }
  object.Type = type;
  int32_t stored = 0, unpacked = 0;
  const unsigned char* stream = nullptr;
  if (!in.ReadLong(stored) || !in.ReadLong(unpacked) || stored < 0) return false;
  if (!in.Take(static_cast<uint64_t>(stored), stream)) return false;
  const uint64_t size = unpacked < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(unpacked))
                                     : static_cast<uint64_t>(unpacked);
  if (unpacked < 0) {
    if (!ExpandObject(stream, static_cast<size_t>(stored), size, file, object)) return false;
  } else {
    if (static_cast<uint64_t>(stored) != size) return false;
    object.Data = stream;
    object.Size = static_cast<size_t>(size);
  }
  if (type == static_cast<int32_t>(DAT_FILE)) {
    if (depth >= MAX_NESTING) return false;
    TByteReader inner(object.Data, object.Size);
    return CheckObjects(inner, file, depth + 1, object.Objects) && inner.Remaining() == 0;
  }
  if (IsParsedUnchecked(type)) return false;
  return HeaderFits(type, object.Data, object.Size);
}

bool CheckObjects(TByteReader& in, TCheckedFile& file, int depth, std::vector<TCheckedObject>& objects) {
  int32_t count = 0;
  if (!in.ReadLong(count)) return false;
  // Every object takes at least 12 bytes.
  if (count < 0 || static_cast<uint32_t>(count) > MAX_OBJECTS ||
      static_cast<size_t>(count) > in.Remaining() / 12) {
    return false;
  }
  objects.resize(static_cast<size_t>(count));
  for (TCheckedObject& object : objects) {
    if (!CheckObject(in, file, depth, object)) return false;
  }
  return true;
}

// Reads the file at `path` into `file` and checks it whole; false when it is no well-formed
// datafile.
bool ReadCheckedFile(const std::string& path, TCheckedFile& file) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 12 || static_cast<uint64_t>(size) > MAX_DATA_BYTES) return false;
  file.Bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(file.Bytes.data()), size)) return false;
  TByteReader whole(file.Bytes.data(), file.Bytes.size());
  int32_t magic = 0;
  if (!whole.ReadLong(magic)) return false;
  const unsigned char* body = whole.Here();
  size_t bodySize = whole.Remaining();
  if (magic == static_cast<int32_t>(F_PACK_MAGIC)) {
    // Packed as a whole: everything after the magic number is one stream.
    std::vector<unsigned char> expanded;
    size_t used = 0;
    if (!Expand(body, bodySize, MAX_DATA_BYTES + 1, expanded, used) || expanded.size() > MAX_DATA_BYTES) {
      return false;
    }
    file.Expanded = expanded.size();
    file.Expansions.push_back(std::move(expanded));
    body = file.Expansions.back().data();
    bodySize = file.Expansions.back().size();
  } else if (magic != static_cast<int32_t>(F_NOPACK_MAGIC)) {
    return false;
  }
  TByteReader objects(body, bodySize);
  int32_t datMagic = 0;
  if (!objects.ReadLong(datMagic) || datMagic != static_cast<int32_t>(DAT_MAGIC)) return false;
  return CheckObjects(objects, file, 0, file.Objects) && objects.Remaining() == 0;
}

// A checked object's bytes, read through an Allegro file by Allegro's own object readers.
struct TMemoryFile {
  const unsigned char* Start;
  const unsigned char* At;
  size_t Left;
};

int MemoryClose(void*) { return 0; }
int MemoryGetc(void* userdata) {
  auto* f = static_cast<TMemoryFile*>(userdata);
  if (f->Left == 0) return EOF;
  --f->Left;
  return *f->At++;
}
int MemoryUngetc(int c, void* userdata) {
  auto* f = static_cast<TMemoryFile*>(userdata);
  // Only the byte just read can go back, and only unchanged.
  if (c == EOF || f->At == f->Start || f->At[-1] != static_cast<unsigned char>(c)) return EOF;
  --f->At;
  ++f->Left;
  return c;
}
long MemoryRead(void* p, long n, void* userdata) {
  auto* f = static_cast<TMemoryFile*>(userdata);
  if (n <= 0) return 0;
  const size_t count = std::min(static_cast<size_t>(n), f->Left);
  if (count > 0) std::memcpy(p, f->At, count);
  f->At += count;
  f->Left -= count;
  return static_cast<long>(count);
}
int MemoryPutc(int, void*) { return EOF; }
long MemoryWrite(const void*, long, void*) { return 0; }
int MemorySeek(void* userdata, int offset) {
  auto* f = static_cast<TMemoryFile*>(userdata);
  if (offset < 0 || static_cast<size_t>(offset) > f->Left) return -1;
  f->At += offset;
  f->Left -= static_cast<size_t>(offset);
  return 0;
}
int MemoryEof(void* userdata) { return static_cast<TMemoryFile*>(userdata)->Left == 0; }
int MemoryError(void*) { return 0; }

const PACKFILE_VTABLE MEMORY_FILE = {MemoryClose, MemoryGetc, MemoryUngetc, MemoryRead, MemoryPutc,
                                     MemoryWrite, MemorySeek, MemoryEof, MemoryError};

// What Allegro frees with its own allocator must come from it.
template <typename T>
T* AllegroAlloc(size_t count) {
  return static_cast<T*>(_al_malloc(sizeof(T) * count));
}

// A property's text as Allegro keeps it: stored as UTF-8, held in the current encoding.
char* PropertyText(const std::string& stored) {
  char* text = AllegroAlloc<char>(stored.size() + 1);
  if (!text) return nullptr;
  std::memcpy(text, stored.c_str(), stored.size() + 1);
  if (need_uconvert(text, U_UTF8, U_CURRENT)) {
    const int length = uconvert_size(text, U_UTF8, U_CURRENT);
    char* converted = AllegroAlloc<char>(static_cast<size_t>(length));
    if (converted) do_uconvert(text, U_UTF8, converted, U_CURRENT, length);
    _al_free(text);
    text = converted;
  }
  return text;
}

// The object's properties as Allegro lists them, ended by DAT_END; false when one can't be made
// (what was made is still listed, for unloading).
bool BuildProperties(const TCheckedObject& object, DATAFILE_PROPERTY*& list) {
  list = nullptr;
  if (object.Properties.empty()) return true;
  list = AllegroAlloc<DATAFILE_PROPERTY>(object.Properties.size() + 1);
  if (!list) return false;
  size_t made = 0;
  for (const auto& [type, stored] : object.Properties) {
    char* text = PropertyText(stored);
    if (!text) break;
    list[made].dat = text;
    list[made++].type = type;
  }
  list[made].type = DAT_END;
  list[made].dat = nullptr;
  return made == object.Properties.size();
}

DATAFILE* BuildDatafile(const std::vector<TCheckedObject>& objects);

// The object's data as Allegro's loader would make it; null when it can't.
void* BuildData(const TCheckedObject& object) {
  if (object.Type == static_cast<int32_t>(DAT_FILE)) return BuildDatafile(object.Objects);
  if (object.Type == static_cast<int32_t>(DAT_BITMAP) || object.Type == static_cast<int32_t>(DAT_SAMPLE)) {
    for (int i = 0; i < MAX_DATAFILE_TYPES; ++i) {
      if (_datafile_type[i].type != object.Type || !_datafile_type[i].load) continue;
      TMemoryFile bytes{object.Data, object.Data, object.Size};
      PACKFILE* in = pack_fopen_vtable(&MEMORY_FILE, &bytes);
      if (!in) return nullptr;
      void* data = _datafile_type[i].load(in, static_cast<long>(object.Size));
      pack_fclose(in);
      return data;
    }
    return nullptr;
  }
  // Plain bytes, as Allegro keeps every type it has no reader for.
  unsigned char* data = AllegroAlloc<unsigned char>(std::max<size_t>(object.Size, 1));
  if (data && object.Size > 0) std::memcpy(data, object.Data, object.Size);
  return data;
}

// One entry of a datafile; false when it isn't whole (what was made is in `out`, for unloading).
bool BuildObject(const TCheckedObject& object, DATAFILE& out) {
  out.type = object.Type;
  out.size = static_cast<long>(object.Size);
  const bool listed = BuildProperties(object, out.prop);
  out.dat = listed ? BuildData(object) : nullptr;
  return out.dat != nullptr;
}

// The objects as Allegro's datafile, ended by DAT_END; null when one can't be made.
DATAFILE* BuildDatafile(const std::vector<TCheckedObject>& objects) {
  DatafilePtr file(AllegroAlloc<DATAFILE>(objects.size() + 1));
  if (!file) return nullptr;
  DATAFILE* entries = file.get();
  for (size_t i = 0; i <= objects.size(); ++i) entries[i] = DATAFILE{nullptr, DAT_END, 0, nullptr};
  for (size_t i = 0; i < objects.size(); ++i) {
    DATAFILE built{};
    const bool whole = BuildObject(objects[i], built);
    entries[i] = built;
    if (!whole) return nullptr;  // unloads what was made, this one too
  }
  return file.release();
}

bool HasName(const TCheckedObject& object, const std::string& name) {
  for (const auto& [type, stored] : object.Properties) {
    if (type != static_cast<int32_t>(DAT_NAME)) continue;
    char* text = PropertyText(stored);
    const bool same = text && ustricmp(text, name.c_str()) == 0;
    _al_free(text);
    if (same) return true;
  }
  return false;
}

// The first object named `name`, made as load_datafile_object makes it; null when there is none.
DatafileObjectPtr BuildNamedObject(const TCheckedFile& file, const std::string& name) {
  for (const TCheckedObject& object : file.Objects) {
    if (!HasName(object, name)) continue;
    DatafileObjectPtr made(AllegroAlloc<DATAFILE>(1));
    if (!made) return nullptr;
    *made = DATAFILE{nullptr, DAT_END, 0, nullptr};
    DATAFILE built{};
    const bool whole = BuildObject(object, built);
    *made = built;
    if (!whole) return nullptr;
    return made;
  }
  return nullptr;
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

std::string MissingSheet(const std::string& fileName, const std::string& objectName) {
  return "Can't find \"" + objectName + "\" in file \"" + fileName + "\".";
}

// Reads DataPath + fileName whole into `file` and checks it; throws `damaged` when it is no
// well-formed datafile.
void ReadDataFile(const std::string& fileName, const std::string& damaged, TCheckedFile& file) {
  RequireFile(fileName);
  if (!ReadCheckedFile(DataPath + fileName, file)) throw std::runtime_error(damaged);
}

// Cuts the sheet named `objectName` of a checked file into a new picture list.
std::unique_ptr<TCharacterPictureList> CutPictureList(const TCheckedFile& file, const std::string& fileName,
                                                      const std::string& objectName) {
  DatafileObjectPtr object = BuildNamedObject(file, objectName);
  if (!object) throw std::runtime_error(MissingSheet(fileName, objectName));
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

}  // namespace

std::unique_ptr<TCharacterPictureList> LoadPictureList(const std::string& fileName,
                                                       const std::string& objectName) {
  TCheckedFile file;
  ReadDataFile(fileName, MissingSheet(fileName, objectName), file);
  return CutPictureList(file, fileName, objectName);
}

DatafilePtr LoadDatafile(const std::string& fileName) {
  const std::string damaged = "Can't read file " + fileName + ".";
  TCheckedFile file;
  ReadDataFile(fileName, damaged, file);
  DatafilePtr loaded(BuildDatafile(file.Objects));
  if (!loaded) throw std::runtime_error(damaged);
  return loaded;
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
  {
    // Read once for the four sheets; a damaged file is named with the first.
    TCheckedFile sprites;
    ReadDataFile("sprites.dat", MissingSheet("sprites.dat", "PLAYER"), sprites);
    PlayerPictures = CutPictureList(sprites, "sprites.dat", "PLAYER");
    TorchManPictures = CutPictureList(sprites, "sprites.dat", "TORCHMAN");
    SkeletonPictures = CutPictureList(sprites, "sprites.dat", "SKELETON");
    ZombiePictures = CutPictureList(sprites, "sprites.dat", "ZOMBIE");
  }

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
