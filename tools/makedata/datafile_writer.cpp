// Writes Allegro datafiles with the packfile routines.
#include "makedata/datafile_writer.h"

#include <stdexcept>

namespace {

// Words are 16-bit two's complement; negative values (a depth of -32, stereo bits) are meant.
void PutWord(std::vector<uint8_t>& out, int32_t value) {
  // Going through unsigned gives negatives their two's complement bits: -32 becomes 0xFFE0 and is
  // pushed as FF, E0, high byte first.
  const uint32_t bits = static_cast<uint32_t>(value) & 0xFFFFu;
  out.push_back(static_cast<uint8_t>(bits >> 8));
  out.push_back(static_cast<uint8_t>(bits & 0xFFu));
}

void PutLong(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  // The upper half goes first, so 0x00012345 is stored as 00 01 23 45, the same order as
  // pack_mputl.
  PutWord(out, static_cast<int32_t>(bits >> 16));
  PutWord(out, static_cast<int32_t>(bits & 0xFFFFu));
}

}  // namespace

TDatafileObject BitmapObject(const std::string& name, BITMAP* bitmap, int storedDepth) {
  if (storedDepth != 32 && storedDepth != -32 && storedDepth != 24) {
    throw std::runtime_error("Only 24- and 32-bit bitmaps can be stored.");
  }
  TDatafileObject object;
  object.Type = DAT_BITMAP;
  object.Name = name;
  // Both 32 and 24 take three bytes a pixel and differ only in the depth word; -32 adds a fourth
  // for alpha.
  const int bytes = storedDepth == -32 ? 4 : 3;
  // Six bytes are the three header words, so a 2 x 2 bitmap at depth 32 takes 6 + 12 = 18.
  object.Data.reserve(6 + static_cast<size_t>(bitmap->w) * bitmap->h * bytes);
  PutWord(object.Data, storedDepth);
  PutWord(object.Data, bitmap->w);
  PutWord(object.Data, bitmap->h);
  // Pixels are decoded by the bitmap's own depth, which need not match storedDepth.
  const int depth = bitmap_color_depth(bitmap);
  for (int y = 0; y < bitmap->h; ++y) {
    for (int x = 0; x < bitmap->w; ++x) {
      const int c = getpixel(bitmap, x, y);
      object.Data.push_back(static_cast<uint8_t>(getr_depth(depth, c)));
      object.Data.push_back(static_cast<uint8_t>(getg_depth(depth, c)));
      object.Data.push_back(static_cast<uint8_t>(getb_depth(depth, c)));
      if (bytes == 4) object.Data.push_back(static_cast<uint8_t>(geta_depth(depth, c)));
    }
  }
  return object;
}

TDatafileObject SampleObject(const std::string& name, const SAMPLE* sample) {
  TDatafileObject object;
  object.Type = DAT_SAMPLE;
  object.Name = name;
  const int channels = sample->stereo ? 2 : 1;
  // The sign carries the channel count: 16-bit stereo is written as -16, mono as 16.
  PutWord(object.Data, sample->stereo ? -sample->bits : sample->bits);
  PutWord(object.Data, sample->freq);
  PutLong(object.Data, static_cast<int32_t>(sample->len));
  // The stored length counts moments in time, so stereo has twice as many values: len 1000 gives
  // 2000.
  const size_t values = static_cast<size_t>(sample->len) * channels;
  if (sample->bits == 8) {
    const auto* data = static_cast<const uint8_t*>(sample->data);
    object.Data.insert(object.Data.end(), data, data + values);
  } else {
    // Sixteen-bit sample values are stored low byte first.
    const auto* data = static_cast<const uint16_t*>(sample->data);
    for (size_t i = 0; i < values; ++i) {
      object.Data.push_back(static_cast<uint8_t>(data[i] & 0xFF));
      object.Data.push_back(static_cast<uint8_t>(data[i] >> 8));
    }
  }
  return object;
}

void WriteDatafile(const std::string& path, const std::vector<TDatafileObject>& objects,
                   bool compressObjects, bool compressFile) {
  PACKFILE* file = pack_fopen(path.c_str(), compressFile ? F_WRITE_PACKED : F_WRITE_NOPACK);
  if (!file) throw std::runtime_error("Can't write " + path);
  pack_mputl(DAT_MAGIC, file);
  pack_mputl(static_cast<int32_t>(objects.size()), file);
  for (const TDatafileObject& object : objects) {
    // A property goes before the type of the object it describes, and its length leaves out the
    // terminating zero.
    if (!object.Name.empty()) {
      pack_mputl(DAT_PROPERTY, file);
      pack_mputl(DAT_NAME, file);
      pack_mputl(static_cast<int32_t>(object.Name.size()), file);
      pack_fwrite(object.Name.data(), static_cast<long>(object.Name.size()), file);
    }
    pack_mputl(static_cast<int32_t>(object.Type), file);
    // An open chunk takes the place of its parent, so nothing may go to file until
    // pack_fclose_chunk hands it back.
    PACKFILE* chunk = pack_fopen_chunk(file, compressObjects ? 1 : 0);
    if (!chunk) {
      pack_fclose(file);
      throw std::runtime_error("Can't write " + path);
    }
    pack_fwrite(object.Data.data(), static_cast<long>(object.Data.size()), chunk);
    file = pack_fclose_chunk(chunk);
  }
  // The error flag is read first because pack_fclose frees the file. Closing can fail too, while
  // flushing, and stands first in the test so that it runs even after a failed write.
  const bool failed = pack_ferror(file) != 0;
  if (pack_fclose(file) != 0 || failed) throw std::runtime_error("Can't write " + path);
}
