// Objects for the tests' data files, made with Allegro and stored by the generator's writer.
#include "data_objects.h"

#include <allegro.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "data/data.h"
#include "graphics/allegro_ptr.h"

namespace {

// The picture and sample builders fill a temporary Allegro object, pass it to BitmapObject or
// SampleObject for the writer's form, and let a smart pointer destroy it on return. SmallTileSet
// lays out its stored bytes by hand instead, and LoadDataError turns a loader's exception into
// text.
struct TSampleDeleter {
  void operator()(SAMPLE* s) const { destroy_sample(s); }
};

}  // namespace

TDatafileObject DetailedPicture(const std::string& name, int w, int h, TPicturePattern pattern) {
  BitmapPtr b(create_bitmap_ex(32, w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The mask wraps each channel: with XStep 7, column 37 gives 259, stored as 3.
      putpixel(b.get(), x, y,
               makecol32((x * pattern.XStep) & 255, (y * pattern.YStep) & 255, (x ^ y) & 255));
    }
  }
  return BitmapObject(name, b.get());
}

TDatafileObject WavySound(const std::string& name, int bits, bool stereo, int freq, int length,
                          TSampleWave wave) {
  std::unique_ptr<SAMPLE, TSampleDeleter> s(create_sample(bits, stereo, freq, length));
  // A stereo frame holds two values, left and right in turn, so the wave runs on across both
  // channels.
  const int values = length * (stereo ? 2 : 1);
  for (int i = 0; i < values; ++i) {
    if (bits == 8) {
      static_cast<uint8_t*>(s->data)[i] =
          static_cast<uint8_t>(128 + (i % wave.Period8) - wave.Period8 / 2);
    } else {
      // With the default wave this climbs from 32768 to 32768 + 399 * 37 = 47531, inside 16 bits.
      static_cast<uint16_t*>(s->data)[i] =
          static_cast<uint16_t>(32768 + (i % wave.Period16) * wave.Step16);
    }
  }
  return SampleObject(name, s.get());
}

TDatafileObject SmallTileSet() {
  TDatafileObject tiles;
  tiles.Type = DAT_BITMAP;
  tiles.Name = "TILESET";
  // Big-endian pairs: depth 8, width 512, height 512.
  tiles.Data = {0, 8, 2, 0, 2, 0};
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) tiles.Data.push_back(static_cast<uint8_t>((x / 8) ^ (y / 8)));
  return tiles;
}

std::string LoadDataError() {
  try {
    LoadData();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}
