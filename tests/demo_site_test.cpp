/*
 * Runs the demo site inside the test process and talks to it over real HTTP on the loopback
 * address. Each test starts a fresh site on a free port, so its request counts begin at zero and
 * tests do not share state. Bodies are compared with pages rendered directly by the generator,
 * which gives the same page for the same id. The rest covers what is refused, what is counted and
 * how starting and stopping behave when repeated.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"

namespace {

class DemoSiteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(site.start(0)); }

  // Makes a new client for each request. The result is false when no answer came at all, so tests
  // check it before they look at the status.
  httplib::Result get(const std::string& target) {
    httplib::Client client("127.0.0.1", site.port());
    return client.Get(target);
  }

  demo::DemoSite site;
};

TEST_F(DemoSiteTest, ServesTheGeneratedPageInWindows1251) {
  auto result = get("/?aion=npc_info&id=253653");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=windows-1251");
  EXPECT_EQ(result->body, demo::renderNpcPage(demo::npcPageFor("253653")));
}

TEST_F(DemoSiteTest, AnswersEverythingElseWith404) {
  // Several targets carry id 12 and are still refused: a different path, the parameters in the
  // other order, or one parameter more.
  for (const char* target :
       {"/", "/?aion=npc_info&id=", "/?aion=npc_info&id=12a", "/?aion=npc_info&id=-5", "/?aion=item_info&id=12",
        "/npc?aion=npc_info&id=12", "/?id=12&aion=npc_info", "/?aion=npc_info&id=12&x=1", "/favicon.ico"}) {
    auto result = get(target);
    ASSERT_TRUE(result) << target;
    EXPECT_EQ(result->status, 404) << target;
  }
  // Refused requests count in the total, but not for the id they mention.
  EXPECT_EQ(site.totalRequests(), 9u);
  EXPECT_EQ(site.requestsFor("12"), 0u);
}

TEST_F(DemoSiteTest, CountsPageRequestsPerId) {
  for (const char* id : {"5", "6", "5"}) ASSERT_TRUE(get(std::string("/?aion=npc_info&id=") + id));
  EXPECT_EQ(site.requestsFor("5"), 2u);
  EXPECT_EQ(site.requestsFor("6"), 1u);
  EXPECT_EQ(site.requestsFor("7"), 0u);
}

TEST_F(DemoSiteTest, GivesEveryPageTheRowsAskedFor) {
  demo::DemoSite large;
  // Set before the start, so that the first page served already has 40 rows.
  large.setRowsPerPage(40);
  ASSERT_TRUE(large.start(0));
  httplib::Client client("127.0.0.1", large.port());
  auto result = client.Get("/?aion=npc_info&id=9");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->body, demo::renderNpcPage(demo::largeNpcPage("9", 40)));
}

TEST_F(DemoSiteTest, ReportsAPortInUse) {
  demo::DemoSite second;
  EXPECT_FALSE(second.start(site.port()));
  // A failed start leaves the port at 0.
  EXPECT_EQ(second.port(), 0);
  EXPECT_FALSE(site.start(0));  // already serving
}

TEST_F(DemoSiteTest, StopsAndStopsAgain) {
  // The second stop finds nothing running and has to return all the same.
  site.stop();
  site.stop();
  httplib::Client client("127.0.0.1", site.port());
  EXPECT_FALSE(client.Get("/?aion=npc_info&id=1"));
}

}  // namespace
