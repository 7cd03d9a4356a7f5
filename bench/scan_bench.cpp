// The whole lootmine-scan process on one large page: `lootmine-scan --url` on
// a page of 5,000 drop rows (1.2 MB) and on one of 50,000 (12 MB) from a
// loopback site, against `curl` fetching the same page from the same site,
// the two runs one right after the other. Goals: at most 1.5 times curl's
// time on the smaller page and 5 times on the larger (medians), and a peak
// RSS of at most 16 MiB plus twice the page.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"

namespace {

namespace fs = std::filesystem;

constexpr double fixedMemoryMiB = 16;
constexpr double memoryPerPageByte = 2;
constexpr double mebibyte = 1024.0 * 1024.0;
constexpr int peakRuns = 5;

struct ProcessRun {
  double seconds = 0;
  long peakKiB = 0;  // only when asked for
  bool succeeded = false;
};

// The high-water mark of the process's resident memory so far, 0 once gone.
long residentPeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs the program to its end with its output thrown away. The peak is read
// from /proc while it runs: the rusage of a spawned child would count the
// memory of this (larger) process too.
ProcessRun runProcess(const std::vector<std::string>& arguments, bool measurePeak) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return run;
  int status = 0;
  pid_t ended = 0;
  while (measurePeak && (ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
    run.peakKiB = std::max(run.peakKiB, residentPeakKiB(pid));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!measurePeak) ended = ::waitpid(pid, &status, 0);
  if (ended != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// A site whose every page has the given number of rows, one per number.
demo::DemoSite& largePageSite(size_t pageRows) {
  static std::map<size_t, std::unique_ptr<demo::DemoSite>> sites;
  std::unique_ptr<demo::DemoSite>& site = sites[pageRows];
  if (!site) {
    site = std::make_unique<demo::DemoSite>();
    site->setRowsPerPage(pageRows);
    (void)site->start(0);
  }
  return *site;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void ScanOnePageAgainstCurl(benchmark::State& state, size_t pageRows, double timeRatioGoal) {
  fs::path scan = LOOTMINE_SCAN_PROGRAM;
  demo::DemoSite& site = largePageSite(pageRows);
  if (site.port() == 0) return state.SkipWithError("the loopback site did not start");
  std::string host = "127.0.0.1:" + std::to_string(site.port());
  std::string url = "http://" + host + "/?aion=npc_info&id=253653";
  double pageBytes = static_cast<double>(demo::renderNpcPage(demo::largeNpcPage("253653", pageRows)).size());

  std::vector<std::string> scanArguments = {scan, "-q", "--site-host", host, "--url", url, "-o", "/dev/null"};
  std::vector<double> scanSeconds, curlSeconds, ratios;
  long peakKiB = 0;
  for (auto _ : state) {
    ProcessRun curl = runProcess({"curl", "-s", "-o", "/dev/null", url}, false);
    ProcessRun run = runProcess(scanArguments, false);
    if (!curl.succeeded || !run.succeeded) return state.SkipWithError("curl or lootmine-scan failed");
    state.SetIterationTime(run.seconds);
    scanSeconds.push_back(run.seconds);
    curlSeconds.push_back(curl.seconds);
    ratios.push_back(run.seconds / curl.seconds);
  }
  // Apart from the timed runs, so that watching the memory costs them nothing.
  for (int i = 0; i < peakRuns; ++i) {
    ProcessRun run = runProcess(scanArguments, true);
    if (!run.succeeded) return state.SkipWithError("lootmine-scan failed");
    peakKiB = std::max(peakKiB, run.peakKiB);
  }
  double peakMiB = static_cast<double>(peakKiB) / 1024.0;
  double peakGoalMiB = fixedMemoryMiB + memoryPerPageByte * pageBytes / mebibyte;
  double ratio = median(ratios);
  state.counters["page_MiB"] = pageBytes / mebibyte;
  state.counters["scan_ms"] = 1000 * median(scanSeconds);
  state.counters["curl_ms"] = 1000 * median(curlSeconds);
  state.counters["time_ratio"] = ratio;
  state.counters["time_ratio_goal"] = timeRatioGoal;
  state.counters["peak_MiB"] = peakMiB;
  state.counters["peak_goal_MiB"] = peakGoalMiB;
  std::string missed;
  if (ratio > timeRatioGoal) missed += " time";
  if (peakMiB > peakGoalMiB) missed += " memory";
  if (!missed.empty()) state.SetLabel("above the goal:" + missed);
}

BENCHMARK_CAPTURE(ScanOnePageAgainstCurl, rows5000, 5000, 1.5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(ScanOnePageAgainstCurl, rows50000, 50000, 5.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
