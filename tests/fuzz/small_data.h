// Small valid data files: the fuzz target's companions to each input, and seeds of its corpus.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The four data files, in the order the game loads them.
extern const std::vector<std::string> DATA_FILE_NAMES;

enum class TSmallPacking { Unpacked, PackedObjects, PackedWhole };

// Writes a small valid stand-in for the data file `name` at `path`; throws when it can't.
// Allegro must be installed.
void WriteSmallDataFile(const std::filesystem::path& path, const std::string& name,
                        TSmallPacking packing);
