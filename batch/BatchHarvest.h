#pragma once

// What became of each link of a scan: the outcome of its last try, the rows
// it gave, and the counts the summary tells.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/SchemeObserver.h"

enum class LinkOutcome {
  Untried,
  Rows,       // a 2xx page that gave rows
  NoRows,     // a 2xx page without a drop table, or whose rows were all refused
  HttpError,  // an answer that is not 2xx
  Failed,     // no whole answer came: the reason tells why
};

// "rows", "no rows", "http error", "failed"; the empty text for Untried.
std::string_view outcomeName(LinkOutcome outcome);

struct LinkResult {
  LinkOutcome outcome = LinkOutcome::Untried;
  int32_t status = 0;            // the HTTP status; 0 when no answer came
  std::string reason;            // why it failed ("cannot connect"); empty otherwise
  std::string reasonText;        // the Internet layer's message for it
  std::string npcId;             // the NPC id its rows are written with
  std::string retryAfter;        // the answer's Retry-After field, as it came
  platform::LineBlock tuples;    // the rows kept: only a 2xx page's
  size_t refused = 0;            // rows the row check held back
  size_t leftOut = 0;            // rows of a page that is not 2xx, not kept
  int tries = 0;                 // requests made for the link in this run
  bool tooBigForMemory = false;  // the page was dropped whole: no memory for it
};

// Only a 2xx page counts as fetched.
bool isFetched(LinkOutcome outcome);

// The outcome of one download as the scheme told it; the page's tuples are
// handed over apart from the report, so that they are not copied.
LinkResult resultOf(const TPageReport& report, platform::LineBlock tuples);

// The cause of a link that was not fetched, for people: "HTTP 404", or
// "cannot connect (<message>)".
std::string causeOf(const LinkResult& result);

struct HarvestCounts {
  size_t fetched = 0;  // links whose last try gave a 2xx page
  size_t rows = 0;     // rows kept
  size_t pagesWithoutRows = 0;
  size_t pagesTooBigForMemory = 0;  // fetched, but dropped whole for want of memory
  size_t refused = 0;               // rows held back by the row check, on every page of this run
  size_t leftOut = 0;               // rows of pages that were not 2xx, on every page of this run
  std::vector<size_t> failed;       // links tried and not fetched, in base order
};

class BatchHarvest {
 public:
  // links: the lines of the base (or the one address), in order.
  explicit BatchHarvest(std::vector<std::string> links);

  const std::vector<std::string>& links() const { return links_; }
  const LinkResult& result(size_t link) const { return results_.at(link); }

  // The end of a try of link: its result replaces that of any earlier try.
  void record(size_t link, LinkResult result);
  // A result kept from an earlier run, taken as it was.
  void restore(size_t link, LinkResult result);

  HarvestCounts counts() const;
  // The rows of every link, in base order, moved out: the output is written
  // once everything is counted, and a copy of a large page's rows cost as
  // much again as keeping them. The results keep no tuples afterwards.
  platform::LineBlock takeRows();

 private:
  std::vector<std::string> links_;
  std::vector<LinkResult> results_;
  size_t refused_ = 0;
  size_t leftOut_ = 0;
};
