#include "batch/BatchOutputWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/BatchOutput.h"

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = ::write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

std::string writeLines(int fd, const std::vector<std::string>& lines) {
  // Lines are gathered into blocks so that a long list costs few system calls.
  constexpr size_t blockSize = 1 << 16;
  std::string block;
  for (const std::string& line : lines) {
    block.append(line).push_back('\n');
    if (block.size() >= blockSize) {
      if (!writeAll(fd, block.data(), block.size())) return systemError("write");
      block.clear();
    }
  }
  if (!writeAll(fd, block.data(), block.size())) return systemError("write");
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

off_t sizeOf(const std::vector<std::string>& lines) {
  off_t size = 0;
  for (const std::string& line : lines) size += static_cast<off_t>(line.size() + 1);
  return size;
}

// Reserves the blocks past the old end, so that a full disk fails here,
// before a byte is changed. A file system that cannot reserve goes on.
bool reserve(int fd, off_t from, off_t to) {
  if (to <= from) return true;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) == 0) return true;
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

std::string writeFromStart(int fd, const std::vector<std::string>& lines, off_t size) {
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

std::string writeInPlace(const std::string& path, const std::vector<std::string>& lines) {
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
