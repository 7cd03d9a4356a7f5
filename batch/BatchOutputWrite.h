#pragma once

// The pieces of writing the lines that the ways of writing share.

#include <string>

#include "batch/BatchSignals.h"
#include "platform/LineBlock.h"

// what, a colon, and the text of errno.
std::string systemError(const std::string& what);

// Writes the whole of count bytes, or answers false (errno tells why). An
// output that may block (a pipe, a FIFO, a terminal) is waited for in short
// steps, so that a stop signal ends the wait: the write then fails with
// EINTR.
bool writeAll(int fd, const char* bytes, size_t count, const StopSince& stop = StopSince());

// Opens path for writing without creating it; a FIFO is waited for until a
// reader comes or a stop signal ends the wait (EINTR). -1 on failure.
int openForWriting(const std::string& path, const StopSince& stop);

// Writes the lines into the regular file at path itself, keeping its inode,
// so that every hard link of it shows them. The room the longer text needs
// is reserved first; should a write fail, the old bytes are put back.
// Answers the error, or the empty text.
std::string writeInPlace(const std::string& path, const platform::LineBlock& lines);
