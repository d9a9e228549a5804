// Losing the X display: the program ends at once with one line, whichever thread notices.
#include "main/lost_display.h"

#include <atomic>
#include <cstring>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace {

// Written by the main thread, read by whichever thread loses the display.
char UnfinishedName[512];
std::atomic<bool> Unfinished{false};
std::atomic<bool> Ending{false};

}  // namespace

void InstallLostDisplayHandler() {
  OnXConnectionLost(EndForLostDisplay);
  // A write to a server that has gone raises SIGPIPE, which would end the process before Xlib
  // sees the write fail and calls the handler: ignored, the write fails and the handler runs.
  IgnoreSignal(SIGPIPE);
}

void EndForLostDisplay() {
  // Both of Allegro's threads may find the connection gone at once: one writes the line and
  // ends the process, the other waits for that.
  if (Ending.exchange(true)) WaitForTheEnd();
  if (Unfinished.load(std::memory_order_acquire)) RemoveFile(UnfinishedName);
  char line[sizeof(LOST_DISPLAY_MESSAGE) + 1];
  std::memcpy(line, LOST_DISPLAY_MESSAGE, sizeof(LOST_DISPLAY_MESSAGE) - 1);
  line[sizeof(LOST_DISPLAY_MESSAGE) - 1] = '\n';
  WriteErrorAndExit(line, sizeof(LOST_DISPLAY_MESSAGE), 1);
}

TUnfinishedFile::TUnfinishedFile(const std::string& name) {
  if (name.size() >= sizeof(UnfinishedName)) return;
  std::memcpy(UnfinishedName, name.c_str(), name.size() + 1);
  Unfinished.store(true, std::memory_order_release);
}

TUnfinishedFile::~TUnfinishedFile() { Unfinished.store(false, std::memory_order_release); }
