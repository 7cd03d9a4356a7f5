#include "batch/BatchOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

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

// Creates a file beside path that no one else uses; -1 when none can be made.
int createSibling(const std::string& path, std::string& siblingPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    siblingPath = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    int fd = ::open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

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

// A device or a FIFO (/dev/null, /dev/stdout) cannot be replaced by a rename,
// and must not be: the lines go straight into it.
bool isSpecialFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

std::string writeLinesToSpecialFile(const std::string& path, const std::vector<std::string>& lines) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return systemError("cannot open " + path);
  std::string error = writeLines(fd, lines);
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  return error.empty() ? error : path + ": " + error;
}

}  // namespace

std::string writeLinesToFile(const std::string& path, const std::vector<std::string>& lines) {
  if (isSpecialFile(path)) return writeLinesToSpecialFile(path, lines);
  std::string siblingPath;
  int fd = createSibling(path, siblingPath);
  if (fd < 0) return systemError("cannot create a file beside " + path);
  std::string error = writeLines(fd, lines);
  if (!error.empty()) error = path + ": " + error;
  if (error.empty() && ::fsync(fd) != 0) error = systemError("fsync");
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  if (error.empty() && ::rename(siblingPath.c_str(), path.c_str()) != 0)
    error = systemError("cannot rename to " + path);
  if (!error.empty()) ::unlink(siblingPath.c_str());
  return error;
}
