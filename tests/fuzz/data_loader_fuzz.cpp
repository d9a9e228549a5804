// libFuzzer target for the data loader: every input is tried in place of each of the four data
// files, beside small valid ones. The loader must load it fit for the game or refuse it with a
// message naming the file; anything else (a crash, a sanitizer report, another exception) is a
// finding.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "data/data.h"
#include "small_data.h"
#include "main/config.h"

namespace fs = std::filesystem;

namespace {

// One folder for each file the input stands in for, the other three valid.
std::vector<fs::path> Folders;

void Fail(const std::string& what) {
  std::fprintf(stderr, "data loader fuzz: %s\n", what.c_str());
  std::abort();
}

void CheckLoaded() {
  for (auto* list : {PlayerPictures.get(), TorchManPictures.get(), SkeletonPictures.get(), ZombiePictures.get()}) {
    if (!list) Fail("a picture list is missing");
  }
  if (!TileSetBitmap || TileSetBitmap->w < 512 || TileSetBitmap->h < 512) Fail("the tile set is unfit");
  if (!PanelEmpty || !PanelFull) Fail("a panel is missing");
  for (const TSampleSet* set : {&PlayerSounds, &SkeletonSounds, &ZombieSounds}) {
    for (const SAMPLE* s : {set->Swing, set->Parry, set->Alert, set->Pain}) {
      if (!s || !s->data || s->len == 0) Fail("a sample is missing");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) Fail("Allegro won't start");
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zarvedel-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("can't make a folder in " + pattern);
  for (const std::string& name : DATA_FILE_NAMES) {
    const fs::path folder = fs::path(pattern) / name;
    fs::create_directory(folder);
    for (const std::string& other : DATA_FILE_NAMES) {
      if (other != name) WriteSmallDataFile(folder / other, other, TSmallPacking::Unpacked);
    }
    Folders.push_back(folder);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < Folders.size(); ++i) {
    const std::string& name = DATA_FILE_NAMES[i];
    std::ofstream(Folders[i] / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    DataPath = Folders[i].string() + "/";
    try {
      LoadData();
      CheckLoaded();
    } catch (const std::runtime_error& e) {
      if (std::string(e.what()).find(name) == std::string::npos) {
        Fail("refused " + name + " with \"" + e.what() + "\"");
      }
    }
    UnloadData();
  }
  return 0;
}
