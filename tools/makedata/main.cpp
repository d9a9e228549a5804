// The data-file generator: draws every picture and synthesises every sound, then packs
// sprites.dat, tileset.dat, gui.dat and sound.dat into the folder given on the command line.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/characters.h"
#include "art/panels.h"
#include "art/sounds.h"
#include "art/tiles.h"
#include "makedata/datafile_writer.h"
#include "makedata/wave.h"

namespace {

// Written beside the final name and renamed, so a build cut short never leaves half a file.
void Publish(const std::string& folder, const std::string& name,
             const std::vector<TDatafileObject>& objects, bool compressObjects) {
  const std::string path = folder + "/" + name;
  const std::string part = path + ".part";
  WriteDatafile(part, objects, compressObjects);
  if (std::rename(part.c_str(), path.c_str()) != 0) throw std::runtime_error("Can't write " + path);
}

void MakeSprites(const std::string& folder) {
  const std::pair<const char*, TFigure> figures[] = {{"PLAYER", TFigure::Knight},
                                                     {"TORCHMAN", TFigure::TorchBearer},
                                                     {"SKELETON", TFigure::Skeleton},
                                                     {"ZOMBIE", TFigure::Zombie}};
  std::vector<TDatafileObject> objects;
  for (const auto& [name, figure] : figures) {
    BitmapPtr sheet = DrawCharacterSheet(figure);
    objects.push_back(BitmapObject(name, sheet.get()));
  }
  Publish(folder, "sprites.dat", objects, false);
}

void MakeTileSet(const std::string& folder) {
  BitmapPtr tiles = DrawTileSet();
  Publish(folder, "tileset.dat", {BitmapObject("TILESET", tiles.get())}, false);
}

void MakePanels(const std::string& folder) {
  BitmapPtr empty = DrawPanel(false), full = DrawPanel(true);
  BitmapPtr torchEmpty = DrawPanel(false, THeartRim::Bronze),
            torchFull = DrawPanel(true, THeartRim::Bronze);
  Publish(folder, "gui.dat",
          {BitmapObject("PANEL_EMPTY", empty.get()), BitmapObject("PANEL_FULL", full.get()),
           BitmapObject("TORCH_PANEL_EMPTY", torchEmpty.get()),
           BitmapObject("TORCH_PANEL_FULL", torchFull.get())},
          false);
}

const TVoice VOICES[] = {TVoice::Heroes, TVoice::Skeletons, TVoice::Zombies};
const TSoundKind KINDS[] = {TSoundKind::Swing, TSoundKind::Parry, TSoundKind::Alert,
                            TSoundKind::Pain};
const char* const VOICE_NAMES[] = {"HERO", "SKELETON", "ZOMBIE"};
const char* const KIND_NAMES[] = {"SWING", "PARRY", "ALERT", "PAIN"};

void MakeSounds(const std::string& folder, const std::string& waveFolder) {
  std::vector<TDatafileObject> objects;
  for (int v = 0; v < 3; ++v) {
    for (int k = 0; k < 4; ++k) {
      SamplePtr sound = MakeSound(VOICES[v], KINDS[k]);
      const std::string name = std::string(VOICE_NAMES[v]) + "_" + KIND_NAMES[k];
      if (!waveFolder.empty()) WriteWave(waveFolder + "/" + name + ".wav", sound.get());
      objects.push_back(SampleObject(name, sound.get()));
    }
  }
  // The torch-bearer's own pain comes last, so files without it keep the order above.
  SamplePtr torchPain = MakeTorchBearerPain();
  if (!waveFolder.empty()) WriteWave(waveFolder + "/TORCH_PAIN.wav", torchPain.get());
  objects.push_back(SampleObject("TORCH_PAIN", torchPain.get()));
  Publish(folder, "sound.dat", objects, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf(
        "usage: makedata <output folder> [--wav <folder>] [--only sprites|tiles|gui|sound]\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string waveFolder, only;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--wav") waveFolder = argv[i + 1];
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
  }
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
    std::printf("Can't start Allegro.\n");
    return 1;
  }
  set_color_depth(32);
  try {
    if (only.empty() || only == "tiles") MakeTileSet(folder);
    if (only.empty() || only == "gui") MakePanels(folder);
    if (only.empty() || only == "sound") MakeSounds(folder, waveFolder);
    if (only.empty() || only == "sprites") MakeSprites(folder);
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
