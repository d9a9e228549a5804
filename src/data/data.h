// Data files: the sprite sheets cut into picture lists, the tile set, the panels and the sounds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/datafile_check.h"
#include "data/monster_kinds.h"
#include "graphics/allegro_ptr.h"

class TCharacterPictureList;

// The four sounds of one character type. Owns nothing: copied into every character, the
// samples belong to SoundFile.
struct TSampleSet {
  SAMPLE* Alert = nullptr;
  SAMPLE* Swing = nullptr;
  SAMPLE* Parry = nullptr;
  SAMPLE* Pain = nullptr;
};

extern std::unique_ptr<TCharacterPictureList> PlayerPictures;
extern std::unique_ptr<TCharacterPictureList> TorchManPictures;
// By row of MONSTER_KINDS.
extern std::unique_ptr<TCharacterPictureList> MonsterPictures[MONSTER_KIND_COUNT];

extern DatafilePtr TileSetFile;
extern DatafilePtr GuiFile;
extern DatafilePtr SoundFile;

// Prefix put before every data file name; always "./", set by LoadConfig.
extern std::string DataPath;

// Borrowed from the files above.
extern BITMAP* TileSetBitmap;
extern BITMAP* PanelEmpty;  // gui.dat object 0: the knight's, or both heroes'
extern BITMAP* PanelFull;   // object 1
// The torch-bearer's pair: objects 2 and 3 when they are pictures sized as 0 and 1, else the
// knight's.
extern BITMAP* TorchPanelEmpty;
extern BITMAP* TorchPanelFull;
extern TSampleSet PlayerSounds;
extern TSampleSet MonsterSounds[MONSTER_KIND_COUNT];
// The heroes' set with the torch-bearer's own pain: the sound.dat object after every sample set
// (12) when it is a sample, else the knight's.
extern TSampleSet TorchManSounds;

// Where the loader takes a data file's bytes from: the files at DataPath, unless a test hands
// them over from memory (false: no such file). Set by the damaged-file tests only.
using TDataFileBytes =
    std::function<bool(const std::string& fileName, std::vector<unsigned char>& bytes)>;
extern TDataFileBytes DataFileBytes;

// Called once by start-up, after the display mode is set. Throws on the first failure,
// with a message naming the file.
void LoadData();
// Called once by shutdown.
void UnloadData();

// Reads DataPath + file, checked, and cuts its first sheet named objectName into a new picture
// list; the file's other objects are passed over. LoadData does the same for its four sheets
// from one reading of sprites.dat. Throws "Can't read file <file>." when the file's header is
// damaged, or when the damage spares the sheet, and the missing-sheet message when the sheet
// isn't there or isn't whole.
std::unique_ptr<TCharacterPictureList> LoadPictureList(const std::string& fileName,
                                                       const std::string& objectName);
// Loads a whole datafile from DataPath + file, checked whole before any object is made. Fonts,
// MIDI tunes and RLE and compiled sprites keep their type and name with no data, never read.
// Called by the tests, which compare it with load_datafile.
DatafilePtr LoadDatafile(const std::string& fileName);
// Which objects of the data file `fileName` LoadData reads, the others being passed over: the
// first of each sheet's name in sprites.dat, the first 1 and 4 objects of the others, and of
// sound.dat every sample set (the heroes' and each monster kind's) and the object after them. A new
// chooser for every file checked. Called by LoadData and the fuzz target.
TObjectChooser ChooseObjectsOf(const std::string& fileName);
// The sample set of SoundFile objects base..base+3 (stored Swing, Parry, Alert, Pain).
TSampleSet GetSampleSet(int base);
