// What the scheme tells its observer while it scans: each page's end with the
// rows it gave, each row the row check held back, and the scan's end only
// after its last page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "tests/support/SchemeFixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int64_t period = 6000;

class SchemeObserver : public schemetest::SchemeFixture {
 protected:
  void SetUp() override {
    SchemeFixture::SetUp();
    site.setPage("301", demo::renderNpcPage(
                            demo::barePage("Guard", {{{"512", "1 - 3", "0.5 %"}, {"77", "2 - 2", "1); DROP %"}}})));
    site.setPage("302", demo::renderNpcPage(demo::barePage("Hermit", {})));
    startWindow();
  }
};

TEST_F(SchemeObserver, TellsEveryPageItsRowsAndRefusalsThenTheEndAfterTheLastPage) {
  loadBase("/301\r\n/302\r\n");
  clickStart();
  for (int tick = 0; tick < 2; ++tick) {
    advance(period);
    ASSERT_TRUE(waitUntilIdle());
  }
  EXPECT_EQ(recorder.events, (Lines{"refused (301, 77, 2,  2, 1); DROP),", "page rows=1 refused=1 title=Guard ",
                                    "page rows=0 refused=0 title=Hermit ", "end"}));
  EXPECT_EQ(tuples(), Lines{"(301, 512, 1,  3, 0.5),"});
}

// What became of each download, beside the rows the page gave.
TEST_F(SchemeObserver, TellsEachPageItsStatusNpcAndTuples) {
  loadBase("/301\r\n/404\r\n");
  clickStart();
  for (int tick = 0; tick < 2; ++tick) {
    advance(period);
    ASSERT_TRUE(waitUntilIdle());
  }
  ASSERT_EQ(recorder.reports.size(), 2u);
  const TPageReport& page = recorder.reports[0];
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "");
  EXPECT_EQ(page.npcId, "301");
  EXPECT_EQ(page.tuples, Lines{"(301, 512, 1,  3, 0.5),"});
  const TPageReport& missing = recorder.reports[1];
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.npcId, "404");
  EXPECT_TRUE(missing.tuples.empty());
}

TEST_F(SchemeObserver, ASinglePageEndsNoScan) {
  openPage("301");
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(recorder.events, (Lines{"refused (301, 77, 2,  2, 1); DROP),", "page rows=1 refused=1 title=Guard "}));
}

}  // namespace
