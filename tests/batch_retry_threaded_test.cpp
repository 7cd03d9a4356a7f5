// A link that failed for a cause that may pass is tried again after the rest
// of the base, in rounds that keep the period between any two requests and
// wait as long as the site's Retry-After asks; a 404 is not tried again, and
// the rows of a page that failed and then came appear once, in base order.

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/BatchToolFixture.h"
#include "tests/support/FlakySite.h"

namespace {

using batchtest::baseOf;
using batchtest::demoTuples;
using batchtest::sqlOf;
using flaky::Answer;
using namespace std::chrono_literals;

const Answer unavailable{503, "", false};
const Answer page{};

std::vector<std::string> idsOf(const std::vector<flaky::Request>& requests) {
  std::vector<std::string> ids;
  for (const flaky::Request& request : requests) ids.push_back(request.npcId);
  return ids;
}

class BatchRetryTest : public batchtest::BatchToolTest {
 protected:
  int scan(const std::vector<std::string>& ids, std::vector<std::string> options = {}) {
    EXPECT_TRUE(site.start());
    std::vector<std::string> arguments = {"--site-host", site.host(), "--interval", "0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(writeBase(baseOf(ids)));
    return run(arguments);
  }

  flaky::FlakySite site;
};

TEST_F(BatchRetryTest, TriesPassingFailuresAgainAfterTheRestAndKeepsBaseOrder) {
  site.script("253653", {unavailable, unavailable, page});
  site.script("404", {{404}});
  site.script("216030", {{200, "", true, true}, page});  // reset once
  EXPECT_EQ(scan({"253653", "101", "404", "216030"}), 3) << stderrText;

  EXPECT_EQ(idsOf(site.requests()),
            (std::vector<std::string>{"253653", "101", "404", "216030", "253653", "216030", "253653"}));
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"253653", "101", "216030"})));
  EXPECT_NE(stderrText.find("1 links failed:\n  line 3, NPC 404: HTTP 404\n"), std::string::npos) << stderrText;
}

TEST_F(BatchRetryTest, GivesUpAfterTheRetriesAskedFor) {
  site.script("500", {unavailable});
  EXPECT_EQ(scan({"500", "101"}, {"--retries", "1"}), 3);
  EXPECT_EQ(site.requestsFor("500"), 2u);
  EXPECT_NE(stderrText.find("line 1, NPC 500: HTTP 503"), std::string::npos) << stderrText;
}

TEST_F(BatchRetryTest, NoRetriesWithZero) {
  site.script("500", {unavailable, page});
  EXPECT_EQ(scan({"500"}, {"--retries=0"}), 3);
  EXPECT_EQ(site.requestsFor("500"), 1u);
}

TEST_F(BatchRetryTest, KeepsThePeriodBetweenAnyTwoRequests) {
  site.script("253653", {unavailable, page});
  EXPECT_EQ(scan({"253653", "101"}, {"--interval", "200"}), 0) << stderrText;
  std::vector<flaky::Request> requests = site.requests();
  ASSERT_EQ(requests.size(), 3u);
  // The ticks keep the timer's rhythm: on a loaded machine a tick that came
  // late brings its request closer to the next one by that lateness, so the
  // bound leaves a quarter of the period for it.
  for (size_t i = 1; i < requests.size(); ++i) EXPECT_GE(requests[i].at - requests[i - 1].at, 150ms) << i;
}

std::string httpDateIn(std::chrono::seconds from) {
  time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + from);
  char text[64];
  struct tm parts {};
  gmtime_r(&when, &parts);
  strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

TEST_F(BatchRetryTest, WaitsAsLongAsRetryAfterAsks) {
  site.script("253653", {{429, "Retry-After: 1\r\n", false}, page});
  site.script("216030", {{503, "Retry-After: " + httpDateIn(2s) + "\r\n", false}, page});
  EXPECT_EQ(scan({"253653", "216030"}), 0) << stderrText;
  std::vector<flaky::Request> requests = site.requests();
  ASSERT_EQ(idsOf(requests), (std::vector<std::string>{"253653", "216030", "253653", "216030"}));
  EXPECT_GE(requests[2].at - requests[0].at, 1s);
  EXPECT_GE(requests[3].at - requests[1].at, 1s);  // the date has whole seconds
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"253653", "216030"})));
}

TEST_F(BatchRetryTest, TriesTheOneAddressAgain) {
  site.script("216030", {unavailable, page});
  ASSERT_TRUE(site.start());
  EXPECT_EQ(run({"--interval", "100", "--url", "http://" + site.host() + "/?aion=npc_info&id=216030"}), 0)
      << stderrText;
  std::vector<flaky::Request> requests = site.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(requests[1].at - requests[0].at, 95ms);
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"216030"})));
}

}  // namespace
