// Losing the X display: the program ends at once with one line, whichever thread notices.
#pragma once

#include <string>

// The one line written to standard error when the display goes away.
constexpr char LOST_DISPLAY_MESSAGE[] = "Lost the connection to the display.";

// Xlib's own handler calls exit() on whichever thread noticed, most often Allegro's input
// thread, and the static destructors then free the back buffer and the data under the main
// thread's feet. The game's handler writes LOST_DISPLAY_MESSAGE, removes the file being
// written, if any, and ends the process with status 1 without running any destructor.

// Puts in the game's X I/O error handler, and ignores SIGPIPE so that a write to a vanished
// server reaches it. Called by Initialize before Allegro opens the display; the handler is the
// process's, for every connection.
void InstallLostDisplayHandler();

// What the handler does: never returns. Apart for the tests.
[[noreturn]] void EndForLostDisplay();

// A file being written under a temporary name, removed by EndForLostDisplay should the
// program end before it is done. One at a time; the screenshot writer holds one while it
// writes. A name too long to note is simply not removed.
class TUnfinishedFile {
 public:
  explicit TUnfinishedFile(const std::string& name);
  ~TUnfinishedFile();
  TUnfinishedFile(const TUnfinishedFile&) = delete;
  TUnfinishedFile& operator=(const TUnfinishedFile&) = delete;
};
