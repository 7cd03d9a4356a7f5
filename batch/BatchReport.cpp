#include "batch/BatchReport.h"

std::vector<std::string> outputLines(const std::string& header, std::vector<std::string> rows, BatchFormat format) {
  if (format == BatchFormat::Sql && rows.empty()) return {};
  if (format == BatchFormat::Sql && rows.back().ends_with(",")) rows.back().back() = ';';
  rows.insert(rows.begin(), header);
  return rows;
}

BatchTally summaryTally(const HarvestCounts& counts) {
  BatchTally tally;
  tally.pages = counts.fetched;
  tally.rows = counts.rows;
  tally.pagesWithoutRows = counts.pagesWithoutRows;
  tally.rejectedRows = counts.refused;
  return tally;
}

std::vector<std::string> summaryDetails(const BatchHarvest& harvest, const HarvestCounts& counts) {
  std::vector<std::string> lines;
  if (counts.leftOut > 0)
    lines.push_back("lootmine-scan: " + std::to_string(counts.leftOut) +
                    " rows of pages that were not fetched were left out");
  if (counts.failed.empty()) return lines;
  lines.push_back("lootmine-scan: " + std::to_string(counts.failed.size()) + " links failed:");
  for (size_t link : counts.failed) {
    const LinkResult& result = harvest.result(link);
    std::string npc = result.npcId.empty() ? "no NPC id" : "NPC " + printableTitle(result.npcId);
    lines.push_back("  line " + std::to_string(link + 1) + ", " + npc + ": " + causeOf(result));
  }
  return lines;
}
