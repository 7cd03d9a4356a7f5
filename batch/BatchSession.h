#pragma once

// One run of the scheme without a window: the batch tool's engine. It builds
// the scheme on the headless window layer with the real clock, does what a
// user of the window would (loads the base through the open dialog, types
// the interval and the chance, presses "Запустить перебор", or puts an address
// into the address field), answers every message box at once, and runs the
// message loop until the work is done or a stop is asked for.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchProgress.h"

enum class BatchEnd {
  Done,         // the end notice came (or the one page arrived) and no download runs
  Interrupted,  // a stop was asked for; the lines are what the list held then
  NoLinks,      // the base file gave no link: the scan would never end
};

struct BatchOutcome {
  BatchEnd end = BatchEnd::Done;
  int signal = 0;                  // for Interrupted: what stopRequested() answered
  std::vector<std::string> lines;  // the result list, header first
  BatchTally tally;
};

// Polled on the user-interface thread several times a second: 0 to go on,
// anything else (the number of a signal) to stop.
using StopRequest = std::function<int()>;

// Runs the scan the options ask for. The options name an existing base file
// or an address; progress goes to progress.
BatchOutcome runBatchSession(const BatchOptions& options, BatchProgress& progress, const StopRequest& stopRequested);
