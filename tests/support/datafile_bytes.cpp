// The bytes of datafiles as the tests take them apart.
#include "datafile_bytes.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// "prop", "NAME" and the types as Allegro spells them, without Allegro.
constexpr uint32_t PROPERTY = 0x70726F70u;
constexpr uint32_t NAME = 0x4E414D45u;

}  // namespace

// Opening at the end makes tellg give the size. A file that can't be opened yields "", the same as
// an empty one.
std::string ReadBytes(const std::filesystem::path& path) {
  // Read in one go: the generated sheets are 50 MB, and the sanitizer build reads slowly byte by byte.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void CopyBytes(const std::string& from, std::vector<unsigned char>& to) {
  to.resize(from.size());
  // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
  if (!from.empty()) std::memcpy(to.data(), from.data(), from.size());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The caller must leave four bytes from `at` on, as nothing is checked here. Each char passes
// through uint8_t because a plain char may be signed.
uint32_t GetLong(const std::string& s, size_t at) {
  return (uint32_t{static_cast<uint8_t>(s[at])} << 24) |
         (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) |
         uint32_t{static_cast<uint8_t>(s[at + 3])};
}

void PutLong(std::string& s, size_t at, uint32_t v) {
  // The highest byte goes first: 0x01020304 is stored as 1, 2, 3, 4.
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

std::string LongBytes(uint32_t v) {
  std::string s(4, '\0');
  PutLong(s, 0, v);
  return s;
}

std::vector<TObjectPlace> ObjectPlaces(const std::string& bytes) {
  std::vector<TObjectPlace> objects;
  // Three longs precede the first object, the last of them the object count.
  size_t at = 12;
  const uint32_t count = GetLong(bytes, 8);
  for (uint32_t i = 0; i < count; ++i) {
    TObjectPlace place{at, 0, 0, 0, 0, ""};
    // A property is a marker, an id and a size, then its text. A NAME of "PLAYER" thus moves `at`
    // on by 12 + 6 = 18.
    while (GetLong(bytes, at) == PROPERTY) {
      const uint32_t size = GetLong(bytes, at + 8);
      if (GetLong(bytes, at + 4) == NAME) place.Name = bytes.substr(at + 12, size);
      at += 12 + size;
    }
    place.Type = at;
    place.Stored = at + 4;
    place.Unpacked = at + 8;
    // Type, stored size and unpacked size take 12 bytes. The data after them has the stored size,
    // so that one, not the unpacked size, leads to the next object.
    place.End = at + 12 + GetLong(bytes, at + 4);
    objects.push_back(place);
    at = place.End;
  }
  return objects;
}
