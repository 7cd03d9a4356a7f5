#pragma once

// A built program run as a child process, the way a shell would start it,
// with what a test arranges first: the standard streams from and to files
// (or descriptors the test holds), resource limits, signal dispositions. The
// test gets the exit status and the child's peak resident memory.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace childtest {

struct ChildSetUp {
  std::vector<std::string> arguments;  // the program first
  // Files the standard streams open, created anew; empty: /dev/null.
  std::string inputPath;
  std::string outputPath;
  std::string errorPath;
  // Descriptors of the test to become standard output or error instead (pipes).
  std::optional<int> outputFd;
  std::optional<int> errorFd;
  // Set in the child before the program starts; RLIM_INFINITY is left alone.
  std::optional<uint64_t> addressSpaceLimit;
  std::optional<uint64_t> fileSizeLimit;
  std::vector<std::pair<std::string, std::string>> environment;  // added to the test's own
  // The user and group the program runs as (a test run by root); none: the test's.
  std::optional<uid_t> user;
  std::optional<gid_t> group;
};

struct ChildEnd {
  // The exit status, 1000 + the signal that ended it, or -1 when it was
  // still running at the time limit (it is then killed).
  int status = -1;
  int64_t peakResidentKb = 0;
};

class ChildProgram {
 public:
  // Starts the program; pid() is -1 when it could not be.
  explicit ChildProgram(const ChildSetUp& setUp);
  // Kills a child that is still running.
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool signal(int number) const;
  // Whether the child has ended, without waiting.
  bool ended();
  ChildEnd wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<ChildEnd> end_;
};

// A whole file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace childtest
