// Owning handles for Allegro resources, so every bitmap, sprite and datafile is freed exactly once.
#pragma once

#include <allegro.h>
#include <memory>

// Once allegro_exit has run, Allegro's own tables are gone and freeing through it would crash;
// a handle still alive then (a global at process exit) lets the process take the memory back.
inline bool AllegroAlive() { return system_driver != nullptr; }

struct TBitmapDeleter {
  void operator()(BITMAP* bitmap) const {
    if (AllegroAlive()) destroy_bitmap(bitmap);
  }
};
struct TRleSpriteDeleter {
  void operator()(RLE_SPRITE* sprite) const {
    if (AllegroAlive()) destroy_rle_sprite(sprite);
  }
};
struct TDatafileDeleter {
  void operator()(DATAFILE* file) const {
    if (AllegroAlive()) unload_datafile(file);
  }
};
struct TDatafileObjectDeleter {
  void operator()(DATAFILE* object) const {
    if (AllegroAlive()) unload_datafile_object(object);
  }
};

using BitmapPtr = std::unique_ptr<BITMAP, TBitmapDeleter>;
using RleSpritePtr = std::unique_ptr<RLE_SPRITE, TRleSpriteDeleter>;
using DatafilePtr = std::unique_ptr<DATAFILE, TDatafileDeleter>;
using DatafileObjectPtr = std::unique_ptr<DATAFILE, TDatafileObjectDeleter>;
