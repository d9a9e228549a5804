// Building Allegro's objects from checked datafile bytes: the only file that sees Allegro's
// private header, for its table of object readers and its allocator.
//
// The contract with the check (datafile_check.cpp): every object handed to a reader here holds
// exactly the bytes that reader consumes, so the reader can't run past its data, and the types
// whose readers trust their counts never reach one. Both halves follow Allegro 4.4's readers;
// another version may read differently, so it is refused at compile time.
#include "data/datafile_build.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cstring>
#include <string>

#if ALLEGRO_VERSION != 4 || ALLEGRO_SUB_VERSION != 4
#error \
    "The datafile check follows the object readers of Allegro 4.4; check them again for another version."
#endif

namespace {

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
                                     MemoryWrite, MemorySeek, MemoryEof,    MemoryError};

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

// An empty list of `count` entries and its end, for Allegro to unload however far it was filled.
DATAFILE* NewList(size_t count) {
  DATAFILE* list = AllegroAlloc<DATAFILE>(count + 1);
  if (list) std::fill(list, list + count + 1, DATAFILE{nullptr, DAT_END, 0, nullptr});
  return list;
}

// The data of an object that is read and isn't a nested file, as Allegro's loader makes it;
// null when it can't.
void* BuildData(const TCheckedObject& object) {
  if (object.Type == static_cast<int32_t>(DAT_BITMAP) ||
      object.Type == static_cast<int32_t>(DAT_SAMPLE)) {
    for (int i = 0; i < MAX_DATAFILE_TYPES; ++i) {
      if (_datafile_type[i].type != object.Type || !_datafile_type[i].load) continue;
      TMemoryFile bytes{object.Data, object.Data, static_cast<size_t>(object.Size)};
      PACKFILE* in = pack_fopen_vtable(&MEMORY_FILE, &bytes);
      if (!in) return nullptr;
      void* data = _datafile_type[i].load(in, static_cast<long>(object.Size));
      pack_fclose(in);
      return data;
    }
    return nullptr;
  }
  // Plain bytes, as Allegro keeps every type it has no reader for.
  const size_t size = static_cast<size_t>(object.Size);
  unsigned char* data = AllegroAlloc<unsigned char>(std::max<size_t>(size, 1));
  if (data && size > 0) std::memcpy(data, object.Data, size);
  return data;
}

// One entry, its nested list left empty; false when it isn't whole (what was made is in `entry`).
bool BuildEntry(const TCheckedObject& object, DATAFILE& entry) {
  entry = DATAFILE{nullptr, object.Type, static_cast<long>(object.Size), nullptr};
  if (!BuildProperties(object, entry.prop)) return false;
  if (!object.Read) return true;
  if (!object.Whole) return false;
  entry.dat = object.Type == static_cast<int32_t>(DAT_FILE) ? NewList(object.Objects.size())
                                                            : BuildData(object);
  return entry.dat != nullptr;
}

// A list being filled: the checked objects and the entries they become.
struct TBuildLevel {
  const std::vector<TCheckedObject>* Objects;
  DATAFILE* Entries;
  size_t Next;
};

// Fills `entries` from `objects`, nested files depth first with their lists on a stack of their
// own, so a deep file costs memory, never the call stack.
bool FillList(const std::vector<TCheckedObject>& objects, DATAFILE* entries) {
  std::vector<TBuildLevel> open = {{&objects, entries, 0}};
  while (!open.empty()) {
    TBuildLevel& level = open.back();
    if (level.Next == level.Objects->size()) {
      open.pop_back();
      continue;
    }
    const TCheckedObject& object = (*level.Objects)[level.Next];
    DATAFILE& entry = level.Entries[level.Next++];
    if (!BuildEntry(object, entry)) return false;
    if (object.Read && object.Type == static_cast<int32_t>(DAT_FILE)) {
      open.push_back(
          {&object.Objects, static_cast<DATAFILE*>(entry.dat), 0});  // `level` is not used again
    }
  }
  return true;
}

}  // namespace

DatafilePtr BuildDatafile(const std::vector<TCheckedObject>& objects) {
  DatafilePtr file(NewList(objects.size()));
  if (!file || !FillList(objects, file.get())) return nullptr;  // unloads what was made
  return file;
}

DatafileObjectPtr BuildObject(const TCheckedObject& object) {
  if (!object.Read || !object.Whole) return nullptr;
  DatafileObjectPtr made(NewList(0));
  if (!made) return nullptr;
  if (object.Type == static_cast<int32_t>(DAT_FILE)) {
    // The nested list first, so the entry is never left pointing at half of one.
    DatafilePtr inner = BuildDatafile(object.Objects);
    if (!inner) return nullptr;
    *made = DATAFILE{inner.release(), object.Type, static_cast<long>(object.Size), nullptr};
    if (!BuildProperties(object, made->prop)) return nullptr;
    return made;
  }
  DATAFILE built{};
  const bool whole = BuildEntry(object, built);
  *made = built;
  if (!whole) return nullptr;
  return made;
}
