#pragma once

// The base file as lootmine-scan uses it: read once, up front, so that a base
// the scan cannot use is told before anything is fetched, and so that rounds
// of some of its lines (the rest of a resumed scan, the retries) can be
// handed to the scheme as base files of their own.

#include <string>
#include <vector>

// A folder of the tool's own in the temporary folder, removed with
// everything in it when the object goes.
class BatchScratch {
 public:
  BatchScratch() = default;
  ~BatchScratch();
  BatchScratch(const BatchScratch&) = delete;
  BatchScratch& operator=(const BatchScratch&) = delete;

  // The path for a new file in the folder (made on first use), its name
  // made of name and a number; answers the error in error, leaving the path
  // empty.
  std::string file(const std::string& name, std::string& error);

 private:
  std::string folder_;
  int files_ = 0;
};

struct BatchBase {
  std::string path;                // the file the scheme opens
  std::vector<std::string> lines;  // as the scheme's list reads them
  bool holdsALink = false;         // some line is not empty
  bool lineFeedsOnly = false;      // LF but no CR: the whole file is one line
};

// Reads the base at path, "-" meaning standard input (copied into a file of
// scratch for the scheme to open). Answers the problem (missing, unreadable,
// no regular file), or the empty text.
std::string readBase(const std::string& path, BatchScratch& scratch, BatchBase& base);

// Writes the chosen lines of base (indices into base.lines, in this order)
// as a base file of their own, lines ended by CR LF, into scratch. Answers the
// file's path, or the empty text with the error in error.
std::string writeRoundBase(const BatchBase& base, const std::vector<size_t>& chosen, BatchScratch& scratch,
                           std::string& error);
