/*
 * Plans the rounds of a scan and takes in each page that ends. nextRound hands out links, pageDone
 * records their results in the harvest, and those results together with notBefore_ decide what the
 * following round holds. The tally runs across all rounds and feeds the progress lines.
 */
#include "batch/BatchRun.h"

#include "batch/BatchRetry.h"

BatchRun::BatchRun(BatchHarvest& harvest, BatchProgress& progress, int retries, BatchStore* store)
    : harvest_(harvest), progress_(progress), retries_(retries), store_(store) {}

BatchRound BatchRun::firstRound() const {
  BatchRound round;
  for (size_t link = 0; link < harvest_.links().size(); ++link)
    if (!isFetched(harvest_.result(link).outcome)) round.links.push_back(link);
  return round;
}

BatchRound BatchRun::retryRound() const {
  BatchRound round;
  Clock::time_point latestAllowed = Clock::now() + longestRetryAfter;
  for (size_t link = 0; link < harvest_.links().size(); ++link) {
    const LinkResult& result = harvest_.result(link);
    // With retries_ at 2, a link whose tries stand at 1 or 2 may go again and one at 3 may not. A
    // link with no tries was never begun, so it isn't a retry.
    if (isFetched(result.outcome) || result.tries == 0 || result.tries > retries_ || !isPassing(result)) continue;
    auto wait = notBefore_.find(link);
    if (wait != notBefore_.end() && wait->second > latestAllowed) continue;
    // A round has a single start, so waits of 10 and 60 seconds make all its links wait 60.
    if (wait != notBefore_.end()) round.notBefore = std::max(round.notBefore, wait->second);
    round.links.push_back(link);
  }
  return round;
}

std::optional<BatchRound> BatchRun::nextRound() {
  // With retries_ at 2 this lets through rounds 0, 1 and 2. A round without links ends the plan
  // sooner.
  if (rounds_ > retries_) return std::nullopt;
  BatchRound round = rounds_++ == 0 ? firstRound() : retryRound();
  if (round.links.empty()) return std::nullopt;
  tally_.pageCount += round.links.size();
  return round;
}

// Only 429 and 503 carry a Retry-After worth heeding.
void BatchRun::noteRetryAfter(size_t link) {
  const LinkResult& result = harvest_.result(link);
  // A wait from an earlier try must not outlive the newer answer.
  notBefore_.erase(link);
  if (result.outcome != LinkOutcome::HttpError || (result.status != 429 && result.status != 503)) return;
  std::optional<std::chrono::seconds> wait = retryAfterWait(result.retryAfter, std::chrono::system_clock::now());
  // The cap keeps a huge wait from overflowing the clock's time point; a year is still far beyond
  // longestRetryAfter, so such a link isn't retried. The steady clock keeps the wait right if the
  // system time is changed.
  if (wait) notBefore_[link] = Clock::now() + std::min<std::chrono::seconds>(*wait, std::chrono::hours(24 * 365));
}

std::string BatchRun::pageDone(size_t link, TPageReport report) {
  // Read before record puts the new result in place. With 100 rows in all, 5 of them from this
  // link, a new result of 8 makes 103 rather than 108.
  size_t rowsBefore = harvest_.result(link).tuples.size();
  harvest_.record(link, resultOf(report, std::move(report.tuples)));
  noteRetryAfter(link);
  ++tally_.pages;
  tally_.rows = tally_.rows - rowsBefore + harvest_.result(link).tuples.size();
  if (report.tooBigForMemory) {
    ++tally_.pagesTooBigForMemory;
    progress_.pageTooBigForMemory(tally_);
  } else {
    progress_.pageDone(tally_, report.title);
  }
  if (!store_) return {};
  // Kept before the next request can go out: this runs inside the page's
  // last event.
  std::string error = store_->commit(link, harvest_.links()[link], harvest_.result(link));
  return error.empty() ? error : "the database could not be written: " + error;
}
