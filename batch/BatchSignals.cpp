#include "batch/BatchSignals.h"

#include <signal.h>

namespace {

// The one thing the handler touches.
volatile sig_atomic_t noted = 0;

void noteSignal(int signal) {
  if (noted == 0) noted = signal;
}

bool handle(int signal) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  action.sa_flags = SA_RESTART;
  return sigemptyset(&action.sa_mask) == 0 && sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool installStopSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  return handle(SIGINT) && handle(SIGTERM) && handle(SIGHUP) && sigemptyset(&ignore.sa_mask) == 0 &&
         sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

int stopSignal() { return noted; }
