// The data-file generator: draws every picture and synthesises every sound, then packs
// sprites.dat, tileset.dat, gui.dat and sound.dat into the folder given on the command line.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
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
  // Both names lie in the same folder, so the rename replaces the old file in one step. If
  // WriteDatafile throws, this line isn't reached and a file already at the final name stays as it
  // was.
  if (std::rename(part.c_str(), path.c_str()) != 0) throw std::runtime_error("Can't write " + path);
}

// The objects go in as PLAYER, TORCHMAN and then one sheet for each row of MONSTER_KINDS, so a new
// row adds its sheet at the end.
void MakeSprites(const std::string& folder) {
  std::vector<std::pair<const char*, TFigure>> figures = {{"PLAYER", TFigure::Knight},
                                                          {"TORCHMAN", TFigure::TorchBearer}};
  for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
    figures.emplace_back(MONSTER_KINDS[k].Name, MonsterFigure(k));
  }
  std::vector<TDatafileObject> objects;
  for (const auto& [name, figure] : figures) {
    // The sheet lives for one turn of the loop and is gone before Publish runs, so the object
    // can't lean on it later.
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
  // The flag picks the empty or the full picture. This pair takes DrawPanel's default rim, the
  // torch pair asks for bronze.
  BitmapPtr empty = DrawPanel(false), full = DrawPanel(true);
  BitmapPtr torchEmpty = DrawPanel(false, THeartRim::Bronze),
            torchFull = DrawPanel(true, THeartRim::Bronze);
  Publish(folder, "gui.dat",
          {BitmapObject("PANEL_EMPTY", empty.get()), BitmapObject("PANEL_FULL", full.get()),
           BitmapObject("TORCH_PANEL_EMPTY", torchEmpty.get()),
           BitmapObject("TORCH_PANEL_FULL", torchFull.get())},
          false);
}

// A sample set's order in sound.dat, which the loader reads.
const std::pair<TSoundKind, const char*> SET_ORDER[] = {{TSoundKind::Swing, "SWING"},
                                                        {TSoundKind::Parry, "PARRY"},
                                                        {TSoundKind::Alert, "ALERT"},
                                                        {TSoundKind::Pain, "PAIN"}};

// Voices form the outer loop and sound kinds the inner one, so a set's sounds lie together:
// HERO_SWING to HERO_PAIN are objects 0 to 3, the first monster kind's are 4 to 7. An empty
// waveFolder means no WAV files.
void MakeSounds(const std::string& folder, const std::string& waveFolder) {
  // The heroes' set, then each monster kind's, in the table's order.
  std::vector<std::pair<TVoice, std::string>> voices = {{TVoice::Heroes, "HERO"}};
  for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
    voices.emplace_back(MonsterVoice(k), MONSTER_KINDS[k].Name);
  }
  std::vector<TDatafileObject> objects;
  for (const auto& [voice, voiceName] : voices) {
    for (const auto& [kind, kindName] : SET_ORDER) {
      SamplePtr sound = MakeSound(voice, kind);
      const std::string name = voiceName + "_" + kindName;
      // The WAV files are written while the list is still being built, so a failure here ends the
      // run before sound.dat is replaced. The folder must exist already, as WriteWave doesn't
      // create it.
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
  // Options come as flag and value pairs. The test on i + 1 keeps the value inside argv: with argc
  // 4, i is 2 and the value is argv[3].
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--wav") waveFolder = argv[i + 1];
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
  }
  // SYSTEM_NONE needs no display, so this runs on a build machine; Allegro must be up before
  // anything is drawn.
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
    std::printf("Can't start Allegro.\n");
    return 1;
  }
  // Bitmaps created without a depth of their own take this one, so it has to be set before the
  // drawing starts.
  set_color_depth(32);
  try {
    // Each file is published on its own, so when a later one fails those already finished stay in
    // place.
    if (only.empty() || only == "tiles") MakeTileSet(folder);
    if (only.empty() || only == "gui") MakePanels(folder);
    if (only.empty() || only == "sound") MakeSounds(folder, waveFolder);
    if (only.empty() || only == "sprites") MakeSprites(folder);
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    // A nonzero result lets the calling build stop; 2 is kept for wrong usage.
    return 1;
  }
  return 0;
}
