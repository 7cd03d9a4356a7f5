// --db keeps the harvest in a SQLite database, each page as it ends, and
// the output comes from it; --resume fetches only what is not fetched yet.
// A database that is not a harvest store, or cannot be used, is refused
// before anything is fetched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/BatchToolFixture.h"
#include "tests/support/FlakySite.h"

namespace {

using batchtest::baseOf;
using batchtest::demoTuples;
using batchtest::sqlOf;
using flaky::Answer;

// The rows a query gives, each row's columns joined by "|".
std::vector<std::string> query(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  std::vector<std::string> rows;
  // Opening read-only does not create a missing file, so asking about one gives no rows and leaves
  // nothing behind.
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    auto collect = [](void* into, int columns, char** values, char**) {
      std::string row;
      // SQLite passes a NULL column as a null pointer, from which no std::string may be built; it
      // is shown as the word NULL.
      for (int i = 0; i < columns; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
      static_cast<std::vector<std::string>*>(into)->push_back(row);
      // Anything but 0 would make sqlite3_exec stop with an error after this row.
      return 0;
    };
    char* error = nullptr;
    // A failed query gives a single "error: ..." row in place of what was collected, so the
    // message appears in the caller's comparison. The text belongs to SQLite and is released with
    // sqlite3_free, which accepts null.
    if (sqlite3_exec(handle, sql.c_str(), collect, &rows, &error) != SQLITE_OK) rows = {"error: " + std::string(error)};
    sqlite3_free(error);
  }
  // SQLite normally hands out a handle even when opening fails, so it is closed on both paths.
  sqlite3_close(handle);
  return rows;
}

// Creates the database if it does not exist, as sqlite3_open opens for reading and writing. It
// returns void because ASSERT_EQ needs that.
void execute(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  sqlite3_open(db.c_str(), &handle);
  ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
  sqlite3_close(handle);
}

class BatchStoreTest : public batchtest::BatchToolTest {
 protected:
  void SetUp() override {
    BatchToolTest::SetUp();
    site.script("404", {{404}});
    // The first two requests for 503 fail and the third gets its page. As scan() allows no
    // retries, that takes three runs.
    site.script("503", {{503, "", false}, {503, "", false}, Answer{}});
    ASSERT_TRUE(site.start());
    db = folder / "harvest.db";
  }
  // One run of the tool over ids, one link a line; returns its exit status. With --retries 0 a
  // link is asked for at most once a run, which makes the request counts in the tests exact.
  int scan(const std::vector<std::string>& ids, std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--site-host", site.host(), "--interval", "0", "--retries", "0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(writeBase(baseOf(ids)));
    return run(arguments);
  }

  flaky::FlakySite site;
  std::filesystem::path db;
};

TEST_F(BatchStoreTest, KeepsEveryPageWithItsRowsAsNumbersAndText) {
  std::string empty = batchtest::idWithoutRows(300000);
  EXPECT_EQ(scan({"216030", empty, "404"}, {"--db", db}), 3) << stderrText;
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"216030"})));

  // The numbers keep their kind, 100 as integer and 2.75 as real, while tuple holds the text as it
  // is written out. The 404 page adds no rows here, though it has its line in pages.
  EXPECT_EQ(query(db,
                  "SELECT mobId, itemId, max, min, chance, typeof(mobId), typeof(chance), line, tuple FROM "
                  "droplist ORDER BY line, position"),
            (std::vector<std::string>{"216030|182200|1|1|100|integer|integer|1|(216030, 182200, 1,  1, 100),",
                                      "216030|186000|3|7|2.75|integer|real|1|(216030, 186000, 3,  7, 2.75),",
                                      "216030|186001|1|2|0.001|integer|real|1|(216030, 186001, 1,  2, 0.001),"}));
  EXPECT_EQ(
      query(db, "SELECT line, link, npc, outcome, status, reason, rows FROM pages ORDER BY line"),
      (std::vector<std::string>{"1|/216030|216030|rows|200|NULL|3", "2|/" + empty + "|" + empty + "|no rows|200|NULL|0",
                                "3|/404|404|http error|404|HTTP 404|0"}));
  // The time differs from run to run, so just its shape is checked: 10 characters of date, a T, 8
  // of time and a Z make 20.
  std::vector<std::string> times = query(db, "SELECT fetched_at FROM pages WHERE line = 1");
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].size(), 20u) << times[0];  // 2026-01-02T03:04:05Z
  EXPECT_EQ(times[0].back(), 'Z');
}

