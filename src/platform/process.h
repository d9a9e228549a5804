// The process and its X connection through the operating system and Xlib: what losing the
// display needs.
#pragma once

#include <cstddef>

// Makes `handler` what runs when the X connection is lost, on whichever thread notices; it must
// end the process. Called by InstallLostDisplayHandler.
void OnXConnectionLost(void (*handler)());
// Writes `size` bytes of `line` to standard error and ends the process with `status` at once,
// running no destructor and no exit handler. Safe in a signal or I/O error handler.
[[noreturn]] void WriteErrorAndExit(const char* line, size_t size, int status);
// Waits for good: for the thread that ends the process meanwhile. Safe in a handler.
[[noreturn]] void WaitForTheEnd();
