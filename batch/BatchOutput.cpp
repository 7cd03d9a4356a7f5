#include "batch/BatchOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/BatchOutputTarget.h"
#include "batch/BatchOutputWrite.h"

namespace {

// The common name length limit, for a folder that does not tell its own.
constexpr long usualNameMax = 255;

// Creates a file in folder, named after name, that no one else uses; -1 when
// none can be made. The name is cut so that it fits the folder's limit.
int createSibling(const std::string& folder, const std::string& name, std::string& siblingPath) {
  long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = usualNameMax;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    size_t room = static_cast<size_t>(nameMax) > suffix.size() ? static_cast<size_t>(nameMax) - suffix.size() : 0;
    siblingPath = folder + "/" + name.substr(0, room) + suffix;
    int fd = ::open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The new file takes the old one's owner, then its mode (a change of owner
// clears the set-user-ID bit). False when the owner cannot be taken.
bool takeOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

std::string writeDirectly(const std::string& path, const platform::LineBlock& lines, const StopSince& stop) {
  int fd = openForWriting(path, stop);
  if (fd < 0) return systemError("cannot open " + path);
  std::string error = writeLines(fd, lines, stop);
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  return error.empty() ? error : path + ": " + error;
}

}  // namespace

std::string writeLinesToFile(const std::string& path, const platform::LineBlock& lines, const StopSince& stop) {
  PendingOutput output;
  if (std::string error = output.open(path, -1); !error.empty()) return error;
  return output.commit(lines, stop);
}

PendingOutput::~PendingOutput() {
  if (way_ != Way::Replace || fd_ < 0) return;
  ::close(fd_);
  ::unlink(siblingPath_.c_str());
}

std::string PendingOutput::open(const std::optional<std::string>& path, int stdoutFd) {
  if (!path || *path == "-") {
    fd_ = stdoutFd;
    return {};
  }
  OutputTarget target;
  std::string error;
  if (!resolveOutputTarget(*path, target, error)) return error;
  path_ = target.path;
  way_ = target.way == OutputWay::Direct ? Way::Direct : target.way == OutputWay::InPlace ? Way::InPlace : Way::Replace;
  if (way_ == Way::Direct) return {};
  bool regular = target.exists && S_ISREG(target.status.st_mode);
  if (regular && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
    return systemError("cannot write " + path_);
  if (way_ == Way::InPlace) return {};
  fd_ = createSibling(folderOf(path_), nameOf(path_), siblingPath_);
  if (fd_ < 0) return systemError("cannot create a file beside " + path_);
  if (regular && !takeOwnerAndMode(fd_, target.status)) {
    // Renamed over, the file would change hands: it is written into instead.
    ::close(fd_);
    ::unlink(siblingPath_.c_str());
    fd_ = -1;
    way_ = Way::InPlace;
  }
  return {};
}

std::string PendingOutput::commit(const platform::LineBlock& lines, const StopSince& stop) {
  switch (way_) {
    case Way::Descriptor:
      return writeLines(fd_, lines, stop);
    case Way::Direct:
      return writeDirectly(path_, lines, stop);
    case Way::InPlace:
      return writeInPlace(path_, lines);
    case Way::Replace:
      break;
  }
  return commitReplacement(lines);
}

std::string PendingOutput::commitReplacement(const platform::LineBlock& lines) {
  std::string error = writeLines(fd_, lines);
  if (!error.empty()) error = path_ + ": " + error;
  if (error.empty() && ::fsync(fd_) != 0) error = systemError("fsync");
  if (::close(fd_) != 0 && error.empty()) error = systemError("close");
  fd_ = -1;
  if (error.empty() && ::rename(siblingPath_.c_str(), path_.c_str()) != 0)
    error = systemError("cannot rename to " + path_);
  if (!error.empty()) ::unlink(siblingPath_.c_str());
  return error;
}
