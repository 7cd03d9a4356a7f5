// What lootmine-scan leaves for the next run: --failed writes the links that
// were not fetched as a base file to run again, --summary the summary as
// JSON.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/BatchToolFixture.h"
#include "tests/support/FlakySite.h"

namespace {

using batchtest::readFile;
using flaky::Answer;

// Runs the scanner against a site that answers 404 and 503 by script, and checks the files that
// --failed and --summary write. The scripts last for a whole test, not for one run: 503 fails at
// its first request and gets its page at the next, while 404 keeps failing. The exit status is 3
// when links failed, 0 when none did and 1 when the summary cannot be written.
class BatchSummaryTest : public batchtest::BatchToolTest {
 protected:
  void SetUp() override {
    BatchToolTest::SetUp();
    site.script("404", {{404}});
    site.script("503", {{503, "", false}, Answer{}});
    ASSERT_TRUE(site.start());
  }

  flaky::FlakySite site;
};

TEST_F(BatchSummaryTest, WritesTheFailedLinksAsABaseToRunAgain) {
  auto base = writeBase("/216030\r\n/404\r\n/503\r\n");
  auto failed = folder / "failed.txt";
  // --retries 0 matters here: a retry would already get the page of 503, and the link would be
  // missing from the failed file that the next run reads.
  EXPECT_EQ(run({"--site-host", site.host(), "--interval", "0", "--retries", "0", "--failed", failed, base}), 3);
  EXPECT_EQ(readFile(failed), "/404\r\n/503\r\n");

  auto again = folder / "again.txt";
  EXPECT_EQ(run({"--site-host", site.host(), "--interval", "0", "--failed", again, failed}), 3);
  EXPECT_EQ(stdoutText, batchtest::sqlOf(batchtest::demoTuples({"503"})));
  EXPECT_EQ(readFile(again), "/404\r\n");
  EXPECT_EQ(run({"--site-host", site.host(), "--interval", "0", "--failed", again, writeBase("/216030\r\n")}), 0);
  // A run without failures empties the file, so the /404 of the run before does not stay in it.
  EXPECT_EQ(readFile(again), "");
}

TEST_F(BatchSummaryTest, WritesTheSummaryAsJson) {
  auto base = writeBase("/216030\r\n/" + batchtest::idWithoutRows(300000) + "\r\n/404\r\n/503\r\n");
  auto summary = folder / "summary.json";
  EXPECT_EQ(run({"--site-host", site.host(), "--interval", "0", "--retries", "0", "--summary", summary, base}), 3);
  // The 4 links are 2 fetched and 2 failed. The 3 rows come from 216030, and the other fetched
  // page is the one without rows.
  EXPECT_EQ(readFile(summary),
            "{\n"
            "  \"links\": 4,\n"
            "  \"fetched\": 2,\n"
            "  \"rows\": 3,\n"
            "  \"pagesWithoutRows\": 1,\n"
            "  \"pagesTooBigForMemory\": 0,\n"
            "  \"rowsRefused\": 0,\n"
            "  \"rowsLeftOut\": 1,\n"  // the 404 came with the page of 404
            "  \"interrupted\": false,\n"
            "  \"failed\": [\n"
            "    {\"line\": 3, \"link\": \"/404\", \"npc\": \"404\", \"outcome\": \"http error\", \"status\": 404, "
            "\"cause\": \"HTTP 404\"},\n"
            "    {\"line\": 4, \"link\": \"/503\", \"npc\": \"503\", \"outcome\": \"http error\", \"status\": 503, "
            "\"cause\": \"HTTP 503\"}\n"
            "  ]\n"
            "}\n");
}

// Texts from the base and the site are Windows-1251 and may hold anything.
TEST_F(BatchSummaryTest, TheJsonHoldsEveryTextEscapedInUtf8) {
  auto base = writeBase("/404\t\"\xc4\\\r\n");
  auto summary = folder / "summary.json";
  EXPECT_EQ(run({"--site-host", site.host(), "--interval", "0", "--summary", summary, base}), 3);
  std::string json = readFile(summary);
  EXPECT_NE(json.find("\"link\": \"/404\\u0009\\\"\xd0\x94\\\\\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"failed\": [\n"), std::string::npos) << json;
}

TEST_F(BatchSummaryTest, NothingFailedGivesAnEmptyList) {
  auto summary = folder / "summary.json";
  EXPECT_EQ(run({"--site-host", site.host(), "--summary", summary, "--interval", "0", writeBase("/216030\r\n")}), 0);
  EXPECT_NE(readFile(summary).find("\"failed\": []\n}\n"), std::string::npos) << readFile(summary);
  // The folder "no" does not exist, so the summary file cannot be created there.
  EXPECT_EQ(run({"--site-host", site.host(), "--summary", folder / "no" / "s.json", writeBase("/216030\r\n")}), 1);
  EXPECT_NE(stderrText.find("the summary could not be written"), std::string::npos) << stderrText;
}

}  // namespace
