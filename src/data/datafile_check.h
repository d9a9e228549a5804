// The datafile format check: a file's bytes walked whole before Allegro's readers see any of them.
//
// The check keeps one contract with the builder (datafile_build.h): every object it marks as
// read is exactly what the Allegro reader of its type consumes, no byte more or less, so that
// reader can never run past its data or meet a count it can't trust. Objects the caller doesn't
// need, and types whose readers trust every count they read (fonts, MIDI, RLE and compiled
// sprites), are passed over by their stored size, as load_datafile_object passes over the
// objects before the one it looks for; they are never unpacked nor handed to a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using TDatafileProperties = std::vector<std::pair<int32_t, std::string>>;

struct TCheckedObject {
  int32_t Type = 0;
  TDatafileProperties Properties;  // as stored: the text in UTF-8
  // Read: checked, to be built by Allegro's reader of its type. Otherwise passed over: only its
  // type, properties and size are known, and Data is null.
  bool Read = false;
  // A read object whose data holds what its type says (nested files: every object inside).
  bool Whole = false;
  const unsigned char* Data = nullptr;  // unpacked, in the file's bytes or one of its expansions
  uint64_t Size = 0;                    // unpacked size, as the file states it
  std::vector<TCheckedObject> Objects;  // of a nested file that is read
};

struct TCheckedFile {
  std::vector<unsigned char> Bytes;                   // the file as read from disk, if it was
  std::deque<std::vector<unsigned char>> Expansions;  // a deque keeps earlier ones in place
  uint64_t Expanded = 0;
  // The magic numbers and the count of objects could be read.
  bool HeaderWhole = false;
  // Every object was walked to the file's last byte and every read object is whole.
  bool Whole = false;
  // The objects walked, in file order: all of them, or those before the first whose own
  // layout (type, properties, sizes) runs off the end of the file.
  std::vector<TCheckedObject> Objects;
};

// Decides, for object `index` of the file's top level with its type and properties, whether the
// caller will read it. Objects inside a nested file that is read are all read.
using TObjectChooser =
    std::function<bool(size_t index, int32_t type, const TDatafileProperties& properties)>;

// Every object of every type Allegro can read safely. Used by LoadDatafile and the tests.
bool ReadEveryObject(size_t index, int32_t type, const TDatafileProperties& properties);

// Does Allegro's reader of `type` trust its counts (so that the type is always passed over)?
// Called by the check for every object, and by the tests comparing with Allegro's loading.
bool IsPassedOverType(int32_t type);

// The in-memory entry point: checks `size` bytes at `bytes`, which must outlive `file`.
// Called by CheckDatafileAt, the tests and the fuzz target.
void CheckDatafile(const unsigned char* bytes, size_t size, const TObjectChooser& choose,
                   TCheckedFile& file);

// Reads the file at `path` into `file` and checks it; false when it can't be read at all (the
// check's findings are in `file`). Called by the data loader for every data file.
bool CheckDatafileAt(const std::string& path, const TObjectChooser& choose, TCheckedFile& file);

// Does `object` carry the NAME `name`, compared as Allegro compares names (case aside)? Called
// by the data loader to find the sprite sheets.
bool HasName(const TCheckedObject& object, const std::string& name);
bool HasName(const TDatafileProperties& properties, const std::string& name);
