// The datafile format check: walks a file's objects, nested files included, without recursion,
// and expands every packed stream it will hand on. Public Allegro headers only.
#include "data/datafile_check.h"

#include <allegro.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

// Far beyond anything the game stores; a count or size above these is a damaged file.
constexpr uint32_t MAX_OBJECTS = 1u << 16;
constexpr uint64_t MAX_DATA_BYTES = 1ull << 30;
// Allegro unloads nested files recursively, so a file it is handed may not nest without end;
// hand-made files nest a few levels, `dat -r` one per folder.
constexpr size_t MAX_NESTING = 1024;
// Type, stored size and unpacked size: the least an object takes.
constexpr size_t OBJECT_HEADER = 12;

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
// first 18 bytes come out, so a stream that reads one of them earlier has no meaning: false is
// returned, with what came out before it in `out`.
bool Expand(const unsigned char* in, size_t size, uint64_t limit, std::vector<unsigned char>& out,
            size_t& used) {
  constexpr unsigned N = 4096, F = 18, THRESHOLD = 2;
  unsigned char window[N] = {};
  unsigned r = N - F;
  unsigned flags = 0;
  size_t at = 0;
  uint64_t made = 0;
  bool meaningful = true;
  // Room for a well-packed stream first, grown as needed; no code yields more than 18 bytes.
  out.resize(static_cast<size_t>(std::min<uint64_t>(limit, uint64_t{size} * 4 + F)));
  while (made < limit && meaningful) {
    if (out.size() - made < F)
      out.resize(static_cast<size_t>(std::min<uint64_t>(limit, out.size() * 2 + F)));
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
    const unsigned length = static_cast<unsigned>(
        std::min<uint64_t>((in[at + 1] & 0x0Fu) + THRESHOLD + 1, limit - made));
    at += 2;
    for (unsigned k = 0; made < F && k < length; ++k) {
      const unsigned slot = (from + k) & (N - 1);
      if (slot >= N - F && slot - (N - F) >= made + k) meaningful = false;
    }
    for (unsigned k = 0; meaningful && k < length; ++k) {
      const unsigned char c = window[(from + k) & (N - 1)];
      out[made++] = c;
      window[r] = c;
      r = (r + 1) & (N - 1);
    }
  }
  out.resize(static_cast<size_t>(made));
  out.shrink_to_fit();
  used = at;
  return meaningful;
}

int SignedWord(const unsigned char* b) { return static_cast<int16_t>((b[0] << 8) | b[1]); }
// Sizes and rates: Allegro reads these words unsigned.
uint32_t Word(const unsigned char* b) { return (uint32_t{b[0]} << 8) | b[1]; }
uint32_t Long(const unsigned char* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// Does the header of a bitmap or sample object agree with the object's size? Other types read
// are plain bytes to Allegro, and any size will do.
bool HeaderFits(int32_t type, const unsigned char* data, uint64_t size) {
  if (type == DAT_BITMAP) {
    if (size < 6) return false;
    const uint64_t w = Word(&data[2]), h = Word(&data[4]);
    uint64_t bytes = 0;
    switch (SignedWord(&data[0])) {
      case 8: bytes = 1; break;
      case 15:
      case 16: bytes = 2; break;
      case 24:
      case 32: bytes = 3; break;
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
    // A sample of no length is what dat makes of an empty sound, and Allegro loads it.
    if ((depth != 8 && depth != 16) || freq == 0) return false;
    return size == 8 + length * channels * (depth / 8);
  }
  return true;
}

// A packed object's stream must yield exactly its size and be used up, as Allegro's reader
// would otherwise run on into the next object.
bool ExpandObject(const unsigned char* stream, size_t stored, TCheckedFile& file,
                  TCheckedObject& object) {
  // No stream yields more than 9 bytes for every byte it holds.
  if (object.Size > uint64_t{stored} * 9 || file.Expanded + object.Size > MAX_DATA_BYTES)
    return false;
  std::vector<unsigned char> out;
  out.reserve(static_cast<size_t>(object.Size));
  size_t used = 0;
  if (!Expand(stream, stored, object.Size, out, used) || out.size() != object.Size ||
      used != stored)
    return false;
  file.Expanded += object.Size;
  file.Expansions.push_back(std::move(out));
  object.Data = file.Expansions.back().data();
  return true;
}

// The object's own layout: properties, type and sizes, and where its stored bytes lie. False
// when it runs off the end, which leaves every later object unknown.
bool WalkLayout(TByteReader& in, TCheckedObject& object, const unsigned char*& stream,
                size_t& stored, bool& packed) {
  int32_t type = 0;
  if (!in.ReadLong(type)) return false;
  while (type == static_cast<int32_t>(DAT_PROPERTY)) {
    int32_t propertyType = 0, size = 0;
    const unsigned char* text = nullptr;
    // A property of the end marker's type would end the list Allegro keeps, and hide the rest.
    if (!in.ReadLong(propertyType) || propertyType == static_cast<int32_t>(DAT_END) ||
        !in.ReadLong(size) || size < 0) {
      return false;
    }
    if (!in.Take(static_cast<uint64_t>(size), text)) return false;
    object.Properties.emplace_back(
        propertyType, std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)));
    if (!in.ReadLong(type)) return false;
  }
  // Allegro ends its object lists with this type: an object of it would cut the list short.
  if (type == static_cast<int32_t>(DAT_END)) return false;
  object.Type = type;
  int32_t storedSize = 0, unpacked = 0;
  if (!in.ReadLong(storedSize) || !in.ReadLong(unpacked) || storedSize < 0) return false;
  if (!in.Take(static_cast<uint64_t>(storedSize), stream)) return false;
  stored = static_cast<size_t>(storedSize);
  packed = unpacked < 0;
  object.Size = packed ? static_cast<uint64_t>(-static_cast<int64_t>(unpacked))
                       : static_cast<uint64_t>(unpacked);
  return true;
}

