// Entry of the stats build: the game as usual, with the moment its title first shows and each
// game's counts noted for bench/measure_running.py in the file named by ZARVEDEL_STATS_FILE.
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "graphics/display.h"
#include "main/game.h"
#include "main/startup.h"

namespace {

void (*ShowFrame)() = nullptr;
bool TitleSeen = false;

// The title's first line, "Zarvedel", is the only thing ever drawn in these rows before it.
bool TitleRowsLit() {
  BITMAP* b = BackBuffer.get();
  if (!b || b->w < 360 || b->h < 24) return false;
  for (int y = 16; y < 24; ++y) {
    for (int x = 280; x < 360; ++x) {
      if (getpixel(b, x, y) != 0) return true;
    }
  }
  return false;
}

// Steady-clock nanoseconds, the clock Python's time.monotonic_ns() reads too.
void NoteTitle() {
  const char* path = std::getenv("ZARVEDEL_STATS_FILE");
  FILE* out = path ? std::fopen(path, "a") : nullptr;
  if (!out) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::fprintf(
      out, "title monotonic_ns %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fclose(out);
}

// Appended when each game ends.
void NoteGame(long steps, long frames, long long milliseconds) {
  const char* path = std::getenv("ZARVEDEL_STATS_FILE");
  FILE* out = path ? std::fopen(path, "a") : nullptr;
  if (!out) return;
  std::fprintf(out, "game steps %ld frames %ld ms %lld\n", steps, frames, milliseconds);
  std::fclose(out);
}

void WatchedFrame() {
  if (!TitleSeen && TitleRowsLit()) {
    TitleSeen = true;
    NoteTitle();
  }
  ShowFrame();
}

}  // namespace

int main(int argc, char** argv) {
  ShowFrame = PresentFrame;
  PresentFrame = WatchedFrame;
  NoteGameCounts = NoteGame;
  return RunProgram(argc, argv);
}
END_OF_MAIN()
