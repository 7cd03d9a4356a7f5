#include "batch/BatchRun.h"

BatchRun::BatchRun(BatchHarvest& harvest, BatchProgress& progress) : harvest_(harvest), progress_(progress) {}

std::optional<BatchRound> BatchRun::nextRound() {
  if (rounds_++ > 0) return std::nullopt;
  BatchRound round;
  for (size_t link = 0; link < harvest_.links().size(); ++link)
    if (!isFetched(harvest_.result(link).outcome)) round.links.push_back(link);
  if (round.links.empty()) return std::nullopt;
  tally_.pageCount += round.links.size();
  return round;
}

std::string BatchRun::pageDone(size_t link, const TPageReport& report) {
  size_t rowsBefore = harvest_.result(link).tuples.size();
  harvest_.record(link, resultOf(report));
  ++tally_.pages;
  tally_.rows = tally_.rows - rowsBefore + harvest_.result(link).tuples.size();
  progress_.pageDone(tally_, report.title);
  return {};
}
