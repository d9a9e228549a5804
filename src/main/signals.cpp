// Ctrl+C and logout: the handlers note the signal and the game winds down by itself.
#include "main/signals.h"

#include <pthread.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};

// Written from the handler: a lock-free atomic is one of the few things it may touch.
std::atomic<int> NotedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");
std::atomic<bool> CloseClicked{false};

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

}  // namespace

void InstallQuitHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Calls under way (Allegro's, the X library's) go on as if nothing happened.
  action.sa_flags = SA_RESTART;
  for (const int signo : QUIT_SIGNALS) sigaction(signo, &action, nullptr);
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
