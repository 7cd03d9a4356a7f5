#pragma once

// Writing the harvested lines: each line's bytes as the list holds them,
// followed by "\n".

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
