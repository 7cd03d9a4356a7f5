#include "batch/BatchProgress.h"

#include <unistd.h>

#include <cerrno>

#include "platform/Cp1251.h"

namespace {

// A live line longer than a terminal row would wrap and leave its head behind.
constexpr size_t liveTitleBytes = 48;

std::string pageLine(const BatchTally& tally, const std::string& title) {
  return "page " + std::to_string(tally.pages) + " of " + std::to_string(tally.pageCount) + ", " +
         std::to_string(tally.rows) + " rows so far: " + printableTitle(title);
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
  // Progress is a courtesy: a failing standard error must not stop the scan.
  const char* bytes = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(fd_, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<size_t>(written);
  }
}

void BatchProgress::endLiveLine() {
  if (liveLineOpen_) write("\n");
  liveLineOpen_ = false;
}

void BatchProgress::pageDone(const BatchTally& tally, const std::string& title) {
  if (mode_ == ProgressMode::LinePerPage) write(pageLine(tally, title) + "\n");
  if (mode_ != ProgressMode::LiveLine) return;
  write("\r" + pageLine(tally, title.substr(0, liveTitleBytes)) + "\x1b[K");
  liveLineOpen_ = true;
}

void BatchProgress::finish(const BatchTally& tally) {
  endLiveLine();
  if (mode_ == ProgressMode::Quiet) return;
  write("lootmine-scan: " + std::to_string(tally.pages) + " pages, " + std::to_string(tally.rows) + " rows, " +
        std::to_string(tally.pagesWithoutRows) + " pages without rows, " + std::to_string(tally.rejectedRows) +
        " rows rejected by the row check\n");
}

void BatchProgress::summaryLine(const std::string& text) {
  if (mode_ != ProgressMode::Quiet) write(text + "\n");
}

void BatchProgress::notice(const std::string& text) {
  endLiveLine();
  write("lootmine-scan: " + text + "\n");
}
