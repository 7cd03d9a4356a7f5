// The built lootmine-demo-site as a small real server: HEAD, its log and its
// options.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoPages.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/RawClient.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using rawclient::RawClient;
using rawclient::statusOf;
using Clock = std::chrono::steady_clock;

const std::string pageTarget = "/?aion=npc_info&id=253653";

class DemoSiteLimits : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(LOOTMINE_DEMO_SITE_PROGRAM)) << LOOTMINE_DEMO_SITE_PROGRAM << " is not built";
    char pattern[] = "/tmp/demo_site_limits_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    childtest::ChildSetUp setUp;
    setUp.arguments = {LOOTMINE_DEMO_SITE_PROGRAM, "--port", "0", "--log", folder / "log"};
    setUp.errorPath = folder / "stderr";
    site = std::make_unique<childtest::ChildProgram>(setUp);
    const std::string said = "listening on 127.0.0.1:";
    for (auto deadline = Clock::now() + 10s; port == 0 && Clock::now() < deadline;) {
      std::string errors = childtest::readWholeFile(folder / "stderr");
      if (size_t at = errors.find(said); at != std::string::npos && errors.find('\n', at) != std::string::npos)
        port = std::stoi(errors.substr(at + said.size()));
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_GT(port, 0) << childtest::readWholeFile(folder / "stderr");
  }
  void TearDown() override {
    site.reset();
    fs::remove_all(folder);
  }

  // A GET of the worked example's page, as the scan makes it; its status
  // and how long it took.
  std::pair<int, Clock::duration> fetchPage() {
    auto start = Clock::now();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10s);
    auto result = client.Get(pageTarget);
    int status = result ? result->status : 0;
    if (result) {
      EXPECT_EQ(result->body, demo::renderNpcPage(demo::npcPageFor("253653")));
    }
    return {status, Clock::now() - start};
  }
  std::string log() const { return childtest::readWholeFile(folder / "log"); }

  fs::path folder;
  std::unique_ptr<childtest::ChildProgram> site;
  int port = 0;
};

TEST_F(DemoSiteLimits, HeadOfAPageGivesTheHeadersOfItsGet) {
  httplib::Client client("127.0.0.1", port);
  auto head = client.Head(pageTarget);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->body, "");
  EXPECT_EQ(head->get_header_value("Content-Length"),
            std::to_string(demo::renderNpcPage(demo::npcPageFor("253653")).size()));
  EXPECT_EQ(head->get_header_value("Content-Type"), "text/html; charset=windows-1251");
}

TEST_F(DemoSiteLimits, LogWritesControlCharactersOfATargetEscaped) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  client.send("GET /\x1b[2J\x07\\\xff HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(statusOf(client.receive(5s)), 404);
  site->signal(SIGTERM);
  site->wait(10s);
  EXPECT_EQ(log(), "404 /\\x1b[2J\\x07\\x5c\\xff\n");
}

TEST(DemoSiteOptions, NegativePortIsAUsageError) {
  childtest::ChildSetUp setUp;
  setUp.arguments = {LOOTMINE_DEMO_SITE_PROGRAM, "--port", "-1"};
  childtest::ChildProgram site(setUp);
  EXPECT_EQ(site.wait(10s).status, 2);
}

}  // namespace
