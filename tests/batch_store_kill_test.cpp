// The store survives the worst: lootmine-scan --db killed with SIGKILL at
// random moments of a scan and resumed, again and again, writes exactly the
// bytes an uninterrupted scan writes, and no link is requested again once it
// was stored.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "demo/DemoSite.h"
#include "tests/support/BatchToolFixture.h"
#include "tests/support/ChildProgram.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A run of the built tool, its errors kept in a file. A run that would go on
// past the limit is killed and ends with -1.
childtest::ChildProgram startScan(std::vector<std::string> arguments, const fs::path& errors) {
  arguments.insert(arguments.begin(), LOOTMINE_SCAN_PROGRAM);
  childtest::ChildSetUp setUp;
  setUp.arguments = std::move(arguments);
  setUp.errorPath = errors;
  return childtest::ChildProgram(setUp);
}

constexpr auto runLimit = 120s;

// The NPC ids of the lines the store holds as fetched.
std::set<std::string> storedIds(const fs::path& db) {
  std::set<std::string> ids;
  if (!fs::exists(db)) return ids;
  sqlite3* handle = nullptr;
  sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  auto collect = [](void* into, int, char** values, char**) {
    static_cast<std::set<std::string>*>(into)->insert(values[0] ? values[0] : "");
    return 0;
  };
  sqlite3_exec(handle, "SELECT npc FROM pages WHERE outcome IN ('rows', 'no rows')", collect, &ids, nullptr);
  sqlite3_close(handle);
  return ids;
}

class BatchStoreKillTest : public batchtest::BatchToolTest {
 protected:
  void SetUp() override {
    BatchToolTest::SetUp();
    site.setRequestObserver([this](const std::string& target, int) {
      std::lock_guard lock(mutex);
      requested.push_back(target.substr(target.find("id=") + 3));
    });
    ASSERT_TRUE(site.start(0));
  }
  std::vector<std::string> takeRequests() {
    std::lock_guard lock(mutex);
    return std::exchange(requested, {});
  }

  demo::DemoSite site;
  std::mutex mutex;
  std::vector<std::string> requested;
};

TEST_F(BatchStoreKillTest, KilledAndResumedGivesTheBytesOfAnUninterruptedScan) {
  std::vector<std::string> ids;
  for (int n = 0; n < 300; ++n) ids.push_back(std::to_string(300000 + n * 7));
  fs::path base = writeBase(batchtest::baseOf(ids));
  std::vector<std::string> common = {"--site-host", "127.0.0.1:" + std::to_string(site.port()), "--interval", "0",
                                     "-q"};
  std::vector<std::string> whole = common;
  whole.insert(whole.end(), {"-o", folder / "whole.sql", base});
  ASSERT_EQ(startScan(whole, folder / "whole.err").wait(runLimit).status, 0)
      << batchtest::readFile(folder / "whole.err");
  takeRequests();

  std::vector<std::string> resumed = common;
  resumed.insert(resumed.end(), {"--db", folder / "harvest.db", "--resume", "-o", folder / "resumed.sql", base});
  unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(5, 120);
  int killedMidScan = 0, status = -1;
  for (int run = 0; run < 40 && status != 0; ++run) {
    std::set<std::string> stored = storedIds(folder / "harvest.db");
    childtest::ChildProgram scan = startScan(resumed, folder / "resumed.err");
    ASSERT_GT(scan.pid(), 0);
    // The last runs go to their end, so that the test ends.
    if (run < 30) {
      std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
      scan.signal(SIGKILL);
    }
    status = scan.wait(runLimit).status;
    size_t storedAfter = storedIds(folder / "harvest.db").size();
    killedMidScan += status != 0 && storedAfter > stored.size() && storedAfter < ids.size();
    ASSERT_TRUE(status == 0 || status == 1000 + SIGKILL)
        << status << ": " << batchtest::readFile(folder / "resumed.err");
    for (const std::string& id : takeRequests())
      EXPECT_EQ(stored.count(id), 0u) << "seed " << seed << ": " << id << " was requested again after it was stored";
  }
  ASSERT_EQ(status, 0) << "seed " << seed;
  EXPECT_GE(killedMidScan, 3) << "seed " << seed;
  EXPECT_EQ(batchtest::readFile(folder / "resumed.sql"), batchtest::readFile(folder / "whole.sql")) << "seed " << seed;
}

}  // namespace
