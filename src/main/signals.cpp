// Ctrl+C, Ctrl+\, logout and kill: the handlers note the signal and the game winds down by itself.
#include "main/signals.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <vector>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
// Left to Allegro's handler, which ends the program, unless ignored at start.
constexpr int FAULT_SIGNALS[] = {SIGILL, SIGABRT, SIGFPE, SIGSEGV};

// Written from the handler: a lock-free atomic is one of the few things it may touch.
std::atomic<int> NotedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");
std::atomic<bool> CloseClicked{false};

std::vector<int> IgnoredAtStart;
bool IgnoredNoted = false;

bool WasIgnored(int signo) {
  return IgnoredNoted &&
         std::find(IgnoredAtStart.begin(), IgnoredAtStart.end(), signo) != IgnoredAtStart.end();
}

void NoteSignal(int signo) {
  int none = 0;
  NotedSignal.compare_exchange_strong(none, signo);
}

}  // namespace

void NoteIgnoredSignals() {
  IgnoredAtStart.clear();
  const auto note = [](int signo) {
    if (SignalIgnored(signo)) IgnoredAtStart.push_back(signo);
  };
  for (const int signo : QUIT_SIGNALS) note(signo);
  for (const int signo : FAULT_SIGNALS) note(signo);
  IgnoredNoted = true;
}

void InstallQuitHandlers() {
  for (const int signo : QUIT_SIGNALS) {
    if (WasIgnored(signo)) {
      IgnoreSignal(signo);
    } else {
      CatchSignal(signo, NoteSignal);
    }
  }
  for (const int signo : FAULT_SIGNALS) {
    if (WasIgnored(signo)) IgnoreSignal(signo);
  }
}

TQuitSignalsHeld::TQuitSignalsHeld() : Held(std::begin(QUIT_SIGNALS), std::end(QUIT_SIGNALS)) {}

TQuitSignalsHeld::~TQuitSignalsHeld() = default;

int QuitSignal() { return NotedSignal.load(); }

void NoteCloseButton() { CloseClicked = true; }

bool CloseButtonClicked() { return CloseClicked.load(); }

void ForgetQuitSignal() {
  NotedSignal.store(0);
  CloseClicked = false;
}
