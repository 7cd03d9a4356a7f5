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

std::string writeDirectly(const std::string& path, const std::vector<std::string>& lines, const StopSince& stop) {
  int fd = openForWriting(path, stop);
  if (fd < 0) return systemError("cannot open " + path);
  std::string error = writeLines(fd, lines, stop);
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  return error.empty() ? error : path + ": " + error;
}

}  // namespace

std::string writeLinesToFile(const std::string& path, const std::vector<std::string>& lines, const StopSince& stop) {
  OutputTarget target;
  std::string error;
  if (!resolveOutputTarget(path, target, error)) return error;
  if (target.way == OutputWay::Direct) return writeDirectly(target.path, lines, stop);
  bool regular = target.exists && S_ISREG(target.status.st_mode);
  if (regular && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
    return systemError("cannot write " + target.path);
  if (target.way == OutputWay::InPlace) return writeInPlace(target.path, lines);

  std::string siblingPath;
  int fd = createSibling(folderOf(target.path), nameOf(target.path), siblingPath);
  if (fd < 0) return systemError("cannot create a file beside " + target.path);
  if (regular && !takeOwnerAndMode(fd, target.status)) {
    // Renamed over, the file would change hands: it is written into instead.
    ::close(fd);
    ::unlink(siblingPath.c_str());
    return writeInPlace(target.path, lines);
  }
  error = writeLines(fd, lines);
  if (!error.empty()) error = target.path + ": " + error;
  if (error.empty() && ::fsync(fd) != 0) error = systemError("fsync");
  if (::close(fd) != 0 && error.empty()) error = systemError("close");
  if (error.empty() && ::rename(siblingPath.c_str(), target.path.c_str()) != 0)
    error = systemError("cannot rename to " + target.path);
  if (!error.empty()) ::unlink(siblingPath.c_str());
  return error;
}
