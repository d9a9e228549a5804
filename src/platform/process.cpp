// The process and its X connection through the operating system and Xlib: what losing the
// display needs.
#include "platform/process.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<void (*)()> LostHandler{nullptr};

// Xlib ends the process itself should this return; the handler given never does.
int OnIoError(Display*) {
  if (void (*handler)() = LostHandler.load()) handler();
  return 0;
}

}  // namespace

void OnXConnectionLost(void (*handler)()) {
  LostHandler.store(handler);
  XSetIOErrorHandler(OnIoError);
}

void WriteErrorAndExit(const char* line, size_t size, int status) {
  const ssize_t written = write(STDERR_FILENO, line, size);
  static_cast<void>(written);  // nothing more can be done about a failed write
  _exit(status);
}

void WaitForTheEnd() {
  for (;;) pause();
}
