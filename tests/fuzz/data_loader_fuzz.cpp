// libFuzzer target for the datafile check: every input is one data file, checked in memory as
// one of the four files the game reads (by its length, so a finding replays alike), and what
// the check finds whole is built by Allegro's readers. A crash, a sanitizer report, or a whole object that Allegro's reader can't make, is a
// finding.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/data.h"
#include "data/datafile_build.h"
#include "data/datafile_check.h"
#include "small_data.h"

namespace {

void Fail(const std::string& what) {
  std::fprintf(stderr, "data loader fuzz: %s\n", what.c_str());
  std::abort();
}

// Allegro's object as the check promised it: a picture of the stated size, a sample of the
// stated length.
void CheckBuilt(const TCheckedObject& checked, const DATAFILE& built, const std::string& file) {
  if (!built.dat) Fail(file + ": a whole object was not made");
  const unsigned char* d = checked.Data;
  if (checked.Type == static_cast<int32_t>(DAT_BITMAP)) {
    const auto* b = static_cast<const BITMAP*>(built.dat);
    if (b->w != ((d[2] << 8) | d[3]) || b->h != ((d[4] << 8) | d[5]))
      Fail(file + ": a picture of another size");
  } else if (checked.Type == static_cast<int32_t>(DAT_SAMPLE)) {
    const auto* s = static_cast<const SAMPLE*>(built.dat);
    const unsigned long length =
        (static_cast<unsigned long>(d[4]) << 24) | (d[5] << 16) | (d[6] << 8) | d[7];
    if (s->len != length) Fail(file + ": a sample of another length");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) Fail("Allegro won't start");
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    const std::string& name = DATA_FILE_NAMES[size % DATA_FILE_NAMES.size()];
    TCheckedFile file;
    CheckDatafile(data, size, ChooseObjectsOf(name), file);
    if (file.Whole) {
      DatafilePtr built = BuildDatafile(file.Objects);
      if (!built) Fail(name + ": a whole file was not made");
      for (size_t i = 0; i < file.Objects.size(); ++i) {
        if (file.Objects[i].Read && file.Objects[i].Type != static_cast<int32_t>(DAT_FILE)) {
          CheckBuilt(file.Objects[i], built.get()[i], name);
        }
      }
      return 0;
    }
    // A sheet may be cut from a file damaged elsewhere.
    for (const TCheckedObject& object : file.Objects) {
      if (!object.Read || !object.Whole) continue;
      DatafileObjectPtr built = BuildObject(object);
      if (!built) Fail(name + ": a whole object was not made");
      CheckBuilt(object, *built, name);
    }
  }
  return 0;
}
