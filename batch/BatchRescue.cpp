/*
 * Saves the lines in a freshly named temporary file, and reports its path only once writing, fsync
 * and close have all succeeded.
 */
#include "batch/BatchRescue.h"

#include <unistd.h>

#include <cstdlib>

#include "batch/BatchOutput.h"
#include "batch/BatchOutputWrite.h"

namespace {

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace

std::string saveInTemporaryFolder(const platform::LineBlock& lines, std::string& savedPath) {
  constexpr std::string_view extension = ".sql";
  std::string pattern = temporaryFolder() + "/lootmine-scan-XXXXXX" + std::string(extension);
  // mkstemps replaces the six X in pattern itself, so pattern holds the real path from here on.
  // The length 4 tells it to leave ".sql" alone.
  int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
  if (fd < 0) return systemError("cannot create a file in " + temporaryFolder());
  std::string error = writeLines(fd, lines);
  if (error.empty() && ::fsync(fd) != 0) error = systemError("fsync");
  // The file is closed even after an error, but the first error is the one kept.
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  if (!error.empty()) {
    ::unlink(pattern.c_str());
    return pattern + ": " + error;
  }
  savedPath = pattern;
  return {};
}
