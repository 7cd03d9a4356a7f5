// The output of lootmine-scan: by default one SQL statement that loads as it
// is (here into a real SQLite database), the list's lines with --format
// list; standard output, a file or "-"; the base from a file or standard
// input; an output that cannot be written fails before the first request.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo/DemoSite.h"
#include "tests/support/BatchToolFixture.h"
#include "tests/support/SqlRows.h"

namespace {

using batchtest::demoTuples;
using batchtest::listOf;
using batchtest::sqlOf;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BatchFormatTest : public batchtest::BatchToolTest {
 protected:
  void SetUp() override {
    BatchToolTest::SetUp();
    ASSERT_TRUE(site.start(0));
    host = "127.0.0.1:" + std::to_string(site.port());
  }
  std::string address(const std::string& id) const { return "http://" + host + "/?aion=npc_info&id=" + id; }

  demo::DemoSite site;
  std::string host;
};

// The rows a statement puts into a fresh SQLite table, as text.
std::vector<std::string> loadIntoSqlite(const std::string& sql, std::string& error) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  sqlite3_open(":memory:", &db);
  char* message = nullptr;
  std::string script = std::string(sqltest::createDroplist) + ";\n" + sql;
  if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) error = message ? message : "?";
  sqlite3_free(message);
  auto collect = [](void* into, int, char** values, char**) {
    static_cast<std::vector<std::string>*>(into)->push_back(sqltest::rowText(values));
    return 0;
  };
  sqlite3_exec(db, sqltest::selectDroplist, collect, &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

TEST_F(BatchFormatTest, TheSqlLoadsIntoSqliteWithEveryRow) {
  std::vector<std::string> ids = {"253653", batchtest::idWithoutRows(300000), "216030", "300101"};
  auto base = writeBase(batchtest::baseOf(ids));
  ASSERT_EQ(run({"--site-host", host, "--interval", "0", base}), 0) << stderrText;
  EXPECT_EQ(stdoutText, sqlOf(demoTuples(ids)));
  std::string error;
  std::vector<std::string> rows = loadIntoSqlite(stdoutText, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(rows, sqltest::valuesOf(demoTuples(ids)));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "253653|512|1|3|0.5"), rows.end());
}

TEST_F(BatchFormatTest, APageWithoutRowsGivesAnEmptyFileOrTheHeader) {
  std::string empty = batchtest::idWithoutRows(300000);
  EXPECT_EQ(run({"--url", address(empty)}), 0) << stderrText;
  EXPECT_EQ(stdoutText, "");
  EXPECT_EQ(run({"--url", address(empty), "--format", "list"}), 0) << stderrText;
  EXPECT_EQ(stdoutText, listOf({}));
}

TEST_F(BatchFormatTest, WritesWhereverItIsTold) {
  std::vector<std::string> tuples = demoTuples({"216030"});
  EXPECT_EQ(run({"--url", address("216030"), "-o", "-"}), 0);
  EXPECT_EQ(stdoutText, sqlOf(tuples));
  EXPECT_EQ(run({"--url", address("216030"), "-o" + (folder / "joined.sql").string()}), 0);
  EXPECT_EQ(batchtest::readFile(folder / "joined.sql"), sqlOf(tuples));
  EXPECT_EQ(run({"--url", address("216030"), "--output=" + (folder / "long.sql").string(), "--format=list"}), 0);
  EXPECT_EQ(batchtest::readFile(folder / "long.sql"), listOf(tuples));
  EXPECT_EQ(stdoutText, "");
}

TEST_F(BatchFormatTest, ReadsTheBaseFromStandardInput) {
  auto base = writeBase(batchtest::baseOf({"216030", "253653"}));
  int saved = ::dup(STDIN_FILENO);
  int fd = ::open(base.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDIN_FILENO);
  int status = run({"--site-host", host, "--interval", "0", "-"});
  ::dup2(saved, STDIN_FILENO);
  ::close(fd);
  ::close(saved);
  EXPECT_EQ(status, 0) << stderrText;
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"216030", "253653"})));
}

// The base's lines end in LF alone: one line, as the window reads it, whose
// address holds line feeds and cannot be sent; the tool says why.
TEST_F(BatchFormatTest, TellsOfABaseWithoutCarriageReturns) {
  auto base = writeBase("/216030\n/253653\n");
  EXPECT_EQ(run({"--site-host", host, "--interval", "0", base}), 3);
  EXPECT_TRUE(has(stderrText, "has no CR line ends")) << stderrText;
  EXPECT_TRUE(has(stderrText, "1 links failed:\n  line 1, ")) << stderrText;
  EXPECT_EQ(site.totalRequests(), 0u);
}

TEST_F(BatchFormatTest, AnOutputThatCannotBeWrittenFailsBeforeAnyRequest) {
  auto base = writeBase(batchtest::baseOf({"216030"}));
  for (std::string target : {(folder / "missing" / "out.sql").string(), (base / "out.sql").string()}) {
    EXPECT_EQ(run({"--site-host", host, "--interval", "0", "-o", target, base}), 1) << target;
    EXPECT_TRUE(has(stderrText, "the SQL could not be written")) << stderrText;
  }
  EXPECT_EQ(site.totalRequests(), 0u);
  // A full disk shows only when the lines go out.
  EXPECT_EQ(run({"--site-host", host, "--interval", "0", "-o", "/dev/full", base}), 1);
  EXPECT_TRUE(has(stderrText, "No space left on device")) << stderrText;
}

TEST_F(BatchFormatTest, AUsageErrorIsOneLineAndAHint) {
  EXPECT_EQ(run({"--format", "csv", "base.txt"}), 2);
  EXPECT_EQ(stderrText,
            "lootmine-scan: --format wants sql or list, not \"csv\"\n"
            "usage: lootmine-scan [OPTION]... BASEFILE | --url ADDRESS; try --help\n");
  EXPECT_EQ(run({"-V"}), 0);
  EXPECT_EQ(stdoutText.rfind("lootmine-scan ", 0), 0u);
}

}  // namespace