TEST_F(BatchStoreTest, ResumeFetchesOnlyWhatIsNotFetchedYet) {
  std::vector<std::string> ids = {"216030", "503", "253653"};
  EXPECT_EQ(scan(ids, {"--db", db}), 3);
  EXPECT_EQ(scan(ids, {"--db", db, "--resume"}), 3);  // the second 503
  EXPECT_EQ(scan(ids, {"--db", db, "--resume"}), 0) << stderrText;
  // 503 was fetched last but stands second, as in the base: the order comes from the lines, not
  // from the time of fetching.
  EXPECT_EQ(stdoutText, sqlOf(demoTuples(ids)));
  EXPECT_EQ(site.requestsFor("216030"), 1u);
  EXPECT_EQ(site.requestsFor("253653"), 1u);
  EXPECT_EQ(site.requestsFor("503"), 3u);
  // Nothing left to fetch: the output still comes whole from the store.
  EXPECT_EQ(scan(ids, {"--db", db, "--resume"}), 0);
  EXPECT_EQ(stdoutText, sqlOf(demoTuples(ids)));
  // 1 + 1 + 3 requests, so the fourth run made none.
  EXPECT_EQ(site.requests().size(), 5u);
}

TEST_F(BatchStoreTest, ALineThatChangedIsFetchedAgainAndWithoutResumeAllIs) {
  EXPECT_EQ(scan({"216030", "253653"}, {"--db", db}), 0);
  EXPECT_EQ(scan({"216030", "101"}, {"--db", db, "--resume"}), 0);
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"216030", "101"})));
  EXPECT_EQ(site.requestsFor("216030"), 1u);
  EXPECT_EQ(scan({"216030"}, {"--db", db}), 0);
  EXPECT_EQ(site.requestsFor("216030"), 2u);
  EXPECT_EQ(query(db, "SELECT count(*) FROM pages"), std::vector<std::string>{"1"});
}

TEST_F(BatchStoreTest, ResumeOnANewDatabaseIsAPlainStart) {
  EXPECT_EQ(scan({"216030"}, {"--db", db, "--resume"}), 0) << stderrText;
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"216030"})));
}

TEST_F(BatchStoreTest, RefusesADatabaseItCannotUseBeforeAnyRequest) {
  std::ofstream(folder / "garbage.db", std::ios::binary) << std::string(4096, 'x');
  std::filesystem::create_directory(folder / "folder.db");
  execute(folder / "other.db", "CREATE TABLE accounts (name TEXT)");
  execute(folder / "newer.db", "PRAGMA application_id = 1282238830; PRAGMA user_version = 2; CREATE TABLE t (x)");
  struct Case {
    std::string name;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{"garbage.db", "not a database"},
                                         {"folder.db", "cannot open the database"},
                                         {"other.db", "is not a harvest store"},
                                         {"newer.db", "has a newer layout (2)"}}) {
    EXPECT_EQ(scan({"216030"}, {"--db", folder / c.name}), 1) << c.name;
    EXPECT_NE(stderrText.find(c.message), std::string::npos) << c.name << ": " << stderrText;
    EXPECT_EQ(stdoutText, "") << c.name;
  }
  // Checked once after the loop, for the four refused runs together.
  EXPECT_EQ(site.requests().size(), 0u);
  // --resume without --db is a mistake in the arguments and ends with 2, not with the 1 of a
  // refused database.
  EXPECT_EQ(scan({"216030"}, {"--resume"}), 2);
}

// Root writes every file it may open; a file marked immutable it cannot.
bool makeReadOnly(const std::filesystem::path& path, bool readOnly) {
  if (::geteuid() != 0) {
    std::filesystem::permissions(path, readOnly
                                           ? std::filesystem::perms::owner_read
                                           : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return true;
  }
  // Reading is enough for the ioctl calls, and an immutable file could not be opened for writing
  // when the flag is to be taken off again.
  int fd = ::open(path.c_str(), O_RDONLY);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  // Runs only if the flags could be read; otherwise flags would still start from 0 and the file's
  // other flags would be lost.
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return done;
}

TEST_F(BatchStoreTest, RefusesAReadOnlyDatabase) {
  EXPECT_EQ(scan({"216030"}, {"--db", db}), 0);
  if (!makeReadOnly(db, true)) GTEST_SKIP() << "no way to make a file read-only for root here";
  int status = scan({"216030"}, {"--db", db});
  // Lifted before the checks, because not even root can delete an immutable file, and the folder
  // could not be cleared away.
  makeReadOnly(db, false);
  EXPECT_EQ(status, 1);
  EXPECT_NE(stderrText.find("cannot be written"), std::string::npos) << stderrText;
  // The one request is that of the first run; the refused run made none.
  EXPECT_EQ(site.requests().size(), 1u);
}

}  // namespace
