// Ctrl+C, Ctrl+\, logout, kill and the close button: SIGINT, SIGQUIT, SIGHUP, SIGTERM and
// WM_DELETE_WINDOW end the program through its usual shutdown, unless a signal was ignored at
// start.
#pragma once

#include "platform/signals.h"

// Allegro's own handlers (for SIGINT, SIGQUIT and SIGTERM, and the faults SIGILL, SIGABRT,
// SIGFPE, SIGSEGV) shut Allegro down from inside the signal, which aborts with a core dump
// when the signal lands in the middle of an X call; and they then raise the signal again under
// the handler the program was started with, so that an ignored one returns into a game whose
// display is gone. The game's handlers only note the signal; every wait of the game polls it
// and unwinds, and the program then exits with 128 + the signal's number, as a shell reports a
// program ended by it.
//
// A signal ignored at start stays ignored, as whoever started the program asked: a background
// job of a non-interactive shell ignores SIGINT and SIGQUIT, nohup ignores SIGHUP.

// Reads which of those signals the program was started with ignored. Called by Initialize
// first, before anything changes a handler; until then none counts as ignored.
void NoteIgnoredSignals();

// Puts in the game's handlers for the quit signals, and SIG_IGN again for every signal above
// that was ignored at start. Called by Initialize before Allegro is installed (Allegro keeps
// them as the ones to restore when it shuts down), and again right after, over the ones
// Allegro puts in.
void InstallQuitHandlers();

// Holds the quit signals back from the calling thread while it lives; the threads started
// meanwhile keep them held back for good, so the signals come to the main thread. A signal
// held back arrives when the object goes. Initialize wraps Allegro's installation in one.
class TQuitSignalsHeld {
 public:
  TQuitSignalsHeld();
  ~TQuitSignalsHeld();
  TQuitSignalsHeld(const TQuitSignalsHeld&) = delete;
  TQuitSignalsHeld& operator=(const TQuitSignalsHeld&) = delete;

 private:
  TSignalsHeld Held;
};

// The first quit signal that arrived, or 0. Polled by the game loop, the fades, the title and
// error screens and the main sequence; RunProgram turns it into the exit status.
int QuitSignal();
// Called by Allegro, on its own thread, when the window's close button is clicked: the program
// ends as after Esc on the title screen, with its usual exit status.
void NoteCloseButton();
// True once the close button was clicked.
bool CloseButtonClicked();
// A signal or the close button: every wait of the game polls this and unwinds.
inline bool QuitRequested() { return QuitSignal() != 0 || CloseButtonClicked(); }

// Forgets a signal or click noted. For tests only: the program itself never takes one back.
void ForgetQuitSignal();
