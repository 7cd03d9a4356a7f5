#pragma once

// SIGINT, SIGTERM and SIGHUP (a terminal that went away) ask lootmine-scan
// to stop. The handler only notes the signal; the scan polls the note from a
// timer of its loop and stops there, so no work happens inside the handler.

// Installs the handler for the three and ignores SIGPIPE (a closed output is
// then reported as a write error). Answers false when the system refuses.
bool installStopSignals();

// The number of the first stop signal that came, 0 while none has.
int stopSignal();
