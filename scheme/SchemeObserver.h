#pragma once

// What the scheme tells whoever watches it: the programs and tests that need
// to know what a user of the window would see happen, without reaching into
// the elements.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/LineBlock.h"

// One download's end, once the chain behind its page has run.
struct TPageReport {
  size_t rows = 0;     // tuples the page added to the result list
  size_t refused = 0;  // rows of the page the row check held back
  std::string title;   // what the title label shows now
  std::string npcId;   // the NPC id its rows were written with
  // How the download ended, as the downloader tells it: the HTTP status of
  // the answer (0: none came) and, when no whole answer came, the reason
  // ("cannot connect", "timed out", ...) with the Internet layer's message.
  int32_t status = 0;
  std::string reason;
  std::string reasonText;
  std::string retryAfter;  // the answer's Retry-After field, as it came
  // The tuples the page added, as the list holds them.
  platform::LineBlock tuples;
  // The page could not be processed in the memory there was and was dropped
  // whole: it added no row.
  bool tooBigForMemory = false;
};

class TSchemeObserver {
 public:
  virtual ~TSchemeObserver() = default;
  // Every element, by instance name, as the scheme creates and frees it.
  virtual void created(std::string_view) {}
  virtual void destroyed(std::string_view) {}
  // A download has finished, whatever became of it. The report is the
  // observer's to keep: a page's tuples are not copied for it.
  virtual void pageFinished(TPageReport) {}
  // A row the row check held back: the tuple as the formatter built it.
  virtual void rowRefused(std::string_view) {}
  // The end-of-scan notice has been shown and answered, and the last page of
  // the scan has finished.
  virtual void scanEnded() {}
};
