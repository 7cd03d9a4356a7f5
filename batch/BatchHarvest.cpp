/*
 * Turns the report of a download into a LinkResult and keeps one such result per link, under the
 * link's index in the base. A try passes through resultOf and then record, which replaces the
 * link's earlier result but adds its refused and left-out rows to totals for the run. counts sums
 * up the stored results, and takeRows empties them, so counts has to be called first if its row
 * figures are to mean anything.
 */
#include "batch/BatchHarvest.h"

std::string_view outcomeName(LinkOutcome outcome) {
  switch (outcome) {
    case LinkOutcome::Rows:
      return "rows";
    case LinkOutcome::NoRows:
      return "no rows";
    case LinkOutcome::HttpError:
      return "http error";
    case LinkOutcome::Failed:
      return "failed";
    case LinkOutcome::Untried:
      break;
  }
  return "";
}

bool isFetched(LinkOutcome outcome) { return outcome == LinkOutcome::Rows || outcome == LinkOutcome::NoRows; }

LinkResult resultOf(const TPageReport& report, platform::LineBlock tuples) {
  LinkResult result;
  result.status = report.status;
  result.reason = report.reason;
  result.reasonText = report.reasonText;
  result.npcId = report.npcId;
  result.retryAfter = report.retryAfter;
  result.refused = report.refused;
  bool answered = report.reason.empty() && report.status != 0;
  // Status 404 without a reason is an HttpError and its rows are merely counted; status 200 with a
  // reason, such as a broken transfer, is Failed.
  bool success = answered && report.status >= 200 && report.status < 300;
  if (!answered)
    result.outcome = LinkOutcome::Failed;
  else if (!success)
    result.outcome = LinkOutcome::HttpError;
  else
    result.outcome = tuples.empty() ? LinkOutcome::NoRows : LinkOutcome::Rows;
  // The body of a page that is not 2xx went through the chain all the same;
  // its rows are no drop list of the NPC.
  if (success)
    result.tuples = std::move(tuples);
  else
    result.leftOut = tuples.size();
  if (result.outcome == LinkOutcome::Failed && result.reason.empty()) result.reason = "no answer";
  // A page the chain had no memory for is dropped whole: the link failed,
  // for a cause that trying again would not mend.
  result.tooBigForMemory = report.tooBigForMemory;
  // Overrides what was decided above, even for a 2xx status, so causeOf gives this reason alone.
  if (result.tooBigForMemory) {
    result.outcome = LinkOutcome::Failed;
    result.reason = "too big for memory";
    result.reasonText.clear();
    result.tuples.clear();
  }
  return result;
}

std::string causeOf(const LinkResult& result) {
  if (result.outcome == LinkOutcome::HttpError) return "HTTP " + std::to_string(result.status);
  if (result.reasonText.empty()) return result.reason;
  return result.reason + " (" + result.reasonText + ")";
}

// results_ is sized from links_, since the parameter has been moved from by then; this relies on
// links_ being declared first.
BatchHarvest::BatchHarvest(std::vector<std::string> links) : links_(std::move(links)), results_(links_.size()) {}

void BatchHarvest::record(size_t link, LinkResult result) {
  refused_ += result.refused;
  leftOut_ += result.leftOut;
  // Read before the old result is overwritten, so the count goes on: a second try stores 2.
  result.tries = results_.at(link).tries + 1;
  results_.at(link) = std::move(result);
}

// Unlike record, this leaves the run's totals and the result's own tries untouched.
void BatchHarvest::restore(size_t link, LinkResult result) { results_.at(link) = std::move(result); }

HarvestCounts BatchHarvest::counts() const {
  HarvestCounts counts;
  counts.refused = refused_;
  counts.leftOut = leftOut_;
  for (size_t link = 0; link < results_.size(); ++link) {
    const LinkResult& result = results_[link];
    // A link without a try is neither fetched nor failed.
    if (result.outcome == LinkOutcome::Untried) continue;
    if (result.tooBigForMemory) ++counts.pagesTooBigForMemory;
    if (!isFetched(result.outcome)) {
      counts.failed.push_back(link);
      continue;
    }
    ++counts.fetched;
    counts.rows += result.tuples.size();
    if (result.tuples.empty()) ++counts.pagesWithoutRows;
  }
  return counts;
}

platform::LineBlock BatchHarvest::takeRows() {
  platform::LineBlock rows;
  for (LinkResult& result : results_) {
    if (rows.empty())
      rows = std::move(result.tuples);
    else
      rows.append(result.tuples);
    // Also brings a block that was moved from back to a known empty state.
    result.tuples.clear();
  }
  return rows;
}
