// The built lootmine-scan, stopped by a signal in the middle of a scan.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SchemeFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the built scanner as a child process against a site the test starts, stops it with a
// signal, and checks the exit status and the SQL that is left. The first test stops a scan between
// pages and compares the partial list; the BatchSignalWait tests stop a child that is held up by a
// fifo, a full standard output or a full standard error. The site has to start before the child,
// because its port goes into the arguments. The tests then watch the site's request count, so that
// the signal arrives while the scan is under way.
const std::string header = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";

fs::path scanProgram() { return LOOTMINE_SCAN_PROGRAM; }

// A file that is missing or cannot be opened gives an empty string, so a lost output shows up as a
// failed comparison in the caller.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The SQL for the first pages entries of ids, in base order. ids must hold at least that many, as
// the index is not checked; with pages 0 the header line alone is left.
std::string expectedSql(const std::vector<std::string>& ids, size_t pages) {
  std::string sql = header + "\n";
  for (size_t i = 0; i < pages; ++i)
    for (const std::string& tuple : demo::expectedTuples(demo::npcPageFor(ids[i]), "0.001")) sql += tuple + "\n";
  return sql;
}

// name is used twice: as the text expected after "stopped by " and as the suffix of the test's
// name, so it must stay alphanumeric.
struct SignalCase {
  int signal;
  const char* name;
  bool toFile;
};

class BatchSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(BatchSignalTest, WritesThePartialListAndSaysSo) {
  const SignalCase& c = GetParam();
  ASSERT_TRUE(fs::exists(scanProgram())) << scanProgram() << " is not built";
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/batch_signal_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  fs::path folder = pattern;
  demo::DemoSite site;
  ASSERT_TRUE(site.start(0));

  std::vector<std::string> ids;
  std::string base;
  // Ids 216030 to 216129 are many more links than the three requests awaited below, so the signal
  // should find links still to fetch; ASSERT_LT checks that it did.
  for (int n = 0; n < 100; ++n) {
    ids.push_back(std::to_string(216030 + n));
    base += "/" + ids.back() + "\r\n";
  }
  std::ofstream(folder / "base.txt", std::ios::binary) << base;
  std::vector<std::string> arguments = {scanProgram(), "--site-host", "127.0.0.1:" + std::to_string(site.port()),
                                        "--interval",  "100",         "--format",
                                        "list"};
  if (c.toFile) arguments.insert(arguments.end(), {"-o", folder / "out.sql"});
  arguments.push_back(folder / "base.txt");
  childtest::ChildSetUp setUp;
  setUp.arguments = arguments;
  setUp.outputPath = folder / "stdout";
  setUp.errorPath = folder / "stderr";
  childtest::ChildProgram scan(setUp);
  ASSERT_GT(scan.pid(), 0);

  // If the deadline passes first, the signal is sent all the same and ASSERT_GE below reports the
  // missing requests.
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (site.totalRequests() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(scan.signal(c.signal));
  // The child catches the signal and exits by itself, with 143 for SIGTERM, 130 for SIGINT and 129
  // for SIGHUP. A child that a signal kills outright is reported differently, as 1000 plus the
  // signal in batch_store_kill_test.cpp.
  EXPECT_EQ(scan.wait(20s).status, 128 + c.signal);

  // Counted after the child has ended, so the number can no longer grow. At least 3 pages also
  // keeps the unsigned pages - 1 below from wrapping.
  size_t pages = site.totalRequests();
  ASSERT_GE(pages, 3u);
  ASSERT_LT(pages, ids.size());
  std::string written = readFile(folder / (c.toFile ? "out.sql" : "stdout"));
  // The pages processed in full; the last one asked for may still have been on its way.
  EXPECT_TRUE(written == expectedSql(ids, pages) || written == expectedSql(ids, pages - 1)) << written;
  EXPECT_NE(readFile(folder / "stderr").find(std::string("stopped by ") + c.name), std::string::npos)
      << readFile(folder / "stderr");
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM", true}, SignalCase{SIGINT, "SIGINT", false},
                                           SignalCase{SIGHUP, "SIGHUP", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Waits on the output end on a stop signal ----------------------------------

class BatchSignalWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(scanProgram())) << scanProgram() << " is not built";
    char pattern[] = "/tmp/batch_signal_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    // The child gets this folder as TMPDIR, so savedAside finds what this child left and nothing
    // from other programs.
    fs::create_directory(folder / "tmp");
  }
  void TearDown() override {
    for (int fd : pipeEnds) ::close(fd);
    fs::remove_all(folder);
  }

  // lootmine-scan fetching the one page of the worked example from site.
  childtest::ChildSetUp scanOfOnePage(const demo::DemoSite& site, std::vector<std::string> output) {
    std::string host = "127.0.0.1:" + std::to_string(site.port());
    childtest::ChildSetUp setUp;
    setUp.arguments = {scanProgram(), "--format", "list", "--site-host", host};
    setUp.arguments.insert(setUp.arguments.end(), output.begin(), output.end());
    setUp.arguments.insert(setUp.arguments.end(), {"--url", "http://" + host + "/?aion=npc_info&id=253653"});
    setUp.errorPath = folder / "stderr";
    setUp.environment = {{"TMPDIR", folder / "tmp"}};
    return setUp;
  }
  // A pipe nobody reads: its write end.
  int unreadPipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    // TearDown closes both ends. The read end has to stay open until then: with no reader left, a
    // write would fail with EPIPE instead of waiting.
    pipeEnds.insert(pipeEnds.end(), {ends[0], ends[1]});
    return ends[1];
  }
  // Waits until the child has been waiting for a while: the site answered
  // and then the child went on for a bit.
  static void letItWait(const demo::DemoSite& site) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (site.totalRequests() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Time to get from the answered request to the blocked write. The tests check with ended()
    // that the child is still there.
    std::this_thread::sleep_for(300ms);
  }
  std::string errors() const { return readFile(folder / "stderr"); }
  // The SQL saved in the temporary folder.
  std::string savedAside() const {
    std::vector<fs::path> saved(fs::directory_iterator(folder / "tmp"), {});
    // Any count but one gives a text such as "(0 files saved)", which cannot equal the expected
    // SQL and names the count in the failure.
    return saved.size() == 1 ? readFile(saved[0]) : "(" + std::to_string(saved.size()) + " files saved)";
  }

  fs::path folder;
  std::vector<int> pipeEnds;
};

