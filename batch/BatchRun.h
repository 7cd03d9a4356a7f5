#pragma once

// The plan of a scan: which links each round tries, and what is done with
// each page that ends.

#include <cstddef>
#include <optional>
#include <string>

#include "batch/BatchHarvest.h"
#include "batch/BatchProgress.h"
#include "batch/BatchSession.h"

class BatchRun final : public BatchPlan {
 public:
  BatchRun(BatchHarvest& harvest, BatchProgress& progress);

  std::optional<BatchRound> nextRound() override;
  std::string pageDone(size_t link, const TPageReport& report) override;

  // Pages that ended, and pages planned in the rounds so far.
  size_t pagesDone() const { return tally_.pages; }
  size_t pagesPlanned() const { return tally_.pageCount; }

 private:
  BatchHarvest& harvest_;
  BatchProgress& progress_;
  BatchTally tally_;
  int rounds_ = 0;
};
