/*
 * Turns a finished harvest and its counts into text: the output lines, the summary for standard
 * error, the base of failed links and the JSON summary. The functions only build text and leave
 * the writing to their callers. Entries of counts.failed are indexes from 0 into both
 * harvest.links() and the results, so the counts must belong to the harvest passed beside them.
 */
#include "batch/BatchReport.h"

#include <cstdio>

#include "platform/Cp1251.h"

namespace {

// The text becomes UTF-8 first and is escaped afterwards. That order works because every byte of a
// multi-byte UTF-8 character is 0x80 or more and can't be taken for a quote, a backslash or a
// control character.
std::string jsonText(const std::string& bytes) {
  std::string text = "\"";
  for (char c : platform::cp1251ToUtf8(bytes)) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the test for control
    // characters below.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

// The value goes in as it stands, so numbers and true or false stay bare, while a text has to pass
// through jsonText first.
std::string jsonField(const std::string& name, const std::string& value) { return "\"" + name + "\": " + value; }

std::string jsonCount(const std::string& name, size_t value) { return jsonField(name, std::to_string(value)); }

std::string failedLinkJson(const BatchHarvest& harvest, size_t link) {
  const LinkResult& result = harvest.result(link);
  return "    {" + jsonCount("line", link + 1) + ", " + jsonField("link", jsonText(harvest.links()[link])) + ", " +
         jsonField("npc", jsonText(result.npcId)) + ", " +
         jsonField("outcome", jsonText(std::string(outcomeName(result.outcome)))) + ", " +
         jsonField("status", std::to_string(result.status)) + ", " + jsonField("cause", jsonText(causeOf(result))) +
         "}";
}

}  // namespace

platform::LineBlock outputLines(const std::string& header, const platform::LineBlock& rows, BatchFormat format) {
  platform::LineBlock lines;
  // Leaving here also keeps rows.back() below from being asked of an empty block.
  if (format == BatchFormat::Sql && rows.empty()) return lines;
  lines.reserve(rows.size() + 1, header.size());
  lines.add(header);
  lines.append(rows);
  if (format == BatchFormat::Sql && rows.back().ends_with(",")) lines.replaceLastByte(';');
  return lines;
}

// pageCount stays 0, as BatchProgress::finish doesn't print it. pages counts the links fetched
// here, whereas during the scan it counts every page that ended, retries included.
BatchTally summaryTally(const HarvestCounts& counts) {
  BatchTally tally;
  tally.pages = counts.fetched;
  tally.rows = counts.rows;
  tally.pagesWithoutRows = counts.pagesWithoutRows;
  tally.pagesTooBigForMemory = counts.pagesTooBigForMemory;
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
    // The id may end up on a terminal, so it gets the same treatment as a page title.
    std::string npc = result.npcId.empty() ? "no NPC id" : "NPC " + printableTitle(result.npcId);
    lines.push_back("  line " + std::to_string(link + 1) + ", " + npc + ": " + causeOf(result));
  }
  return lines;
}

std::vector<std::string> failedBaseLines(const BatchHarvest& harvest, const HarvestCounts& counts) {
  std::vector<std::string> lines;
  // The link keeps the bytes the base held; unlike in the JSON summary, nothing is converted.
  for (size_t link : counts.failed) lines.push_back(harvest.links()[link] + "\r");
  return lines;
}

std::string summaryJson(const BatchHarvest& harvest, const HarvestCounts& counts, bool interrupted) {
  std::string json = "{\n  " + jsonCount("links", harvest.links().size()) + ",\n  " +
                     jsonCount("fetched", counts.fetched) + ",\n  " + jsonCount("rows", counts.rows) + ",\n  " +
                     jsonCount("pagesWithoutRows", counts.pagesWithoutRows) + ",\n  " +
                     jsonCount("pagesTooBigForMemory", counts.pagesTooBigForMemory) + ",\n  " +
                     jsonCount("rowsRefused", counts.refused) + ",\n  " + jsonCount("rowsLeftOut", counts.leftOut) +
                     ",\n  " + jsonField("interrupted", interrupted ? "true" : "false") + ",\n  \"failed\": [";
  // The separator goes before each entry and has no comma for the first, so none trails after the
  // last. An empty list closes as "[]" on one line.
  for (size_t i = 0; i < counts.failed.size(); ++i)
    json += (i ? ",\n" : "\n") + failedLinkJson(harvest, counts.failed[i]);
  return json + (counts.failed.empty() ? "]\n}" : "\n  ]\n}");
}
