#include "batch/BatchScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "BuildConfig.h"
#include "batch/BatchOutput.h"
#include "batch/BatchOutputWrite.h"
#include "batch/BatchRescue.h"
#include "batch/BatchSignals.h"

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitSignalBase = 128;

void say(int fd, std::string_view text) { (void)writeAll(fd, text.data(), text.size()); }

// The list would ignore a base it cannot read and wait for ever; the tool
// says why instead. Answers the problem, or the empty text.
std::string problemWithBase(const std::string& path) {
  // Without O_NONBLOCK a FIFO would hold the tool here until a writer came.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "cannot read the base file " + path + ": " + std::strerror(errno);
  struct stat status {};
  bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  ::close(fd);
  return regular ? std::string() : "the base file " + path + " is not a regular file";
}

std::string signalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

std::string writeOutcome(const BatchOptions& options, const BatchOutcome& outcome, int outFd, const StopSince& stop) {
  return options.outputPath ? writeLinesToFile(*options.outputPath, outcome.lines, stop)
                            : writeLines(outFd, outcome.lines, stop);
}

// The rows are not thrown away with the output: they are saved aside, and
// the tool tells where.
std::string rescue(const BatchOutcome& outcome) {
  std::string rows = std::to_string(outcome.tally.rows) + " rows";
  std::string savedPath;
  std::string error = saveInTemporaryFolder(outcome.lines, savedPath);
  if (!error.empty()) return "nor could the " + rows + " be saved aside: " + error;
  return "the SQL of the " + rows + " is saved in " + savedPath;
}

int scan(const BatchOptions& options, int outFd, int errFd, const StopRequest& stopRequested) {
  if (options.baseFile) {
    if (std::string problem = problemWithBase(*options.baseFile); !problem.empty())
      return say(errFd, "lootmine-scan: " + problem + "\n"), exitFailure;
  }
  BatchProgress progress(errFd, progressModeFor(errFd, options.quiet));
  BatchOutcome outcome = runBatchSession(options, progress, stopRequested);
  if (outcome.end == BatchEnd::NoLinks) {
    progress.notice("the base file " + *options.baseFile + " holds no link");
    return exitFailure;
  }
  // A stop signal ends a wait for the output (a FIFO nobody opens, a pipe
  // nobody reads); the rows are then saved aside as after a failed write.
  const StopSince writing;
  if (std::string error = writeOutcome(options, outcome, outFd, writing); !error.empty()) {
    bool stopped = writing.stopped();
    if (stopped)
      progress.notice("stopped by " + signalName(latestStopSignal()) + " before the SQL was written");
    else
      progress.notice("the SQL could not be written: " + error);
    progress.notice(rescue(outcome));
    return stopped ? exitSignalBase + latestStopSignal() : exitFailure;
  }
  if (outcome.end == BatchEnd::Interrupted) {
    progress.notice("stopped by " + signalName(outcome.signal) + " after " + std::to_string(outcome.tally.pages) +
                    " of " + std::to_string(outcome.tally.pageCount) + " pages; wrote the " +
                    std::to_string(outcome.tally.rows) + " rows harvested so far");
    return exitSignalBase + outcome.signal;
  }
  progress.finish(outcome.tally);
  return 0;
}

}  // namespace

int runLootmineScan(const std::vector<std::string_view>& arguments, int outFd, int errFd,
                    const StopRequest& stopRequested) {
  BatchArguments parsed = parseBatchArguments(arguments);
  switch (parsed.command) {
    case BatchCommand::Help:
      say(outFd, batchUsage);
      return 0;
    case BatchCommand::Version:
      say(outFd, "lootmine-scan " LOOTMINE_VERSION "\n");
      return 0;
    case BatchCommand::UsageError:
      say(errFd, "lootmine-scan: " + parsed.error + "\n");
      say(errFd, batchUsage);
      return exitUsage;
    case BatchCommand::Scan:
      break;
  }
  return scan(parsed.options, outFd, errFd, stopRequested);
}
