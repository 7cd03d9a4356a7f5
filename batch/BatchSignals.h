#pragma once

// SIGINT, SIGTERM and SIGHUP (a terminal that went away) ask lootmine-scan
// to stop. The handler only notes the signal; the scan polls the note from a
// timer of its loop and stops there, so no work happens inside the handler.
// The handler does not restart an interrupted system call: a wait of the
// tool (on an output nobody reads, a FIFO without a reader) returns, and
// ends when a stop signal has come since it began.

// Installs the handler for the three and ignores SIGPIPE and SIGXFSZ (a
// closed output and a file past its size limit are then reported as write
// errors). Answers false when the system refuses.
bool installStopSignals();

// The number of the first stop signal that came, 0 while none has.
int stopSignal();
// The number of the latest stop signal, 0 while none has come.
int latestStopSignal();

// A wait that a stop signal ends: it notes how many had come when it began.
class StopSince {
 public:
  StopSince();
  // Whether a stop signal has come since.
  bool stopped() const;

 private:
  int before_;
};
