#include "batch/BatchProgress.h"

#include <unistd.h>

#include "batch/BatchOutputWrite.h"
#include "platform/Cp1251.h"

namespace {

// A live line longer than a terminal row would wrap and leave its head behind.
constexpr size_t liveTitleBytes = 48;
// A line per page: a title of megabytes would make the progress megabytes.
constexpr size_t lineTitleBytes = 200;

std::string pageLineOf(const BatchTally& tally, const std::string& what) {
  return "page " + std::to_string(tally.pages) + " of " + std::to_string(tally.pageCount) + ", " +
         std::to_string(tally.rows) + " rows so far: " + what;
}

// Told only when it happened: memory is rarely too short for a page.
std::string tooBigForMemory(const BatchTally& tally) {
  if (tally.pagesTooBigForMemory == 0) return {};
  return ", " + std::to_string(tally.pagesTooBigForMemory) + " pages too big for memory";
}

}  // namespace

std::string printableTitle(const std::string& title) {
  std::string safe = title;
  for (char& c : safe) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == 0x98) c = '?';  // 0x98 would become the C1 control U+0098
  }
  return platform::cp1251ToUtf8(safe);
}

ProgressMode progressModeFor(int fd, bool quiet) {
  if (quiet) return ProgressMode::Quiet;
  return ::isatty(fd) == 1 ? ProgressMode::LiveLine : ProgressMode::LinePerPage;
}

void BatchProgress::write(const std::string& text) {
  // Progress is a courtesy: a failing standard error must not stop the scan,
  // and a stop signal ends a wait for one that nobody reads.
  (void)writeAll(fd_, text.data(), text.size(), stop_);
}

void BatchProgress::endLiveLine() {
  if (liveLineOpen_) write("\n");
  liveLineOpen_ = false;
}

void BatchProgress::pageLine(const BatchTally& tally, const std::string& what) {
  if (mode_ == ProgressMode::LinePerPage) write(pageLineOf(tally, what) + "\n");
  if (mode_ != ProgressMode::LiveLine) return;
  write("\r" + pageLineOf(tally, what) + "\x1b[K");
  liveLineOpen_ = true;
}

void BatchProgress::pageDone(const BatchTally& tally, const std::string& title) {
  // Quiet shows no line, and the title's conversion would load the code page.
  if (mode_ == ProgressMode::Quiet) return;
  size_t shown = mode_ == ProgressMode::LiveLine ? liveTitleBytes : lineTitleBytes;
  pageLine(tally, printableTitle(title.substr(0, shown)));
}

void BatchProgress::pageTooBigForMemory(const BatchTally& tally) { pageLine(tally, "dropped, too big for memory"); }

void BatchProgress::finish(const BatchTally& tally) {
  endLiveLine();
  if (mode_ == ProgressMode::Quiet) return;
  write("lootmine-scan: " + std::to_string(tally.pages) + " pages, " + std::to_string(tally.rows) + " rows, " +
        std::to_string(tally.pagesWithoutRows) + " pages without rows, " + std::to_string(tally.rejectedRows) +
        " rows rejected by the row check" + tooBigForMemory(tally) + "\n");
}

void BatchProgress::summaryLine(const std::string& text) {
  if (mode_ != ProgressMode::Quiet) write(text + "\n");
}

void BatchProgress::notice(const std::string& text) {
  endLiveLine();
  write("lootmine-scan: " + text + "\n");
}