// The bytes of an object that is read, unpacked: false when they aren't what its sizes say.
bool TakeData(const unsigned char* stream, size_t stored, bool packed, TCheckedFile& file,
              TCheckedObject& object) {
  if (packed) return ExpandObject(stream, stored, file, object);
  if (stored != object.Size) return false;
  object.Data = stream;
  return true;
}

// One list of objects being walked: the file's own, or a nested file's.
struct TLevel {
  TByteReader In;
  std::vector<TCheckedObject>* Objects;
  size_t Count;
  TCheckedObject* Owner;  // the nested file this list belongs to; null for the file's own
};

// Reads a list's count; false when it is beyond anything stored. More objects than the bytes
// can hold (every one takes 12 or more) are found missing by the walk, which still tells which
// objects before them are whole.
bool ReadCount(TByteReader& in, size_t& count) {
  int32_t stated = 0;
  if (!in.ReadLong(stated) || stated < 0 || static_cast<uint32_t>(stated) > MAX_OBJECTS)
    return false;
  count = static_cast<size_t>(stated);
  return true;
}

size_t RoomFor(size_t count, const TByteReader& in) {
  return std::min(count, in.Remaining() / OBJECT_HEADER);
}

// A nested file is whole when its list was walked to its last byte and all of it is whole.
bool ListWhole(const TLevel& level) {
  if (level.Objects->size() != level.Count || level.In.Remaining() != 0) return false;
  return std::all_of(level.Objects->begin(), level.Objects->end(),
                     [](const TCheckedObject& o) { return !o.Read || o.Whole; });
}

// Walks the file's own list and every nested file that is read, depth first, with the lists
// still open kept on a stack of their own, so a deep file costs memory, never the call stack.
// The objects of one list are appended one by one and a nested file's list is walked before the
// next object of its owner's, so the Owner and Objects pointers held stay valid.
bool WalkObjects(TByteReader in, size_t count, const TObjectChooser& choose, TCheckedFile& file) {
  std::vector<TLevel> open;
  open.push_back({in, &file.Objects, count, nullptr});
  bool layoutWhole = true;
  while (!open.empty()) {
    TLevel& level = open.back();
    if (level.Objects->size() == level.Count) {
      const TLevel done = level;
      open.pop_back();
      if (done.Owner)
        done.Owner->Whole = ListWhole(done);
      else
        layoutWhole = done.In.Remaining() == 0;
      continue;
    }
    TCheckedObject object;
    const unsigned char* stream = nullptr;
    size_t stored = 0;
    bool packed = false;
    if (!WalkLayout(level.In, object, stream, stored, packed)) {
      // The rest of this list can't be found: a nested file ends there, the file's own walk too.
      const TLevel broken = level;
      open.pop_back();
      if (broken.Owner)
        broken.Owner->Whole = false;
      else
        layoutWhole = false;
      continue;
    }
    object.Read = !IsPassedOverType(object.Type) &&
                  (level.Owner || choose(level.Objects->size(), object.Type, object.Properties));
    const bool taken = object.Read && TakeData(stream, stored, packed, file, object);
    level.Objects->push_back(std::move(object));
    TCheckedObject& added = level.Objects->back();
    if (!added.Read || !taken) continue;
    if (added.Type != static_cast<int32_t>(DAT_FILE)) {
      added.Whole = HeaderFits(added.Type, added.Data, added.Size);
      continue;
    }
    TByteReader inner(added.Data, static_cast<size_t>(added.Size));
    size_t innerCount = 0;
    if (open.size() > MAX_NESTING || !ReadCount(inner, innerCount)) continue;
    added.Objects.reserve(RoomFor(innerCount, inner));
    open.push_back({inner, &added.Objects, innerCount, &added});  // `level` is not used again
  }
  return layoutWhole;
}

}  // namespace

