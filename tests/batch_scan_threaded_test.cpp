// The batch tool end to end, in-process: the real scheme on the headless
// layer with the real clock, the real Internet layer, the demo site on a
// loopback port.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchScan.h"
#include "demo/DemoPages.h"
#include "demo/DemoSite.h"
#include "tests/support/BatchToolFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace batchtest;

const std::string header = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";

// What the scan must write for these ids, in this order, as the list holds it.
std::string expectedSql(const std::vector<std::string>& ids, const std::string& defaultChance = "0.001") {
  return listOf(demoTuples(ids, defaultChance));
}

// Runs the tool against a demo site and keeps the request targets in the order they came. The exit
// codes expected below are 0 for success, 1 for a base that cannot be used or SQL that cannot be
// written, 2 for a usage error, 3 when a link failed, and 128 plus the signal's number when
// stopped.
class BatchScanTest : public BatchToolTest {
 protected:
  void SetUp() override {
    BatchToolTest::SetUp();
    // SQL that cannot be written is saved aside, here rather than in /tmp.
    ASSERT_EQ(::setenv("TMPDIR", folder.c_str(), 1), 0);
    // Set before the site starts, so that the first request is recorded too. The list is shared
    // with requestedTargets(), hence the lock on both sides.
    site.setRequestObserver([this](const std::string& target, int) {
      std::lock_guard<std::mutex> lock(targetsMutex);
      targets.push_back(target);
    });
    ASSERT_TRUE(site.start(0));
    siteHost = "127.0.0.1:" + std::to_string(site.port());
  }

  std::vector<std::string> requestedTargets() {
    std::lock_guard<std::mutex> lock(targetsMutex);
    return targets;
  }

  demo::DemoSite site;
  std::string siteHost;
  std::mutex targetsMutex;
  std::vector<std::string> targets;
};

TEST_F(BatchScanTest, RequestsEveryLinkOnceInFileOrderAndWritesEveryTuple) {
  std::vector<std::string> ids = {"253653", "216030"};
  // Eighteen more ids, 300000 to 301717 in steps of 101, bring the base to 20 links.
  for (int n = 0; n < 18; ++n) ids.push_back(std::to_string(300000 + n * 101));
  fs::path base = writeBase(baseOf(ids));
  ASSERT_EQ(run({"--site-host", siteHost, "--interval", "0", "--format", "list", base}), 0) << stderrText;

  EXPECT_EQ(stdoutText, expectedSql(ids));
  std::vector<std::string> wanted;
  for (const std::string& id : ids) wanted.push_back("/?aion=npc_info&id=" + id);
  EXPECT_EQ(requestedTargets(), wanted);
  // Not a terminal: a line per page, then the summary.
  EXPECT_NE(stderrText.find("page 1 of 20, 2 rows so far: Stone Guard \n"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("page 20 of 20, "), std::string::npos) << stderrText;
  size_t rows = 0, empty = 0;
  for (const std::string& id : ids) {
    // Only the number of tuples matters here, so the chance passed in can be any text.
    size_t n = demo::expectedTuples(demo::npcPageFor(id), "x").size();
    rows += n;
    empty += n == 0;
  }
  // Without an empty page in the sample, the count of pages without rows would be checked against
  // zero and prove little.
  ASSERT_GT(empty, 0u);  // the sample holds pages without rows
  EXPECT_NE(stderrText.find("lootmine-scan: 20 pages, " + std::to_string(rows) + " rows, " + std::to_string(empty) +
                            " pages without rows, 0 rows rejected by the row check\n"),
            std::string::npos)
      << stderrText;
}

// With -o the SQL goes to the file and with -q a run that succeeds says nothing, so both streams
// must be empty. Options are given both with "=" and as separate words.
TEST_F(BatchScanTest, WritesTheFileWithTheChanceGivenAndStaysQuiet) {
  std::vector<std::string> ids = {"253653", "216030"};
  fs::path base = writeBase(baseOf(ids));
  fs::path out = folder / "drops.sql";
  ASSERT_EQ(run({"--site-host=" + siteHost, "--interval=0", "--default-chance", "0.25", "-o", out, "-q",
                 "--format=list", base}),
            0);
  EXPECT_EQ(readFile(out), expectedSql(ids, "0.25"));
  EXPECT_EQ(stdoutText, "");
  EXPECT_EQ(stderrText, "");
}

// A chance that is no number makes every dash row a tuple the row check
// holds back; the summary counts them.
TEST_F(BatchScanTest, CountsTheRowsTheRowCheckRejects) {
  fs::path base = writeBase("/253653\r\n/216030\r\n");
  ASSERT_EQ(run({"--site-host", siteHost, "--interval", "0", "--default-chance", "1); DROP TABLE x; --", "--format",
                 "list", base}),
            0);
  // The two pages hold 2 and 3 rows; one dash row in each takes the bad chance and is held back,
  // which leaves the 3 written here and the 2 counted as rejected. The run still ends with 0.
  EXPECT_EQ(stdoutText, header + "\n(253653, 512, 1,  3, 0.5),\n(216030, 182200, 1,  1, 100),\n" +
                            "(216030, 186000, 3,  7, 2.75),\n");
  EXPECT_NE(stderrText.find("2 pages, 3 rows, 0 pages without rows, 2 rows rejected"), std::string::npos) << stderrText;
}

TEST_F(BatchScanTest, FetchesTheOneAddressGiven) {
  ASSERT_EQ(
      run({"--site-host", siteHost, "--format", "list", "--url", "http://" + siteHost + "/?aion=npc_info&id=216030"}),
      0)
      << stderrText;
  EXPECT_EQ(stdoutText, expectedSql({"216030"}));
  EXPECT_EQ(requestedTargets(), std::vector<std::string>{"/?aion=npc_info&id=216030"});
  EXPECT_NE(stderrText.find("page 1 of 1, 3 rows so far: \xd0\x9a\xd1\x80\xd0\xb0\xd0\xba\xd0\xb5\xd0\xbd \n"),
            std::string::npos)
      << stderrText;  // "Кракен" in UTF-8
}

// A 404 is a failed link, not a page without rows.
TEST_F(BatchScanTest, AnAddressThatGivesNothingEndsWithTheHeaderOnly) {
  ASSERT_EQ(run({"--format", "list", "--url", "http://" + siteHost + "/nothing-here"}), 3) << stderrText;
  EXPECT_EQ(stdoutText, header + "\n");
  EXPECT_NE(stderrText.find("0 pages, 0 rows, 0 pages without rows"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("line 1, NPC http://" + siteHost + "/nothing-here: HTTP 404"), std::string::npos)
      << stderrText;
}

TEST_F(BatchScanTest, RefusesABaseItCannotUse) {
  fs::create_directory(folder / "folder");
  // Opening a FIFO to read waits for a writer, so a tool that did not look at the file type first
  // would hang here.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string bytes;  // none written for the missing one and the special files
    std::string message;
  };
  // Empty bytes mean that the loop creates no file, and "-" that it creates one of zero length.
  // The last case gives its length, 10, because the leading zero byte would otherwise end the
  // string at once.
  const std::vector<Case> cases = {
      {"missing.txt", "", "cannot read the base file"},
      {"folder", "", "is not a regular file"},
      {"fifo", "", "is not a regular file"},
      {"empty.txt", "-", "holds no link"},
      {"blank-lines.txt", "\r\n\r\n\r\n", "holds no link"},
      {"zero-first.txt", std::string("\0/253653\r\n", 10), "holds no link"},
  };
  for (const Case& c : cases) {
    fs::path path = folder / c.name;
    if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << (c.bytes == "-" ? "" : c.bytes);
    EXPECT_EQ(run({"--site-host", siteHost, "--interval", "0", path}), 1) << c.name;
    EXPECT_NE(stderrText.find(c.message), std::string::npos) << c.name << ": " << stderrText;
    EXPECT_EQ(stdoutText, "") << c.name;
  }
  // Each of these bases must be refused before the first request goes out.
  EXPECT_EQ(site.totalRequests(), 0u);
}

TEST_F(BatchScanTest, RefusesAnUnreadableBase) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  fs::path base = writeBase("/253653\r\n");
  fs::permissions(base, fs::perms::none);
  EXPECT_EQ(run({"--site-host", siteHost, base}), 1);
  EXPECT_NE(stderrText.find("Permission denied"), std::string::npos) << stderrText;
}

