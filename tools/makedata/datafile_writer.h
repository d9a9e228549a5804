// Writes Allegro datafiles, object by object in the order given, with the packfile routines.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

struct TDatafileObject {
  uint32_t Type = 0;  // DAT_BITMAP, DAT_SAMPLE, ...
  std::string Name;   // stored as the NAME property; empty for none
  std::vector<uint8_t> Data;
};

// The stored form of a bitmap: 32 and 24 keep 8.8.8 colour (24 loads as a 24-bit bitmap), -32
// adds alpha. Mask pixels stay magenta.
TDatafileObject BitmapObject(const std::string& name, BITMAP* bitmap, int storedDepth = 32);
// The stored form of a mono or stereo sample of 8 or 16 bits.
TDatafileObject SampleObject(const std::string& name, const SAMPLE* sample);

// Throws when the file can't be written. Per-object compression packs each object's data on
// its own; whole-file compression packs everything after the magic number.
void WriteDatafile(const std::string& path, const std::vector<TDatafileObject>& objects,
                   bool compressObjects, bool compressFile = false);
