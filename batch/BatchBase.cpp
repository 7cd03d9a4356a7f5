/*
 * Reads a base whole, from standard input or a regular file, splits it into lines and notes two
 * facts about its bytes; later, chosen lines are written back out as smaller bases. Both steps
 * take their new paths from one BatchScratch, which makes its folder at the first request and
 * removes it in its destructor, so the scratch has to outlive the use of those paths. Errors
 * travel as text, and an empty text means success.
 */
#include "batch/BatchBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "batch/BatchOutputWrite.h"
#include "batch/BatchSignals.h"
#include "elements/TextLines.h"

namespace {

// Reads all of fd; false on a read error, or when a stop signal ends the
// wait for a writer (standard input from a pipe that is never closed).
bool readAll(int fd, std::string& bytes) {
  // Made before the first read, so that a stop during the wait is told apart from other signals,
  // after which the read is simply repeated.
  const StopSince reading;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR && !reading.stopped()) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

std::string writeFile(const std::string& path, const std::string& bytes) {
  // O_EXCL turns a name already in use into an error instead of overwriting it; 0600 keeps the
  // copy to its owner.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return systemError("cannot create " + path);
  bool written = writeAll(fd, bytes.data(), bytes.size());
  std::string error = written ? std::string() : systemError("cannot write " + path);
  if (::close(fd) != 0 && error.empty()) error = systemError("cannot write " + path);
  return error;
}

// Opens the base; without O_NONBLOCK a FIFO would hold the tool here until a
// writer came.
std::string readBaseFile(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "cannot read the base file " + path + ": " + std::strerror(errno);
  struct stat status {};
  // The check is made on the open descriptor, so the file tested is the one read.
  bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  bool read = regular && readAll(fd, bytes);
  // Saved here because close may change errno before the message is made.
  int readError = errno;
  ::close(fd);
  if (!regular) return "the base file " + path + " is not a regular file";
  if (!read) return "cannot read the base file " + path + ": " + std::strerror(readError);
  return {};
}

}  // namespace

BatchScratch::~BatchScratch() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string BatchScratch::file(const std::string& name, std::string& error) {
  if (folder_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lootmine-scan-XXXXXX";
    // mkdtemp fills in the X's within pattern itself; folder_ is set after success, so a failed
    // call can be repeated.
    if (!::mkdtemp(pattern.data())) {
      error = systemError("cannot make a temporary folder");
      return {};
    }
    folder_ = pattern;
  }
  return folder_ + "/" + name + "-" + std::to_string(++files_);
}

std::string readBase(const std::string& path, BatchScratch& scratch, BatchBase& base) {
  std::string bytes;
  if (path == "-") {
    if (!readAll(STDIN_FILENO, bytes)) return systemError("cannot read the base from standard input");
    std::string error;
    base.path = scratch.file("base", error);
    if (base.path.empty()) return error;
    if (error = writeFile(base.path, bytes); !error.empty()) return error;
  } else {
    if (std::string problem = readBaseFile(path, bytes); !problem.empty()) return problem;
    base.path = path;
  }
  base.lines = splitLines(bytes);
  for (const std::string& line : base.lines)
    if (!line.empty()) base.holdsALink = true;
  // "/1\n/2" sets this; "/1\r\n/2" and a lone "/1" do not.
  base.lineFeedsOnly = bytes.find('\n') != std::string::npos && bytes.find('\r') == std::string::npos;
  return {};
}

std::string writeRoundBase(const BatchBase& base, const std::vector<size_t>& chosen, BatchScratch& scratch,
                           std::string& error) {
  std::string path = scratch.file("round", error);
  if (path.empty()) return {};
  std::string bytes;
  for (size_t line : chosen) bytes += base.lines.at(line) + "\r\n";
  error = writeFile(path, bytes);
  return error.empty() ? path : std::string();
}
