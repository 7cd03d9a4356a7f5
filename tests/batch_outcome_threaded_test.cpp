// What lootmine-scan makes of each link: only a 2xx page counts as fetched;
// a 404, a 500, a reset or a port where nobody listens is a failed link,
// named with its line, NPC id and cause, its page's rows left out, and the
// exit status says that some links failed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/DemoSite.h"
#include "tests/support/BatchToolFixture.h"
#include "tests/support/FlakySite.h"
#include "tests/support/LoopbackServer.h"

namespace {

using batchtest::demoTuples;
using batchtest::sqlOf;
using flaky::Answer;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BatchOutcomeTest : public batchtest::BatchToolTest {};

TEST_F(BatchOutcomeTest, OnlyA2xxPageIsFetchedAndEveryOtherLinkIsNamed) {
  const std::string empty = batchtest::idWithoutRows(300000);
  flaky::FlakySite site;
  site.script("216030", {{404}});  // a drop table in its body all the same
  site.script("400", {{500, "", false}});
  site.script("253653", {{200, "", true, true}});  // reset half way
  ASSERT_TRUE(site.start());
  auto base = writeBase(batchtest::baseOf({"101", empty, "216030", "400", "253653"}));

  EXPECT_EQ(run({"--site-host", site.host(), "--interval", "0", base}), 3) << stderrText;

  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"101"})));
  size_t rows = demoTuples({"101"}).size();
  EXPECT_TRUE(has(stderrText, "lootmine-scan: 2 pages, " + std::to_string(rows) +
                                  " rows, 1 pages without rows, 0 rows rejected by the row check\n"))
      << stderrText;
  EXPECT_TRUE(has(stderrText, "lootmine-scan: " + std::to_string(demoTuples({"216030"}).size()) +
                                  " rows of pages that were not fetched were left out\n"))
      << stderrText;
  EXPECT_TRUE(has(stderrText,
                  "lootmine-scan: 3 links failed:\n"
                  "  line 3, NPC 216030: HTTP 404\n"
                  "  line 4, NPC 400: HTTP 500\n"
                  "  line 5, NPC 253653: reset (Recv failure: Connection reset by peer)\n"))
      << stderrText;
}

TEST_F(BatchOutcomeTest, APortWhereNobodyListensIsAFailedLink) {
  loopback::LoopbackServer gone;
  ASSERT_TRUE(gone.start());
  std::string address = gone.url("/?aion=npc_info&id=5");
  gone.stop();
  EXPECT_EQ(run({"--interval", "0", "--url", address}), 3);
  EXPECT_EQ(stdoutText, sqlOf({}));
  EXPECT_TRUE(has(stderrText, "0 pages, 0 rows, 0 pages without rows"));
  EXPECT_TRUE(has(stderrText, "  line 1, NPC 5: cannot connect (Failed to connect to 127.0.0.1")) << stderrText;
}

// The README's example: the site is the one the address names.
TEST_F(BatchOutcomeTest, AnAddressWithoutSiteHostNamesItsSite) {
  demo::DemoSite site;
  ASSERT_TRUE(site.start(0));
  std::string address = "http://127.0.0.1:" + std::to_string(site.port()) + "/?aion=npc_info&id=216030";
  EXPECT_EQ(run({"--url", address}), 0) << stderrText;
  EXPECT_EQ(stdoutText, sqlOf(demoTuples({"216030"})));
}

}  // namespace
