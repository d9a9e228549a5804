// Data files: loading, picture lists and sample sets.
#include "data/data.h"

#include "actors/actor.h"

std::unique_ptr<TCharacterPictureList> PlayerPictures;
std::unique_ptr<TCharacterPictureList> TorchManPictures;
std::unique_ptr<TCharacterPictureList> SkeletonPictures;
std::unique_ptr<TCharacterPictureList> ZombiePictures;

DatafilePtr TileSetFile;
DatafilePtr GuiFile;
DatafilePtr SoundFile;

BITMAP* TileSetBitmap = nullptr;
BITMAP* PanelEmpty = nullptr;
BITMAP* PanelFull = nullptr;
TSampleSet PlayerSounds;
TSampleSet SkeletonSounds;
TSampleSet ZombieSounds;

// The loaders (LoadData, UnloadData, LoadPictureList, LoadDatafile, GetSampleSet) follow.
