// Data files: the sprite sheets cut into picture lists, the tile set, the panels and the sample
// sets. Every file is read once into memory and checked (datafile_check.h) before any of its
// objects is built (datafile_build.h), so a damaged file stops start-up with a message instead of
// a crash, and objects the game doesn't use are passed over unread.
#include "data/data.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/datafile_build.h"
#include "data/datafile_check.h"
#include "data/picture_list.h"

std::string DataPath = "./";

std::unique_ptr<TCharacterPictureList> PlayerPictures;
std::unique_ptr<TCharacterPictureList> TorchManPictures;
std::unique_ptr<TCharacterPictureList> MonsterPictures[MONSTER_KIND_COUNT];

DatafilePtr TileSetFile;
DatafilePtr GuiFile;
DatafilePtr SoundFile;

BITMAP* TileSetBitmap = nullptr;
BITMAP* PanelEmpty = nullptr;
BITMAP* PanelFull = nullptr;
BITMAP* TorchPanelEmpty = nullptr;
BITMAP* TorchPanelFull = nullptr;
TSampleSet PlayerSounds;
TSampleSet MonsterSounds[MONSTER_KIND_COUNT];
TSampleSet TorchManSounds;
TDataFileBytes DataFileBytes;

namespace {

constexpr int TILE_SET_SIZE = 512;
// The objects read of each file, from the first: the tile set; the knight's pair of panels,
// then the torch-bearer's own; the heroes' four sounds, then four for each monster kind, then
// the torch-bearer's own pain.
constexpr int TILE_SET_OBJECTS = 1;
constexpr int GUI_OBJECTS = 4;
constexpr int SAMPLES_PER_SET = 4;
constexpr int SAMPLE_COUNT = SAMPLES_PER_SET * (1 + MONSTER_KIND_COUNT);
constexpr int TORCH_PAIN = SAMPLE_COUNT;

// The heroes' sheets, then the monsters'.
std::vector<std::string> SheetNames() {
  std::vector<std::string> names = {"PLAYER", "TORCHMAN"};
  for (const TMonsterKind& kind : MONSTER_KINDS) names.push_back(kind.Name);
  return names;
}

// A directory or anything else that isn't a plain file doesn't count.
void RequireFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(DataPath + fileName, error)) {
    throw std::runtime_error("Can't find file " + fileName);
  }
}

int ObjectCount(const DATAFILE* file) {
  int count = 0;
  while (file[count].type != DAT_END) ++count;
  return count;
}

// Object `index` of a loaded file, which must exist and be of `type`.
void* ObjectOf(const DATAFILE* file, int index, int type, const std::string& fileName) {
  if (index < 0 || index >= ObjectCount(file)) {
    throw std::runtime_error(fileName + " holds too few objects.");
  }
  if (file[index].type != type || file[index].dat == nullptr) {
    throw std::runtime_error("Object " + std::to_string(index) + " of " + fileName + " isn't " +
                             (type == DAT_SAMPLE ? "a sample." : "a picture."));
  }
  return file[index].dat;
}

BITMAP* BitmapOf(const DATAFILE* file, int index, const std::string& fileName) {
  return static_cast<BITMAP*>(ObjectOf(file, index, DAT_BITMAP, fileName));
}

std::string MissingSheet(const std::string& fileName, const std::string& objectName) {
  return "Can't find \"" + objectName + "\" in file \"" + fileName + "\".";
}

std::string Unreadable(const std::string& fileName) { return "Can't read file " + fileName + "."; }

// Reads DataPath + fileName into `file` and checks it, reading the objects `choose` picks;
// throws when the file can't be read or its header is damaged.
void ReadDataFile(const std::string& fileName, const TObjectChooser& choose, TCheckedFile& file) {
  if (DataFileBytes) {
    if (!DataFileBytes(fileName, file.Bytes))
      throw std::runtime_error("Can't find file " + fileName);
    CheckDatafile(file.Bytes.data(), file.Bytes.size(), choose, file);
  } else {
    RequireFile(fileName);
    if (!CheckDatafileAt(DataPath + fileName, choose, file))
      throw std::runtime_error(Unreadable(fileName));
  }
  if (!file.HeaderWhole) throw std::runtime_error(Unreadable(fileName));
}

