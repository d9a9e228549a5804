// Signals through the operating system: catching, ignoring and holding them back.
#include "platform/signals.h"

#include <pthread.h>

#include <cstring>

namespace {

void Install(int signo, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = handler;
  // Empty, so a running handler holds back only its own signal besides those the thread already
  // blocks.
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signo, &action, nullptr);
}

}  // namespace

bool SignalIgnored(int signo) {
  struct sigaction now;
  // With no new action given, sigaction only reports the current one; a failed call reads as not
  // ignored.
  return sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void IgnoreSignal(int signo) { Install(signo, SIG_IGN, 0); }

void CatchSignal(int signo, void (*handler)(int)) { Install(signo, handler, SA_RESTART); }

TSignalsHeld::TSignalsHeld(const int* first, const int* last) : Previous() {
  sigset_t held;
  sigemptyset(&held);
  for (const int* signo = first; signo != last; ++signo) sigaddset(&held, *signo);
  pthread_sigmask(SIG_BLOCK, &held, &Previous);
}

// Restores the whole saved mask rather than unblocking the held signals, so one blocked beforehand
// stays blocked. Must run on the constructing thread.
TSignalsHeld::~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &Previous, nullptr); }
