#pragma once

// What an output path names in the end, once its symbolic links are
// followed, and how lootmine-scan writes into it.

#include <sys/stat.h>

#include <string>

enum class OutputWay {
  Direct,   // a device, a FIFO, an open file named through /proc: opened and written
  Replace,  // a regular file or a free name: a new file beside it, renamed over it
  InPlace,  // a regular file with further hard links: written into
};

struct OutputTarget {
  OutputWay way = OutputWay::Replace;
  std::string path;         // the end of the links, or the path itself for Direct
  bool exists = false;      // for Replace: whether a file (or folder) is there now
  struct stat status = {};  // when it exists
};

// Follows the symbolic links of path (at most 40). Answers false with the
// error when a link cannot be read or they go round.
bool resolveOutputTarget(const std::string& path, OutputTarget& target, std::string& error);

// The folder and the name of a path ("." for a bare name).
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