// The first object named `name` among those walked, as load_datafile_object finds it.
const TCheckedObject* FindSheet(const TCheckedFile& file, const std::string& name) {
  for (const TCheckedObject& object : file.Objects) {
    if (HasName(object, name)) return &object;
  }
  return nullptr;
}

// Found, and either whole or of a type passed over (refused later as no picture).
bool SheetReadable(const TCheckedFile& file, const std::string& name) {
  const TCheckedObject* sheet = FindSheet(file, name);
  return sheet && (!sheet->Read || sheet->Whole);
}

// Only the first object of each name is read, as load_datafile_object reads it.
TObjectChooser ChooseSheets(const std::vector<std::string>& names) {
  auto found = std::make_shared<std::set<std::string>>();
  return [names, found](size_t, int32_t, const TDatafileProperties& properties) {
    for (const std::string& name : names) {
      if (found->count(name) == 0 && HasName(properties, name)) return found->insert(name).second;
    }
    return false;
  };
}

TObjectChooser ChooseFirst(size_t used) {
  return [used](size_t index, int32_t, const TDatafileProperties&) { return index < used; };
}

// Reads a sprite file for the sheets `names`, every other object passed over. Damage that
// spares every sheet (junk after the last object, a cut inside one after them) names the
// file; damage to a sheet is named with the sheet, when it is cut.
void ReadSheets(const std::string& fileName, const std::vector<std::string>& names,
                TCheckedFile& file) {
  ReadDataFile(fileName, ChooseSheets(names), file);
  const bool sheetsReadable = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
    return SheetReadable(file, name);
  });
  if (!file.Whole && sheetsReadable) throw std::runtime_error(Unreadable(fileName));
}

// Cuts the sheet named `objectName` of a checked sprite file into a new picture list.
std::unique_ptr<TCharacterPictureList> CutPictureList(const TCheckedFile& file,
                                                      const std::string& fileName,
                                                      const std::string& objectName) {
  if (!SheetReadable(file, objectName))
    throw std::runtime_error(MissingSheet(fileName, objectName));
  const TCheckedObject& sheet = *FindSheet(file, objectName);
  if (sheet.Type != static_cast<int32_t>(DAT_BITMAP)) {
    throw std::runtime_error("\"" + objectName + "\" in file \"" + fileName +
                             "\" isn't a picture.");
  }
  DatafileObjectPtr object = BuildObject(sheet);
  if (!object || object->dat == nullptr)
    throw std::runtime_error(MissingSheet(fileName, objectName));
  try {
    return std::make_unique<TCharacterPictureList>(static_cast<BITMAP*>(object->dat));
  } catch (const std::runtime_error&) {
    throw std::runtime_error("\"" + objectName + "\" in file \"" + fileName +
                             "\" is too small to cut into 8 x 8 frames.");
  }
}

DatafilePtr LoadChosenObjects(const std::string& fileName, const TObjectChooser& choose) {
  TCheckedFile file;
  ReadDataFile(fileName, choose, file);
  DatafilePtr loaded = file.Whole ? BuildDatafile(file.Objects) : nullptr;
  if (!loaded) throw std::runtime_error(Unreadable(fileName));
  return loaded;
}

// Object `index` when it is a picture, else null.
BITMAP* PictureOrNone(const DATAFILE* file, int index) {
  if (index >= ObjectCount(file) || file[index].type != DAT_BITMAP) return nullptr;
  return static_cast<BITMAP*>(file[index].dat);
}

bool SameSize(const BITMAP* a, const BITMAP* b) { return a->w == b->w && a->h == b->h; }

// Object `index` when it is a sample, else null.
SAMPLE* SampleOrNone(const DATAFILE* file, int index) {
  if (index >= ObjectCount(file) || file[index].type != DAT_SAMPLE) return nullptr;
  if (file[index].dat == nullptr) return nullptr;
  return static_cast<SAMPLE*>(file[index].dat);
}

}  // namespace

std::unique_ptr<TCharacterPictureList> LoadPictureList(const std::string& fileName,
                                                       const std::string& objectName) {
  TCheckedFile file;
  ReadSheets(fileName, {objectName}, file);
  return CutPictureList(file, fileName, objectName);
}

DatafilePtr LoadDatafile(const std::string& fileName) {
  return LoadChosenObjects(fileName, ReadEveryObject);
}

