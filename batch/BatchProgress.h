#pragma once

// What lootmine-scan tells on standard error while it works: a line per page
// (page k of N, rows so far, the page title), or one line kept up to date on
// a terminal, or nothing; and at the end a summary.

#include <cstddef>
#include <string>

#include "batch/BatchSignals.h"

struct BatchTally {
  size_t pages = 0;      // pages processed (downloads ended)
  size_t pageCount = 0;  // pages to process: the links of the base, or 1
  size_t rows = 0;       // tuples in the list
  size_t pagesWithoutRows = 0;
  size_t rejectedRows = 0;          // rows the row check held back
  size_t pagesTooBigForMemory = 0;  // pages dropped whole: the memory did not suffice
};

enum class ProgressMode { Quiet, LinePerPage, LiveLine };

class BatchProgress {
 public:
  BatchProgress(int fd, ProgressMode mode) : fd_(fd), mode_(mode) {}

  // A page has been processed; title is the page title as shown (Windows-1251),
  // of which a line tells at most the first 200 characters.
  void pageDone(const BatchTally& tally, const std::string& title);
  // A page has been dropped whole, too big for the memory there was.
  void pageTooBigForMemory(const BatchTally& tally);
  // Ends a live line, then writes the summary (nothing when quiet).
  void finish(const BatchTally& tally);
  // One more line of the summary, after finish (nothing when quiet).
  void summaryLine(const std::string& text);
  // A message that is written whatever the mode, on a line of its own.
  void notice(const std::string& text);

 private:
  void write(const std::string& text);
  void pageLine(const BatchTally& tally, const std::string& what);
  void endLiveLine();

  int fd_;
  ProgressMode mode_;
  // Once a stop signal has come, a standard error nobody reads is given up.
  StopSince stop_;
  bool liveLineOpen_ = false;
};

// The mode for a descriptor: quiet when asked, a live line on a terminal.
ProgressMode progressModeFor(int fd, bool quiet);

// A page title made fit for a terminal: control characters (and the byte that
// stands for one) become "?", the rest turns into UTF-8.
std::string printableTitle(const std::string& title);
