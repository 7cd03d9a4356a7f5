#pragma once

// One run of the scheme without a window: the batch tool's engine. It builds
// the scheme on the headless window layer with the real clock, does what a
// user of the window would (loads a base through the open dialog, types
// the interval and the chance, presses "Запустить перебор", or puts an address
// into the address field), answers every message box at once, and runs the
// message loop until the work is done or a stop is asked for.
//
// The work comes in rounds, each a scan of some links of the base (or the
// one address), planned by whoever keeps the harvest: the first round, then
// the retries of links that failed.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchBase.h"
#include "batch/BatchOptions.h"
#include "scheme/SchemeObserver.h"

struct BatchRound {
  std::vector<size_t> links;                          // the links to try, in this order
  std::chrono::steady_clock::time_point notBefore{};  // no request of the round before this
};

// What the session asks of whoever keeps the harvest, on the loop's thread.
class BatchPlan {
 public:
  // The next round, once the one before has ended; none when the work is done.
  virtual std::optional<BatchRound> nextRound() = 0;
  // A try of link has ended (the page has gone through the chain). Answers
  // why the scan cannot go on, or the empty text.
  virtual std::string pageDone(size_t link, TPageReport report) = 0;

 protected:
  ~BatchPlan() = default;
};

enum class BatchEnd {
  Done,         // every round has ended and no download runs
  Interrupted,  // a stop was asked for
  Failed,       // the plan (or a round's base file) could not go on: see error
};

struct BatchSessionEnd {
  BatchEnd end = BatchEnd::Done;
  int signal = 0;      // for Interrupted: what stopRequested() answered
  std::string error;   // for Failed
  std::string header;  // the result list's first line
};

// Polled on the user-interface thread several times a second: 0 to go on,
// anything else (the number of a signal) to stop.
using StopRequest = std::function<int()>;

// Runs the rounds of plan: over the lines of base, or, without a base, the
// address options.url. Round files are written into scratch.
BatchSessionEnd runBatchSession(const BatchOptions& options, const BatchBase* base, BatchScratch& scratch,
                                BatchPlan& plan, const StopRequest& stopRequested);
