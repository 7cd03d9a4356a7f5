#include "batch/BatchOutputWrite.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "batch/BatchOutput.h"

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

namespace {

// How often a wait looks whether a stop signal has come.
constexpr int stopPollMs = 50;

bool failStopped() {
  errno = EINTR;
  return false;
}

// Waits until fd takes bytes, or a stop signal has come: an output that
// takes them is written even after a stop, one that keeps the tool waiting
// is given up.
bool waitUntilWritable(int fd, const StopSince& stop) {
  for (;;) {
    struct pollfd wanted {
      fd, POLLOUT, 0
    };
    int ready = ::poll(&wanted, 1, stopPollMs);
    if (ready > 0) return true;  // writable, or an error that the write tells
    if (ready < 0 && errno != EINTR) return false;
    if (stop.stopped()) return failStopped();
  }
}

}  // namespace

bool writeAll(int fd, const char* bytes, size_t count, const StopSince& stop) {
  // A regular file takes its bytes at once; anything else may keep a writer
  // waiting. After a wait, a piece of PIPE_BUF bytes goes into a pipe
  // without blocking.
  struct stat status {};
  bool mayBlock = ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
  while (count > 0) {
    if (mayBlock && !waitUntilWritable(fd, stop)) return false;
    ssize_t written = ::write(fd, bytes, mayBlock ? std::min<size_t>(count, PIPE_BUF) : count);
    if (written < 0 && errno == EINTR) {
      if (stop.stopped()) return false;
      continue;
    }
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

int openForWriting(const std::string& path, const StopSince& stop) {
  struct stat status {};
  bool fifo = ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  // Opened without waiting, a FIFO without a reader answers ENXIO at once:
  // the open is tried again until one comes, looking for a stop in between.
  int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0);
  for (;;) {
    int fd = ::open(path.c_str(), flags);
    if (fd >= 0) {
      if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != EINTR && !(fifo && errno == ENXIO)) return -1;
    if (stop.stopped()) return failStopped(), -1;
    if (errno == ENXIO) (void)::poll(nullptr, 0, stopPollMs);
  }
}

std::string writeLines(int fd, const platform::LineBlock& lines, const StopSince& stop) {
  // Lines are gathered into blocks so that a long list costs few system calls.
  constexpr size_t blockSize = 1 << 16;
  std::string block;
  for (std::string_view line : lines) {
    block.append(line).push_back('\n');
    if (block.size() >= blockSize) {
      if (!writeAll(fd, block.data(), block.size(), stop)) return systemError("write");
      block.clear();
    }
  }
  if (!writeAll(fd, block.data(), block.size(), stop)) return systemError("write");
  return {};
}

namespace {

bool readWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

off_t sizeOf(const platform::LineBlock& lines) { return static_cast<off_t>(lines.byteCount() + lines.size()); }

// Reserves the blocks past the old end, so that a full disk fails here,
// before a byte is changed. A file system that cannot reserve goes on.
bool reserve(int fd, off_t from, off_t to) {
  if (to <= from) return true;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) == 0) return true;
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

std::string writeFromStart(int fd, const platform::LineBlock& lines, off_t size) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return systemError("seek");
  if (std::string error = writeLines(fd, lines); !error.empty()) return error;
  if (::ftruncate(fd, size) != 0) return systemError("truncate");
  if (::fsync(fd) != 0) return systemError("fsync");
  return {};
}

// Puts the old bytes back after a failed write; answers what to add to the
// error when even that fails.
std::string restore(int fd, const std::string& old) {
  bool restored = ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, old.data(), old.size()) &&
                  ::ftruncate(fd, static_cast<off_t>(old.size())) == 0;
  return restored ? std::string() : " (and the old text could not be put back)";
}

}  // namespace

std::string writeInPlace(const std::string& path, const platform::LineBlock& lines) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return systemError("cannot open " + path);
  std::string old;
  off_t size = sizeOf(lines);
  std::string error;
  if (!readWhole(fd, old)) {
    error = systemError("cannot read " + path);
  } else if (!reserve(fd, static_cast<off_t>(old.size()), size)) {
    error = systemError("cannot make room in " + path);
  } else {
    error = writeFromStart(fd, lines, size);
    if (!error.empty()) error = path + ": " + error + restore(fd, old);
  }
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  return error;
}
