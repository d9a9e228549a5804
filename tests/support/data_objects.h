// Objects for data files written by the tests and the fuzz target: pictures, samples, a tile set.
// No GoogleTest in here: the fuzz tree builds it too.
#pragma once

#include <string>

#include "makedata/datafile_writer.h"

// How a picture's pixels vary: red climbs by XStep a column, green by YStep a row.
struct TPicturePattern {
  int XStep = 7;
  int YStep = 5;
};

// How a sample's values rise and fall: 8-bit ones swing about the middle over Period8 values,
// 16-bit ones climb by Step16 for Period16 values and start again.
struct TSampleWave {
  int Period8 = 40;
  int Period16 = 400;
  int Step16 = 37;
};

// A 32-bit picture with detail in it, so that packing leaves both literals and matches, and
// damage to the packed stream lands on real codes. Called by the data-file tests and the fuzz
// target's small files; Allegro must be installed.
TDatafileObject DetailedPicture(const std::string& name, int w, int h,
                                TPicturePattern pattern = {});

// A sample of the given depth, channels, rate and length (in frames). Called by the same.
TDatafileObject WavySound(const std::string& name, int bits, bool stereo, int freq, int length,
                          TSampleWave wave = {});

// The tile set stored with 8-bit pixels: a quarter of the bytes of the real one, and another
// header form. Called by the damaged-file tests and the fuzz target's small files.
TDatafileObject SmallTileSet();

// The message LoadData throws, or "" when the data loads (and stays loaded). Called by the
// data-file tests.
std::string LoadDataError();
