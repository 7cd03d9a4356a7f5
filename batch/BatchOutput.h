#pragma once

// Writing the harvested lines: each line's bytes as the list holds them,
// followed by "\n".

#include <optional>
#include <string>

#include "batch/BatchSignals.h"
#include "platform/LineBlock.h"

// Writes the lines to the open descriptor fd, all of them or failing; a
// stop signal since stop began ends a wait for the output. Answers the
// error, or the empty text.
std::string writeLines(int fd, const platform::LineBlock& lines, const StopSince& stop = StopSince());

// Writes the lines into what path names, following symbolic links to it:
// - a device or a FIFO, or an open file named through /proc (/dev/stdout),
//   is written directly;
// - a regular file, or a name where none is yet, is written whole or not at
//   all: into a new file beside it that takes the old file's mode and
//   owner, flushed to the disk, then renamed over it; on failure the old
//   file is left as it was and the new one removed. The new file's name
//   stays within the folder's name length;
// - a regular file with further hard links, or one whose owner the new file
//   could not take, is written in place, with the room reserved first and
//   the old bytes put back should a write fail, so that every name of it
//   shows the new lines.
// A regular file this process may not write is left alone. A stop signal
// since stop began ends a wait (a FIFO without a reader). Answers the error,
// or the empty text.
std::string writeLinesToFile(const std::string& path, const platform::LineBlock& lines,
                             const StopSince& stop = StopSince());

// Where the lines go, opened before the scan begins so that a path that
// cannot be written fails before anything is fetched, and written once, at
// the end, as writeLinesToFile writes (which is this, opened and written at
// once): the new file beside a regular file is made, and takes the old
// file's owner and mode, when it is opened; a device or a FIFO is opened
// only when the lines go out, since a FIFO waits for its reader.
class PendingOutput {
 public:
  PendingOutput() = default;
  // A new file that was never put in place is removed.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // path none or "-": the open descriptor stdoutFd. Answers the error, or
  // the empty text.
  std::string open(const std::optional<std::string>& path, int stdoutFd);
  // Writes the lines; a stop signal since stop began ends a wait for the
  // output. Answers the error, or the empty text.
  std::string commit(const platform::LineBlock& lines, const StopSince& stop = StopSince());

 private:
  enum class Way { Descriptor, Direct, InPlace, Replace };

  std::string commitReplacement(const platform::LineBlock& lines);

  Way way_ = Way::Descriptor;
  std::string path_;
  std::string siblingPath_;
  int fd_ = -1;
};
