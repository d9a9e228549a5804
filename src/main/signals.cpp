// Ctrl+C, Ctrl+\, logout and kill: the handlers note the signal and the game winds down by itself.
#include "main/signals.h"

#include <pthread.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
// Left to Allegro's handler, which ends the program, unless ignored at start.
constexpr int FAULT_SIGNALS[] = {SIGILL, SIGABRT, SIGFPE, SIGSEGV};

// Written from the handler: a lock-free atomic is one of the few things it may touch.
std::atomic<int> NotedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");
std::atomic<bool> CloseClicked{false};

sigset_t IgnoredAtStart;
bool IgnoredNoted = false;

bool WasIgnored(int signo) { return IgnoredNoted && sigismember(&IgnoredAtStart, signo) == 1; }

void NoteSignal(int signo) {
  int none = 0;
  NotedSignal.compare_exchange_strong(none, signo);
}

sigset_t QuitSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signo : QUIT_SIGNALS) sigaddset(&set, signo);
  return set;
}

void Ignore(int signo) {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, nullptr);
}

}  // namespace

void NoteIgnoredSignals() {
  sigemptyset(&IgnoredAtStart);
  const auto note = [](int signo) {
    struct sigaction now;
    if (sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
      sigaddset(&IgnoredAtStart, signo);
    }
  };
  for (const int signo : QUIT_SIGNALS) note(signo);
  for (const int signo : FAULT_SIGNALS) note(signo);
  IgnoredNoted = true;
}

void InstallQuitHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Calls under way (Allegro's, the X library's) go on as if nothing happened.
  action.sa_flags = SA_RESTART;
  for (const int signo : QUIT_SIGNALS) {
    if (WasIgnored(signo)) {
      Ignore(signo);
    } else {
      sigaction(signo, &action, nullptr);
    }
  }
  for (const int signo : FAULT_SIGNALS) {
    if (WasIgnored(signo)) Ignore(signo);
  }
}

TQuitSignalsHeld::TQuitSignalsHeld() : Previous() {
  const sigset_t held = QuitSignalSet();
  pthread_sigmask(SIG_BLOCK, &held, &Previous);
}

TQuitSignalsHeld::~TQuitSignalsHeld() { pthread_sigmask(SIG_SETMASK, &Previous, nullptr); }

int QuitSignal() { return NotedSignal.load(); }

void NoteCloseButton() { CloseClicked = true; }

bool CloseButtonClicked() { return CloseClicked.load(); }

void ForgetQuitSignal() {
  NotedSignal.store(0);
  CloseClicked = false;
}
