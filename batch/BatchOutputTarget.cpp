/*
 * Follows a chain of symbolic links one lstat at a time and picks the way of writing from what
 * stands at its end. Each step first resets the target to the name at hand, so an answer given at
 * any point already carries the right path. folderOf serves both the joining of relative links and
 * the check for a link inside /proc.
 */
#include "batch/BatchOutputTarget.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Linux gives up on a path after as many.
constexpr int mostLinks = 40;

// The links of /proc/<pid>/fd (and so /dev/stdout) lead to open files, not
// to names: a pipe's is "pipe:[1234]". Such a link is opened, not followed.
bool isProcLink(const std::string& link) {
  struct statfs system {};
  return ::statfs(folderOf(link).c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

bool readLink(const std::string& link, std::string& to) {
  // readlink cuts a long text silently and adds no end mark, so a result that fills the buffer may
  // be incomplete. Only a shorter one is taken; 256 bytes returned means another try with 512.
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) < buffer.size()) {
      to.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

void classify(const struct stat& status, OutputTarget& target) {
  target.exists = true;
  target.status = status;
  bool fileOrFolder = S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
  if (!fileOrFolder)
    target.way = OutputWay::Direct;
  else if (S_ISREG(status.st_mode) && status.st_nlink > 1)
    target.way = OutputWay::InPlace;
  else
    target.way = OutputWay::Replace;
}

}  // namespace

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool resolveOutputTarget(const std::string& path, OutputTarget& target, std::string& error) {
  std::string at = path;
  // Counts from 0 to 40 inclusive, so that after 40 links the name they end at is still looked at.
  for (int link = 0; link <= mostLinks; ++link) {
    target = OutputTarget{OutputWay::Replace, at};
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0) {
      if (errno == ENOENT) return true;  // a new file, made where the links lead
      error = "cannot look at " + at + ": " + std::strerror(errno);
      return false;
    }
    if (!S_ISLNK(status.st_mode)) {
      classify(status, target);
      return true;
    }
    if (isProcLink(at)) {
      target.way = OutputWay::Direct;
      return true;
    }
    std::string to;
    if (!readLink(at, to)) {
      error = "cannot read the link " + at + ": " + std::strerror(errno);
      return false;
    }
    // A relative link counts from the folder that holds it: "/a/b" leading to "c" gives "/a/c".
    at = to.starts_with('/') ? to : folderOf(at) + "/" + to;
  }
  error = path + ": " + std::strerror(ELOOP);
  return false;
}
