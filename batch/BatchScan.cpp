#include "batch/BatchScan.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "BuildConfig.h"
#include "batch/BatchBase.h"
#include "batch/BatchHarvest.h"
#include "batch/BatchOutput.h"
#include "batch/BatchReport.h"
#include "batch/BatchRun.h"
#include "batch/BatchStore.h"

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitSomeFailed = 3;
constexpr int exitSignalBase = 128;

void say(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

std::string signalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

// The site of a page address, as --site-host would name it: what follows
// "http://" up to the path; none when that is no site host.
std::optional<std::string> siteOfAddress(const std::string& address) {
  size_t start = address.find("://");
  if (start == std::string::npos) return std::nullopt;
  start += 3;
  std::string host = address.substr(start, address.find_first_of("/?#", start) - start);
  return isSiteHost(host) ? std::optional<std::string>(host) : std::nullopt;
}

void tellSummary(BatchProgress& progress, const BatchHarvest& harvest, const HarvestCounts& counts) {
  progress.finish(summaryTally(counts));
  for (const std::string& line : summaryDetails(harvest, counts)) progress.summaryLine(line);
}

int scan(BatchOptions options, int outFd, int errFd, const StopRequest& stopRequested) {
  BatchProgress progress(errFd, progressModeFor(errFd, options.quiet));
  BatchScratch scratch;
  BatchBase base;
  if (options.baseFile) {
    if (std::string problem = readBase(*options.baseFile, scratch, base); !problem.empty())
      return say(errFd, "lootmine-scan: " + problem + "\n"), exitFailure;
    if (!base.holdsALink) return progress.notice("the base file " + *options.baseFile + " holds no link"), exitFailure;
    if (base.lineFeedsOnly)
      progress.notice("the base file " + *options.baseFile +
                      " has no CR line ends: its LF-ended lines are read as one line, as the window reads them");
  } else if (!options.siteHost) {
    options.siteHost = siteOfAddress(*options.url);
  }
  BatchHarvest harvest(options.baseFile ? base.lines : std::vector<std::string>{*options.url});
  BatchStore store;
  if (options.database) {
    std::string error = store.open(*options.database);
    if (error.empty()) error = store.prepare(options.resume, harvest);
    if (!error.empty()) return progress.notice(error), exitFailure;
  }
  BatchOutputTarget output;
  if (std::string error = output.open(options.outputPath, outFd); !error.empty())
    return progress.notice("the SQL could not be written: " + error), exitFailure;
  BatchRun run(harvest, progress, options.retries, options.database ? &store : nullptr);
  BatchSessionEnd end = runBatchSession(options, options.baseFile ? &base : nullptr, scratch, run, stopRequested);
  HarvestCounts counts = harvest.counts();
  std::vector<std::string> rows;
  // The output of a stored harvest is what the store holds; a store that
  // failed leaves what this run holds.
  if (!options.database || end.end == BatchEnd::Failed || !store.rows(harvest.links().size(), rows).empty())
    rows = harvest.rows();
  if (std::string error = output.commit(outputLines(end.header, std::move(rows), options.format)); !error.empty()) {
    // A reader that has gone (| head -1) wants no more, and no word of it.
    if (output.readerGone()) return exitSignalBase + SIGPIPE;
    progress.notice("the SQL could not be written: " + error);
    return exitFailure;
  }
  if (end.end == BatchEnd::Interrupted) {
    progress.notice("stopped by " + signalName(end.signal) + " after " + std::to_string(run.pagesDone()) + " of " +
                    std::to_string(run.pagesPlanned()) + " pages; wrote the " + std::to_string(counts.rows) +
                    " rows harvested so far");
    return exitSignalBase + end.signal;
  }
  if (end.end == BatchEnd::Failed) return progress.notice("the scan stopped: " + end.error), exitFailure;
  tellSummary(progress, harvest, counts);
  return counts.failed.empty() ? 0 : exitSomeFailed;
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
      say(errFd, batchUsageHint);
      return exitUsage;
    case BatchCommand::Scan:
      break;
  }
  return scan(parsed.options, outFd, errFd, stopRequested);
}