TEST_F(BatchSignalWait, FifoWithoutAReaderEndsOnSigtermAndTheRowsAreSavedAside) {
  demo::DemoSite site;
  ASSERT_TRUE(site.start(0));
  // Opening a fifo for writing normally blocks until a reader opens it, and here none does.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  childtest::ChildProgram scan(scanOfOnePage(site, {"-o", folder / "fifo"}));
  letItWait(site);
  ASSERT_FALSE(scan.ended()) << "the tool waits for a reader";
  auto stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(scan.signal(SIGTERM));
  EXPECT_EQ(scan.wait(10s).status, 128 + SIGTERM);
  // This is the real limit on the stop; the 10 s above just keep a hanging child from blocking the
  // test.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
  EXPECT_NE(errors().find("stopped by SIGTERM before the SQL was written"), std::string::npos) << errors();
  EXPECT_EQ(savedAside(), expectedSql({"253653"}, 1));
}

TEST_F(BatchSignalWait, StandardOutputNobodyReadsEndsOnSigint) {
  demo::DemoSite site;
  site.setRowsPerPage(3000);  // SQL of some 100 KB: more than a pipe holds
  ASSERT_TRUE(site.start(0));
  childtest::ChildSetUp setUp = scanOfOnePage(site, {});
  setUp.outputFd = unreadPipe();
  childtest::ChildProgram scan(setUp);
  letItWait(site);
  ASSERT_FALSE(scan.ended()) << "the tool waits for the pipe";
  ASSERT_TRUE(scan.signal(SIGINT));
  EXPECT_EQ(scan.wait(10s).status, 128 + SIGINT);
  std::string sql = header + "\n";
  // The 3000 must match setRowsPerPage above, since the expected rows are worked out from a page
  // of the same size.
  for (const std::string& tuple : demo::expectedTuples(demo::largeNpcPage("253653", 3000), "0.001"))
    sql += tuple + "\n";
  // The saved file holds the SQL from its first byte, not just the rest the pipe had no room for.
  EXPECT_EQ(savedAside(), sql);
}

// Progress to a standard error nobody reads holds the scan, not the stop:
// once a stop signal has come it is given up, and the rows are written.
TEST_F(BatchSignalWait, StandardErrorNobodyReadsDoesNotHoldTheStop) {
  schemetest::LoopbackSite site;
  ASSERT_TRUE(site.start());
  std::string base;
  // Makes the progress lines long. A Linux pipe holds 65536 bytes by default, so some 250 lines of
  // about 260 bytes fill it well before page 600.
  const std::string longName(200, 'N');
  for (int id = 1; id <= 600; ++id) {
    site.setPage(std::to_string(id), demo::renderNpcPage(demo::barePage(longName, {{{"7", "1 - 2", "5 %"}}})));
    base += "/" + std::to_string(id) + "\r\n";
  }
  std::ofstream(folder / "base.txt", std::ios::binary) << base;
  childtest::ChildSetUp setUp;
  setUp.arguments = {scanProgram(), "--site-host", site.host(), "--interval",       "0",
                     "--format",    "list",        "-o",        folder / "out.sql", folder / "base.txt"};
  setUp.errorFd = unreadPipe();
  childtest::ChildProgram scan(setUp);
  // Some 250 lines of progress fill the pipe; then the requests stop coming.
  size_t requests = 0;
  for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(300ms);
    size_t now = site.requestedIds().size();
    // Two equal counts 300 ms apart mean the scan has stalled: 0, 140, 250, 250 ends the loop at
    // the last. Requiring now > 0 keeps a slow start from passing for a stall.
    if (now == requests && now > 0) break;
    requests = now;
  }
  ASSERT_GT(requests, 100u);
  ASSERT_LT(requests, 600u) << "the pipe never filled";
  ASSERT_TRUE(scan.signal(SIGTERM));
  EXPECT_EQ(scan.wait(10s).status, 128 + SIGTERM);
  // Every page processed; the last one asked for may still have been on its way.
  size_t pages = site.requestedIds().size();
  auto sqlOf = [](size_t pageCount) {
    std::string sql = header + "\n";
    // Page 1 gives "(1, 7, 1,  2, 5),": item 7, then "1 - 2" and "5 %" as numbers. The two spaces
    // before the second number belong to the format, as the comparison is byte for byte.
    for (size_t id = 1; id <= pageCount; ++id) sql += "(" + std::to_string(id) + ", 7, 1,  2, 5),\n";
    return sql;
  };
  std::string written = readFile(folder / "out.sql");
  EXPECT_TRUE(written == sqlOf(pages) || written == sqlOf(pages - 1)) << pages << " pages asked for";
}

}  // namespace