TEST_F(BatchScanTest, StopsWhenAskedAndWritesWhatItHas) {
  std::vector<std::string> ids;
  for (int n = 0; n < 200; ++n) ids.push_back(std::to_string(253653 + n));
  fs::path base = writeBase(baseOf(ids));
  fs::path out = folder / "partial.sql";
  // Gives 0 while the scan should go on and the signal to send once three requests have come in.
  // At 30 ms apart, 200 links take about 6 seconds, which leaves ample time to stop in the middle.
  auto stopAfterThreePages = [this] { return site.totalRequests() >= 3 ? SIGTERM : 0; };
  EXPECT_EQ(
      run({"--site-host", siteHost, "--interval", "30", "-o", out, "--format", "list", base}, stopAfterThreePages),
      128 + SIGTERM);

  size_t pages = requestedTargets().size();
  EXPECT_GE(pages, 3u);
  EXPECT_LT(pages, ids.size());
  // Whatever the list held: the pages that arrived in full, nothing torn.
  std::string written = readFile(out);
  // The last page requested may not have arrived when the signal came. With 4 requests the file
  // must hold the rows of all 4 ids or of the first 3; at least three requests were made, so
  // dropping one id is always possible.
  std::vector<std::string> done(ids.begin(), ids.begin() + static_cast<long>(pages));
  EXPECT_TRUE(written == expectedSql(done) ||
              written == expectedSql(std::vector<std::string>(done.begin(), done.end() - 1)))
      << written;
  EXPECT_NE(stderrText.find("stopped by SIGTERM after "), std::string::npos) << stderrText;
}

// The folder "no" does not exist, so the scan runs through and fails only when it comes to write.
TEST_F(BatchScanTest, ReportsSqlItCannotWrite) {
  fs::path base = writeBase("/253653\r\n");
  EXPECT_EQ(run({"--site-host", siteHost, "--interval", "0", "-o", folder / "no" / "out.sql", base}), 1);
  EXPECT_NE(stderrText.find("the SQL could not be written"), std::string::npos) << stderrText;
}

TEST_F(BatchScanTest, AnswersHelpVersionAndUsageErrors) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(stdoutText.find("usage: lootmine-scan"), std::string::npos);
  EXPECT_EQ(run({"--version"}), 0);
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the name.
  EXPECT_EQ(stdoutText.rfind("lootmine-scan ", 0), 0u);
  // A usage error explains itself on standard error and leaves standard output empty, so that a
  // redirected SQL file does not receive the help text; --help itself prints to standard output.
  EXPECT_EQ(run({"--interval", "soon", "base.txt"}), 2);
  EXPECT_NE(stderrText.find("--interval"), std::string::npos);
  EXPECT_NE(stderrText.find("usage: lootmine-scan"), std::string::npos);
  EXPECT_EQ(stdoutText, "");
}

}  // namespace
