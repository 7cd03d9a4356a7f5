/*
 * Carries a command line through to an exit status. runLootmineScan answers help, version and
 * usage errors itself and gives a scan to ScanJob, whose run goes through fixed stages: base,
 * store, outputs, session, SQL, reports, closing message. Stages that can fail answer with an
 * error text, empty for success, and the first failure ends the run. The outputs are opened before
 * the session and committed after it, and the harvest is shared by the store, the plan and the
 * reports.
 */
#include "batch/BatchScan.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "BuildConfig.h"
#include "batch/BatchBase.h"
#include "batch/BatchHarvest.h"
#include "batch/BatchOutput.h"
#include "batch/BatchOutputWrite.h"
#include "batch/BatchReport.h"
#include "batch/BatchRescue.h"
#include "batch/BatchRun.h"
#include "batch/BatchSignals.h"
#include "batch/BatchStore.h"

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
// Tells a scan that ran to its end with some links failed from one that broke off.
constexpr int exitSomeFailed = 3;
// The signal's number is added, as shells do: SIGINT, 2, gives 130.
constexpr int exitSignalBase = 128;

void say(int fd, std::string_view text) { (void)writeAll(fd, text.data(), text.size()); }

std::string signalName(int signal) {
  // The name comes without its "SIG", as in "INT", and is null for a number that has none.
  const char* name = sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

// The site of a page address, as --site-host would name it: what follows
// "http://" up to the path; none when that is no site host.
std::optional<std::string> siteOfAddress(const std::string& address) {
  size_t start = address.find("://");
  if (start == std::string::npos) return std::nullopt;
  start += 3;
  // An address without a path makes find_first_of answer npos; less start, that is still more than
  // what remains, so substr takes everything to the end.
  std::string host = address.substr(start, address.find_first_of("/?#", start) - start);
  return isSiteHost(host) ? std::optional<std::string>(host) : std::nullopt;
}

// One scan from the options to the exit status. Everything that can be
// refused (the base, the database, the outputs) is refused before the first
// request.
class ScanJob {
 public:
  // The parameter has been moved from by the time progress_ is set up, so quiet is read from the
  // member. This relies on options_ being declared before progress_.
  ScanJob(BatchOptions options, int outFd, int errFd)
      : options_(std::move(options)), outFd_(outFd), progress_(errFd, progressModeFor(errFd, options_.quiet)) {}

  int run(const StopRequest& stopRequested);

 private:
  std::string readTheBase();
  std::string openStore(BatchHarvest& harvest);
  std::string openOutputs();
  platform::LineBlock rows(BatchHarvest& harvest, const BatchSessionEnd& end);
  int writeSql(const platform::LineBlock& lines, size_t rows);
  std::string writeReports(const BatchHarvest& harvest, const HarvestCounts& counts, bool interrupted);
  int tellEnd(const BatchSessionEnd& end, const BatchRun& run, const BatchHarvest& harvest,
              const HarvestCounts& counts);

  BatchOptions options_;
  int outFd_;
  BatchProgress progress_;
  BatchScratch scratch_;
  BatchBase base_;
  BatchStore store_;
  PendingOutput sql_, failed_, summary_;
};

std::string ScanJob::readTheBase() {
  // Without a base file the url is used unchecked, here and in run, so the options must hold one
  // of the two.
  if (!options_.baseFile) {
    // A site named in the options wins over the one in the address.
    if (!options_.siteHost) options_.siteHost = siteOfAddress(*options_.url);
    return {};
  }
  const std::string& path = *options_.baseFile;
  if (std::string problem = readBase(path, scratch_, base_); !problem.empty()) return problem;
  if (!base_.holdsALink) return "the base file " + path + " holds no link";
  if (base_.lineFeedsOnly)
    progress_.notice("the base file " + path +
                     " has no CR line ends: its LF-ended lines are read as one line, as the window reads them");
  return {};
}

std::string ScanJob::openStore(BatchHarvest& harvest) {
  // The store then stays unopened, and run passes BatchRun a null pointer in its place.
  if (!options_.database) return {};
  std::string error = store_.open(*options_.database);
  // prepare has to see the harvest before BatchRun plans its first round, because that round
  // leaves out links already marked as fetched.
  return error.empty() ? store_.prepare(options_.resume, harvest) : error;
}

std::string ScanJob::openOutputs() {
  // The SQL output is opened in every case, the two reports only when a path was given;
  // writeReports repeats the same tests, so it commits only what was opened here.
  if (std::string error = sql_.open(options_.outputPath, outFd_); !error.empty())
    return "the SQL could not be written: " + error;
  if (options_.failedPath)
    if (std::string error = failed_.open(options_.failedPath, outFd_); !error.empty())
      return "the failed links could not be written: " + error;
  if (options_.summaryPath)
    if (std::string error = summary_.open(options_.summaryPath, outFd_); !error.empty())
      return "the summary could not be written: " + error;
  return {};
}

// The output of a stored harvest is what the store holds; a store that
// failed leaves what this run holds.
platform::LineBlock ScanJob::rows(BatchHarvest& harvest, const BatchSessionEnd& end) {
  platform::LineBlock rows;
  // store_.rows answers an error text, so a text that isn't empty means the store could not be
  // read. The harvest's rows then replace whatever was put into the block.
  if (!options_.database || end.end == BatchEnd::Failed || !store_.rows(harvest.links().size(), rows).empty())
    rows = harvest.takeRows();
  return rows;
}

// A stop signal ends a wait for the output (a FIFO nobody opens, a pipe
// nobody reads). Rows that cannot be written are not thrown away: with --db
// they are stored already, without it they are saved aside. Answers the exit
// status of a failure, or 0.
int ScanJob::writeSql(const platform::LineBlock& lines, size_t rows) {
  // The same object ends the wait inside commit and is asked afterwards, which tells a stop from
  // any other failure.
  const StopSince writing;
  std::string error = sql_.commit(lines, writing);
  if (error.empty()) return 0;
  // Asked once, so that the message and the exit status agree even if a signal comes in between.
  bool stopped = writing.stopped();
  if (stopped)
    progress_.notice("stopped by " + signalName(latestStopSignal()) + " before the SQL was written");
  else
    progress_.notice("the SQL could not be written: " + error);
  std::string what = std::to_string(rows) + " rows";
  std::string savedPath;
  if (options_.database)
    progress_.notice("the " + what + " are kept in " + *options_.database);
  else if (std::string failed = saveInTemporaryFolder(lines, savedPath); !failed.empty())
    progress_.notice("nor could the " + what + " be saved aside: " + failed);
  else
    progress_.notice("the SQL of the " + what + " is saved in " + savedPath);
  // A failed output decides the exit status even when the rows were saved elsewhere, because they
  // are not where they were asked for.
  return stopped ? exitSignalBase + latestStopSignal() : exitFailure;
}

std::string ScanJob::writeReports(const BatchHarvest& harvest, const HarvestCounts& counts, bool interrupted) {
  if (options_.failedPath)
    if (std::string error = failed_.commit(failedBaseLines(harvest, counts)); !error.empty())
      return "the failed links could not be written: " + error;
  if (options_.summaryPath)
    if (std::string error = summary_.commit(std::vector<std::string>{summaryJson(harvest, counts, interrupted)});
        !error.empty())
      return "the summary could not be written: " + error;
  return {};
}

int ScanJob::tellEnd(const BatchSessionEnd& end, const BatchRun& run, const BatchHarvest& harvest,
                     const HarvestCounts& counts) {
  // The message can say "wrote" because run gets here only after the SQL and the reports were
  // committed.
  if (end.end == BatchEnd::Interrupted) {
    progress_.notice("stopped by " + signalName(end.signal) + " after " + std::to_string(run.pagesDone()) + " of " +
                     std::to_string(run.pagesPlanned()) + " pages; wrote the " + std::to_string(counts.rows) +
                     " rows harvested so far");
    return exitSignalBase + end.signal;
  }
  // The comma runs the notice first and then gives the exit status as the value returned.
  if (end.end == BatchEnd::Failed) return progress_.notice("the scan stopped: " + end.error), exitFailure;
  // finish comes first because it ends a live line; summaryLine doesn't, and its text would run on
  // from the page line.
  progress_.finish(summaryTally(counts));
  for (const std::string& line : summaryDetails(harvest, counts)) progress_.summaryLine(line);
  return counts.failed.empty() ? 0 : exitSomeFailed;
}

int ScanJob::run(const StopRequest& stopRequested) {
  if (std::string problem = readTheBase(); !problem.empty()) return progress_.notice(problem), exitFailure;
  // A single address becomes a harvest of one link, so the later stages need no second path.
  // BatchRun keeps a reference to the harvest, which therefore has to outlive it.
  BatchHarvest harvest(options_.baseFile ? base_.lines : std::vector<std::string>{*options_.url});
  if (std::string error = openStore(harvest); !error.empty()) return progress_.notice(error), exitFailure;
  if (std::string error = openOutputs(); !error.empty()) return progress_.notice(error), exitFailure;
  BatchRun run(harvest, progress_, options_.retries, options_.database ? &store_ : nullptr);
  BatchSessionEnd end = runBatchSession(options_, options_.baseFile ? &base_ : nullptr, scratch_, run, stopRequested);
  // Counted before rows() may call takeRows, so the figures don't depend on what that leaves in
  // the harvest.
  HarvestCounts counts = harvest.counts();
  // How the session ended isn't looked at yet: a scan that failed or was stopped still writes the
  // rows it has, and tellEnd then turns the end into the exit status.
  if (int status = writeSql(outputLines(end.header, rows(harvest, end), options_.format), counts.rows); status != 0)
    return status;
  if (std::string error = writeReports(harvest, counts, end.end == BatchEnd::Interrupted); !error.empty())
    return progress_.notice(error), exitFailure;
  return tellEnd(end, run, harvest, counts);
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
      // Usage errors go to the error descriptor with status 2, while help and version are answers
      // that were asked for and go to the output with 0.
      say(errFd, "lootmine-scan: " + parsed.error + "\n");
      say(errFd, batchUsageHint);
      return exitUsage;
    case BatchCommand::Scan:
      break;
  }
  // Only the Scan command gets this far; the others have returned above.
  ScanJob job(parsed.options, outFd, errFd);
  return job.run(stopRequested);
}
