/*
 * The handler records stop signals in three static notes, which the functions below read from
 * ordinary code. A wait compares the running count with the one it saved at its start.
 */
#include "batch/BatchSignals.h"

#include <signal.h>

namespace {

// What the handler touches.
volatile sig_atomic_t first = 0;
volatile sig_atomic_t latest = 0;
volatile sig_atomic_t count = 0;

void noteSignal(int signal) {
  // SIGINT followed by SIGTERM leaves first at SIGINT and latest at SIGTERM.
  if (first == 0) first = signal;
  latest = signal;
  count = count + 1;
}

bool handle(int signal) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  action.sa_flags = 0;  // no SA_RESTART: a blocked call returns with EINTR
  return sigemptyset(&action.sa_mask) == 0 && sigaction(signal, &action, nullptr) == 0;
}

bool ignore(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  return sigemptyset(&action.sa_mask) == 0 && sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool installStopSignals() {
  return handle(SIGINT) && handle(SIGTERM) && handle(SIGHUP) && ignore(SIGPIPE) && ignore(SIGXFSZ);
}

int stopSignal() { return first; }

int latestStopSignal() { return latest; }

StopSince::StopSince() : before_(count) {}

// Counts are compared, not signal numbers, so a repeat of the same signal is noticed.
bool StopSince::stopped() const { return count != before_; }
