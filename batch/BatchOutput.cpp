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

}  // namespace

std::string writeLinesToFile(const std::string& path, const std::vector<std::string>& lines) {
  BatchOutputTarget target;
  if (std::string error = target.open(path, -1); !error.empty()) return error;
  return target.commit(lines);
}

BatchOutputTarget::~BatchOutputTarget() {
  if (ownFd_) ::close(fd_);
  if (!siblingPath_.empty()) ::unlink(siblingPath_.c_str());
}

std::string BatchOutputTarget::open(const std::optional<std::string>& path, int stdoutFd) {
  if (!path || *path == "-") {
    fd_ = stdoutFd;
    return {};
  }
  path_ = *path;
  ownFd_ = true;
  if (isSpecialFile(path_)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return ownFd_ = false, systemError("cannot open " + path_);
    return {};
  }
  fd_ = createSibling(path_, siblingPath_);
  if (fd_ < 0) return ownFd_ = false, siblingPath_.clear(), systemError("cannot create a file beside " + path_);
  return {};
}

std::string BatchOutputTarget::commit(const std::vector<std::string>& lines) {
  std::string error = writeLines(fd_, lines);
  readerGone_ = !error.empty() && errno == EPIPE;
  if (!ownFd_) return error;
  if (!error.empty()) error = path_ + ": " + error;
  if (error.empty() && !siblingPath_.empty() && ::fsync(fd_) != 0) error = systemError("fsync");
  ownFd_ = false;
  if (::close(fd_) != 0 && error.empty()) error = systemError("close");
  if (siblingPath_.empty()) return error;
  if (error.empty() && ::rename(siblingPath_.c_str(), path_.c_str()) != 0)
    error = systemError("cannot rename to " + path_);
  if (!error.empty()) ::unlink(siblingPath_.c_str());
  siblingPath_.clear();
  return error;
}
