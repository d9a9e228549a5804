// Owning handles for Allegro resources, so every bitmap, sprite and datafile is freed exactly once.
#pragma once

#include <allegro.h>
#include <memory>

struct TBitmapDeleter {
  void operator()(BITMAP* bitmap) const { destroy_bitmap(bitmap); }
};
struct TRleSpriteDeleter {
  void operator()(RLE_SPRITE* sprite) const { destroy_rle_sprite(sprite); }
};
struct TDatafileDeleter {
  void operator()(DATAFILE* file) const { unload_datafile(file); }
};
struct TDatafileObjectDeleter {
  void operator()(DATAFILE* object) const { unload_datafile_object(object); }
};

using BitmapPtr = std::unique_ptr<BITMAP, TBitmapDeleter>;
using RleSpritePtr = std::unique_ptr<RLE_SPRITE, TRleSpriteDeleter>;
using DatafilePtr = std::unique_ptr<DATAFILE, TDatafileDeleter>;
using DatafileObjectPtr = std::unique_ptr<DATAFILE, TDatafileObjectDeleter>;
