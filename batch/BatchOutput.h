#pragma once

// Writing the harvested lines: each line's bytes as the list holds them,
// followed by "\n".

#include <optional>
#include <string>
#include <vector>

// Writes the lines to the open descriptor fd, all of them or failing.
// Answers the error, or the empty text.
std::string writeLines(int fd, const std::vector<std::string>& lines);

// Writes the lines to the file at path whole or not at all: into a new file
// beside it, flushed to the disk, then renamed over path. On failure path is
// left as it was and the new file is removed. A device or a FIFO at path
// (/dev/null) is written into directly. Answers the error, or the empty text.
std::string writeLinesToFile(const std::string& path, const std::vector<std::string>& lines);

// Where the lines go, opened before the scan begins so that a path that
// cannot be written fails before anything is fetched; written once, at the
// end, whole or not at all as writeLinesToFile does.
class BatchOutputTarget {
 public:
  BatchOutputTarget() = default;
  // A new file that was never put in place is removed.
  ~BatchOutputTarget();
  BatchOutputTarget(const BatchOutputTarget&) = delete;
  BatchOutputTarget& operator=(const BatchOutputTarget&) = delete;

  // path none or "-": the open descriptor stdoutFd. A device or a FIFO is
  // opened for writing; any other path gets its new file beside it now.
  // Answers the error, or the empty text.
  std::string open(const std::optional<std::string>& path, int stdoutFd);
  // Writes the lines and, for a file, flushes it and renames it over path.
  // Answers the error, or the empty text.
  std::string commit(const std::vector<std::string>& lines);
  // Whether the last commit failed because the reader of a pipe went away.
  bool readerGone() const { return readerGone_; }

 private:
  std::string path_;
  std::string siblingPath_;
  int fd_ = -1;
  bool ownFd_ = false;
  bool readerGone_ = false;
};