bool IsPassedOverType(int32_t type) {
  const int32_t trusting[] = {DAT_FONT, DAT_MIDI, DAT_RLE_SPRITE, DAT_C_SPRITE, DAT_XC_SPRITE};
  return std::find(std::begin(trusting), std::end(trusting), type) != std::end(trusting);
}

bool ReadEveryObject(size_t, int32_t, const TDatafileProperties&) { return true; }

void CheckDatafile(const unsigned char* bytes, size_t size, const TObjectChooser& choose,
                   TCheckedFile& file) {
  file.HeaderWhole = file.Whole = false;
  file.Objects.clear();
  TByteReader whole(bytes, size);
  int32_t magic = 0;
  if (size > MAX_DATA_BYTES || !whole.ReadLong(magic)) return;
  const unsigned char* body = whole.Here();
  size_t bodySize = whole.Remaining();
  bool streamWhole = true;
  if (magic == static_cast<int32_t>(F_PACK_MAGIC)) {
    // Packed as a whole: everything after the magic number is one stream. What a broken stream
    // yields before the break is still walked, to tell which objects lie whole before it.
    std::vector<unsigned char> expanded;
    size_t used = 0;
    streamWhole = Expand(body, bodySize, MAX_DATA_BYTES + 1, expanded, used);
    if (expanded.size() > MAX_DATA_BYTES) return;
    file.Expanded = expanded.size();
    file.Expansions.push_back(std::move(expanded));
    body = file.Expansions.back().data();
    bodySize = file.Expansions.back().size();
  } else if (magic != static_cast<int32_t>(F_NOPACK_MAGIC)) {
    return;
  }
  TByteReader objects(body, bodySize);
  int32_t datMagic = 0;
  size_t count = 0;
  if (!objects.ReadLong(datMagic) || datMagic != static_cast<int32_t>(DAT_MAGIC) ||
      !ReadCount(objects, count)) {
    return;
  }
  file.HeaderWhole = true;
  file.Objects.reserve(RoomFor(count, objects));
  const bool layoutWhole = WalkObjects(objects, count, choose, file);
  file.Whole = streamWhole && layoutWhole && file.Objects.size() == count &&
               std::all_of(file.Objects.begin(), file.Objects.end(),
                           [](const TCheckedObject& o) { return !o.Read || o.Whole; });
}

bool CheckDatafileAt(const std::string& path, const TObjectChooser& choose, TCheckedFile& file) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > MAX_DATA_BYTES) return false;
  file.Bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(file.Bytes.data()), size)) return false;
  CheckDatafile(file.Bytes.data(), file.Bytes.size(), choose, file);
  return true;
}

bool HasName(const TDatafileProperties& properties, const std::string& name) {
  for (const auto& [type, stored] : properties) {
    if (type != static_cast<int32_t>(DAT_NAME)) continue;
    // Allegro keeps names in the current text format and compares them so.
    std::string text = stored;
    if (need_uconvert(stored.c_str(), U_UTF8, U_CURRENT)) {
      std::vector<char> converted(
          static_cast<size_t>(uconvert_size(stored.c_str(), U_UTF8, U_CURRENT)));
      do_uconvert(stored.c_str(), U_UTF8, converted.data(), U_CURRENT,
                  static_cast<int>(converted.size()));
      text = converted.data();
    }
    if (ustricmp(text.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

bool HasName(const TCheckedObject& object, const std::string& name) {
  return HasName(object.Properties, name);
}
