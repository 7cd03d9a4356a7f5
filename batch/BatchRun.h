#pragma once

// The plan of a scan: which links each round tries, and what is done with
// each page that ends. The first round tries every link not yet fetched;
// each further round, up to the number of retries, the links that failed
// for a cause that may pass, no earlier than the latest Retry-After among
// them.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "batch/BatchHarvest.h"
#include "batch/BatchProgress.h"
#include "batch/BatchSession.h"
#include "batch/BatchStore.h"

class BatchRun final : public BatchPlan {
 public:
  // A server that asks for a longer wait than this is not waited for: its
  // link stays failed.
  static constexpr std::chrono::hours longestRetryAfter{1};

  // store: where each page is kept as it ends, if anywhere.
  BatchRun(BatchHarvest& harvest, BatchProgress& progress, int retries, BatchStore* store);

  std::optional<BatchRound> nextRound() override;
  std::string pageDone(size_t link, TPageReport report) override;

  // Pages that ended, and pages planned in the rounds so far.
  size_t pagesDone() const { return tally_.pages; }
  size_t pagesPlanned() const { return tally_.pageCount; }

 private:
  using Clock = std::chrono::steady_clock;

  void noteRetryAfter(size_t link);
  BatchRound firstRound() const;
  BatchRound retryRound() const;

  BatchHarvest& harvest_;
  BatchProgress& progress_;
  int retries_;
  BatchStore* store_;
  BatchTally tally_;
  int rounds_ = 0;
  // The links a server asked to wait for, and until when.
  std::map<size_t, Clock::time_point> notBefore_;
};
