// The bytes of datafiles as the tests take them apart: reading and writing whole files, big-endian
// longs, and where each object of a file not packed as a whole lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// As the loader's memory source hands a file over (DataFileBytes).
void CopyBytes(const std::string& from, std::vector<unsigned char>& to);

uint32_t GetLong(const std::string& bytes, size_t at);
void PutLong(std::string& bytes, size_t at, uint32_t value);
std::string LongBytes(uint32_t value);

// One object of a file's own list: where its properties start, where its type and sizes lie,
// and the first byte after it.
struct TObjectPlace {
  size_t Start, Type, Stored, Unpacked, End;
  std::string Name;  // its NAME property, if it has one
};

// The objects of a well-formed file stored unpacked or packed object by object.
std::vector<TObjectPlace> ObjectPlaces(const std::string& bytes);
