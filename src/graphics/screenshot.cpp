// The screenshot writer: the 640 x 480 picture last shown, as a PCX file, whatever the scale.
#include "graphics/screenshot.h"

#include <allegro.h>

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

void WritePicture(const std::string& name, BITMAP* picture) {
  std::vector<unsigned char> bytes;
  PACKFILE* memory = pack_fopen_vtable(&MEMORY_WRITER, &bytes);
  if (!memory) return;
  const int failed = save_pcx_pf(memory, picture, nullptr);
  pack_fclose(memory);
  if (failed || bytes.empty()) return;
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
