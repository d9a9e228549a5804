// Signals through the operating system: catching, ignoring and holding them back.
#pragma once

#include <signal.h>

// True when `signo` is ignored (SIG_IGN) now. Called by NoteIgnoredSignals at start.
bool SignalIgnored(int signo);
// Ignores `signo` from now on. Called by InstallQuitHandlers and InstallLostDisplayHandler.
void IgnoreSignal(int signo);
// Runs `handler` on `signo` from now on; the calls under way when it arrives go on as if
// nothing had happened (SA_RESTART). Called by InstallQuitHandlers.
void CatchSignal(int signo, void (*handler)(int));

// Holds the signals [first, last) back from the calling thread while it lives, and from the threads it starts
// meanwhile for good; the thread's own mask comes back when it goes. Held by TQuitSignalsHeld.
class TSignalsHeld {
 public:
  TSignalsHeld(const int* first, const int* last);
  ~TSignalsHeld();
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t Previous;
};
