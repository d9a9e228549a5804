// Losing the X display: the program ends at once with one line, whichever thread notices.
#include "main/lost_display.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// Written by the main thread, read by whichever thread loses the display.
char UnfinishedName[512];
std::atomic<bool> Unfinished{false};
std::atomic<bool> Ending{false};

int OnLostDisplay(Display*) { EndForLostDisplay(); }

}  // namespace

void InstallLostDisplayHandler() {
  XSetIOErrorHandler(OnLostDisplay);
  // A write to a server that has gone raises SIGPIPE, which would end the process before Xlib
  // sees the write fail and calls the handler: ignored, the write fails and the handler runs.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void EndForLostDisplay() {
  // Both of Allegro's threads may find the connection gone at once: one writes the line and
  // ends the process, the other waits for that.
  if (Ending.exchange(true)) {
    for (;;) pause();
  }
  if (Unfinished.load(std::memory_order_acquire)) unlink(UnfinishedName);
  char line[sizeof(LOST_DISPLAY_MESSAGE) + 1];
  std::memcpy(line, LOST_DISPLAY_MESSAGE, sizeof(LOST_DISPLAY_MESSAGE) - 1);
  line[sizeof(LOST_DISPLAY_MESSAGE) - 1] = '\n';
  const ssize_t written = write(STDERR_FILENO, line, sizeof(LOST_DISPLAY_MESSAGE));
  static_cast<void>(written);  // nothing more can be done about a failed write
  _exit(1);
}

TUnfinishedFile::TUnfinishedFile(const std::string& name) {
  if (name.size() >= sizeof(UnfinishedName)) return;
  std::memcpy(UnfinishedName, name.c_str(), name.size() + 1);
  Unfinished.store(true, std::memory_order_release);
}

TUnfinishedFile::~TUnfinishedFile() { Unfinished.store(false, std::memory_order_release); }
