// Loaded datafiles compared object by object with what Allegro's own calls load.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <string>

// "" when `ours` holds what `allegro` holds, nested files too, else where they first differ.
// Objects the loader passes over (from `readCount` on in the file's own list, and the types
// whose readers trust their counts anywhere) must keep their type, size and properties with no
// data. Called by the loader's tests.
std::string DatafileDifference(const DATAFILE* ours, const DATAFILE* allegro, const std::string& at,
                               size_t readCount = static_cast<size_t>(-1));

// The same for two objects, as load_datafile_object makes them.
std::string ObjectDifference(const DATAFILE& ours, const DATAFILE& allegro, const std::string& at);
