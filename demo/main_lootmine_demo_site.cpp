// lootmine-demo-site [--port P] [--rows N] [--log FILE]
// lootmine-demo-site --expected-sql BASEFILE
// lootmine-demo-site --help | --version
//
// Serves generated NPC pages on 127.0.0.1 (port 8686 unless told; 0 picks a
// free port) until SIGINT or SIGTERM. Says "listening on 127.0.0.1:PORT" on
// standard error once it accepts connections (standard output stays clean for
// whoever shares it). --rows gives every page N drop rows; --log appends a
// line per request, "STATUS TARGET" (the target's control bytes as \xHH).
//
// --expected-sql prints the SQL that scanning BASEFILE (lines "/" and an NPC
// id, CR LF) against the site must give, with the default chance 0.001.

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "BuildConfig.h"
#include "demo/DemoLogLine.h"
#include "demo/DemoPages.h"
#include "demo/DemoSite.h"

namespace {

constexpr const char* usage =
    "usage: lootmine-demo-site [--port P] [--rows N] [--log FILE]\n"
    "       lootmine-demo-site --expected-sql BASEFILE\n"
    "       lootmine-demo-site --help | --version\n";
constexpr std::string_view resultHeader = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";
constexpr int defaultPort = 8686;

struct SiteOptions {
  int port = defaultPort;
  size_t rows = 0;
  std::string logPath;
};

// Decimal digits only: no sign, so that "-1" is no port.
template <class Number>
bool parseNumber(std::string_view text, Number max, Number& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= max;
}

bool parseOptions(int argc, char** argv, SiteOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (i + 1 >= argc) return false;
    std::string_view value = argv[++i];
    bool ok = name == "--port"   ? parseNumber(value, 65535, options.port)
              : name == "--rows" ? parseNumber(value, size_t{1000000}, options.rows)
              : name == "--log"  ? (options.logPath = value, !value.empty())
                                 : false;
    if (!ok) return false;
  }
  return true;
}

// The server's threads inherit the blocked signals; the main thread takes
// them synchronously with sigwait, so no work happens in a signal handler.
bool blockStopSignals(sigset_t& signals) {
  return sigemptyset(&signals) == 0 && sigaddset(&signals, SIGINT) == 0 && sigaddset(&signals, SIGTERM) == 0 &&
         pthread_sigmask(SIG_BLOCK, &signals, nullptr) == 0;
}

// The lines of a base made of "/" + id lines ended by CR LF; false for any
// other line, for which the site promises nothing.
bool printExpectedSql(const char* basePath) {
  std::ifstream in(basePath, std::ios::binary);
  if (!in) return false;
  std::string sql = std::string(resultHeader) + "\n";
  for (std::string line; std::getline(in, line, '\n');) {
    if (line.empty() || line.back() != '\r' || line.front() != '/') return false;
    std::string_view id = std::string_view(line).substr(1, line.size() - 2);
    if (!demo::isNpcId(id)) return false;
    for (const std::string& tuple : demo::expectedTuples(demo::npcPageFor(id), "0.001")) sql += tuple + "\n";
  }
  return in.eof() && std::fwrite(sql.data(), 1, sql.size(), stdout) == sql.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  SiteOptions options;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return std::fputs(usage, stdout) < 0 ? 1 : 0;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return std::puts("lootmine-demo-site " LOOTMINE_VERSION) < 0 ? 1 : 0;
  if (argc == 3 && std::strcmp(argv[1], "--expected-sql") == 0) {
    if (printExpectedSql(argv[2])) return 0;
    return std::fprintf(stderr, "lootmine-demo-site: %s is no base of \"/\" + id lines\n", argv[2]), 1;
  }
  if (!parseOptions(argc, argv, options)) return std::fputs(usage, stderr), 2;

  sigset_t signals;
  if (!blockStopSignals(signals)) return std::perror("lootmine-demo-site: signals"), 1;

  std::ofstream log;
  std::mutex logMutex;
  demo::DemoSite site;
  site.setRowsPerPage(options.rows);
  if (!options.logPath.empty()) {
    log.open(options.logPath, std::ios::app);
    if (!log) return std::fprintf(stderr, "lootmine-demo-site: cannot open %s\n", options.logPath.c_str()), 1;
    site.setRequestObserver([&log, &logMutex](const std::string& target, int status) {
      std::lock_guard<std::mutex> lock(logMutex);
      log << demo::logLine(status, target) << '\n' << std::flush;
    });
  }
  if (!site.start(options.port)) {
    std::fprintf(stderr, "lootmine-demo-site: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  std::fprintf(stderr, "listening on 127.0.0.1:%d\n", site.port());

  int signal = 0;
  if (sigwait(&signals, &signal) != 0) return std::perror("lootmine-demo-site: sigwait"), 1;
  site.stop();
  std::fprintf(stderr, "lootmine-demo-site: stopped after %zu requests\n", site.totalRequests());
  return 0;
}