TObjectChooser ChooseObjectsOf(const std::string& fileName) {
  if (fileName == "sprites.dat") return ChooseSheets(SheetNames());
  if (fileName == "tileset.dat") return ChooseFirst(TILE_SET_OBJECTS);
  if (fileName == "gui.dat") return ChooseFirst(GUI_OBJECTS);
  return ChooseFirst(TORCH_PAIN + 1);
}

TSampleSet GetSampleSet(int base) {
  TSampleSet set;
  if (!SoundFile) return set;
  set.Swing = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 0, DAT_SAMPLE, "sound.dat"));
  set.Parry = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 1, DAT_SAMPLE, "sound.dat"));
  set.Alert = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 2, DAT_SAMPLE, "sound.dat"));
  set.Pain = static_cast<SAMPLE*>(ObjectOf(SoundFile.get(), base + 3, DAT_SAMPLE, "sound.dat"));
  return set;
}

void LoadData() {
  {
    // Read once for every sheet, each cut as soon as it is known to be whole.
    TCheckedFile sprites;
    ReadSheets("sprites.dat", SheetNames(), sprites);
    PlayerPictures = CutPictureList(sprites, "sprites.dat", "PLAYER");
    TorchManPictures = CutPictureList(sprites, "sprites.dat", "TORCHMAN");
    for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
      MonsterPictures[k] = CutPictureList(sprites, "sprites.dat", MONSTER_KINDS[k].Name);
    }
  }

  TileSetFile = LoadChosenObjects("tileset.dat", ChooseObjectsOf("tileset.dat"));
  BITMAP* tileSet = BitmapOf(TileSetFile.get(), 0, "tileset.dat");
  // Refused here rather than at the first level, so the game never starts with it.
  if (tileSet->w < TILE_SET_SIZE || tileSet->h < TILE_SET_SIZE) {
    throw std::runtime_error("The tile set in tileset.dat is smaller than 512 x 512.");
  }
  TileSetBitmap = tileSet;

  GuiFile = LoadChosenObjects("gui.dat", ChooseObjectsOf("gui.dat"));
  PanelFull = BitmapOf(GuiFile.get(), 1, "gui.dat");
  PanelEmpty = BitmapOf(GuiFile.get(), 0, "gui.dat");
  // The torch-bearer's own pair may follow; when it isn't a pair of pictures cut like the
  // knight's, both heroes show the knight's.
  BITMAP* torchEmpty = PictureOrNone(GuiFile.get(), 2);
  BITMAP* torchFull = PictureOrNone(GuiFile.get(), 3);
  const bool ownPair =
      torchEmpty && torchFull && SameSize(torchEmpty, PanelEmpty) && SameSize(torchFull, PanelFull);
  TorchPanelEmpty = ownPair ? torchEmpty : PanelEmpty;
  TorchPanelFull = ownPair ? torchFull : PanelFull;

  SoundFile = LoadChosenObjects("sound.dat", ChooseObjectsOf("sound.dat"));
  // Every sample is checked, in file order, before any set is handed out.
  for (int i = 0; i < SAMPLE_COUNT; ++i) ObjectOf(SoundFile.get(), i, DAT_SAMPLE, "sound.dat");
  PlayerSounds = GetSampleSet(0);
  for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
    MonsterSounds[k] = GetSampleSet(SAMPLES_PER_SET * MONSTER_KINDS[k].SampleSet);
  }
  // The torch-bearer's own pain may follow the sets; a file without it (a player's own, made
  // before it) gives him the knight's.
  TorchManSounds = PlayerSounds;
  if (SAMPLE* pain = SampleOrNone(SoundFile.get(), TORCH_PAIN)) TorchManSounds.Pain = pain;
}

void UnloadData() {
  PlayerSounds = TorchManSounds = TSampleSet{};
  for (TSampleSet& sounds : MonsterSounds) sounds = TSampleSet{};
  TileSetBitmap = PanelEmpty = PanelFull = TorchPanelEmpty = TorchPanelFull = nullptr;
  SoundFile.reset();
  GuiFile.reset();
  TileSetFile.reset();
  PlayerPictures.reset();
  TorchManPictures.reset();
  for (auto& pictures : MonsterPictures) pictures.reset();
}
