// The screenshot writer: the 640 x 480 picture last shown, as a PCX or PNG file, whatever the
// scale.
#include "graphics/screenshot.h"

#include <allegro.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/scale.h"
#include "main/lost_display.h"
#include "platform/files.h"

namespace {

// The picture is made in memory and written in one go. Allegro's own file writer, once a
// write fails (a full disk), tries again for every byte that follows and stalls the game
// for seconds; this way a failed write fails at once, and its remains are removed.
long AppendBytes(const void* data, long n, void* out) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(out);
  const auto* p = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), p, p + n);
  return n;
}
int AppendByte(int c, void* out) {
  static_cast<std::vector<unsigned char>*>(out)->push_back(static_cast<unsigned char>(c));
  return c;
}
int NoRead(void*) { return EOF; }
int NoUnread(int, void*) { return EOF; }
long NoReadBlock(void*, long, void*) { return 0; }
int NoSeek(void*, int) { return -1; }
int NoError(void*) { return 0; }
const PACKFILE_VTABLE MEMORY_WRITER = {NoError,     NoRead, NoUnread, NoReadBlock, AppendByte,
                                       AppendBytes, NoSeek, NoError,  NoError};

bool EncodePcx(BITMAP* picture, std::vector<unsigned char>& bytes) {
  PACKFILE* memory = pack_fopen_vtable(&MEMORY_WRITER, &bytes);
  if (!memory) return false;
  const int failed = save_pcx_pf(memory, picture, nullptr);
  pack_fclose(memory);
  return !failed;
}

void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + n);
}
void NoFlush(png_structp) {}

// 8 bits a channel, whatever the picture's depth, as the PCX writer gives them.
bool EncodePng(BITMAP* picture, std::vector<unsigned char>& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const int depth = bitmap_color_depth(picture);
  std::vector<png_byte> row(static_cast<size_t>(picture->w) * 3);
  // libpng reports a failure by jumping back here; nothing between owns a resource.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, AppendPng, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture->w),
               static_cast<png_uint_32>(picture->h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture->h; ++y) {
    for (int x = 0; x < picture->w; ++x) {
      const int c = getpixel(picture, x, y);
      row[3 * x] = static_cast<png_byte>(getr_depth(depth, c));
      row[3 * x + 1] = static_cast<png_byte>(getg_depth(depth, c));
      row[3 * x + 2] = static_cast<png_byte>(getb_depth(depth, c));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void WritePicture(const std::string& name, BITMAP* picture) {
  std::vector<unsigned char> bytes;
  const bool encoded =
      EndsWith(name, ".png") ? EncodePng(picture, bytes) : EncodePcx(picture, bytes);
  if (!encoded || bytes.empty()) return;
  // Written under a hidden name of this process's and renamed once whole, so that a picture
  // under its own name is never a part of one, however the program ends meanwhile.
  const std::string temporary = "." + name + "." + std::to_string(ProcessId()) + ".part";
  TUnfinishedFile unfinished(temporary);
  const TFileWrite wrote = WriteWholeFile(temporary, bytes);
  if (wrote == TFileWrite::NotOpened) return;
  if (wrote == TFileWrite::Failed || !RenameWithoutReplacing(temporary, name)) {
    RemoveFile(temporary.c_str());
  }
}

}  // namespace

void SaveScreenshot(const std::string& name) {
  BITMAP* shown = BackBuffer.get();
  if (!shown) return;
  // At 15 or 16 bits the screen shows fewer shades than the picture holds: the file gets the
  // screen's, through the same conversion the presentation makes at scale 1.
  const int depth = screen ? bitmap_color_depth(screen) : bitmap_color_depth(shown);
  if (depth == bitmap_color_depth(shown)) {
    WritePicture(name, shown);
    return;
  }
  BitmapPtr converted(create_bitmap_ex(depth, shown->w, shown->h));
  if (!converted) return;
  PresentScaled(converted.get(), shown, 1, false);
  WritePicture(name, converted.get());
}
