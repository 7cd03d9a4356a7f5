// The scan loop end to end: a base file walked by the timer on the manual
// clock, every page fetched by the real downloader from the loopback site.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "platform/headless/HeadlessCast.h"
#include "scheme/SchemeTexts.h"
#include "tests/support/SchemeFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Milliseconds on the manual clock. It has to equal the period the scheme starts with, because the
// tests count their ticks by it and only one of them types another.
constexpr int64_t period = 6000;

class SchemeScan : public schemetest::SchemeFixture {
 protected:
  void SetUp() override {
    SchemeFixture::SetUp();
    for (const char* id : {"101", "102", "103", "104"}) {
      // The id serves as page and as item, and the chance is a dash, so the default chance fills
      // it: page 101 gives "(101, 101, 1,  2, 0.001),".
      site.setPage(id, demo::renderNpcPage(demo::barePage(std::string("Npc ") + id, {{{id, "1 - 2", " - "}}})));
    }
    startWindow();
  }

  // One tick's worth of time, then the page it asked for processed.
  void nextPeriod(int64_t ms = period) {
    // The clock moves first, so the tick can ask for its page; the wait then covers the real
    // download. A failed ASSERT leaves only this helper, and the calling test goes on.
    advance(ms);
    ASSERT_TRUE(waitUntilIdle());
  }

  // The tuple the page of id gives, its dash chance taking chance.
  static std::string tupleOf(const std::string& id, const std::string& chance = "0.001") {
    return "(" + id + ", " + id + ", 1,  2, " + chance + "),";
  }
};

TEST_F(SchemeScan, BaseOfThreeLinesGivesThreeRequestsOnePeriodApartThenTheNotice) {
  loadBase("/101\r\n/102\r\n/103\r\n");
  std::string addressAtNotice;
  // Reads the address while the notice is open, which tells whether the last line's page had been
  // asked for by then.
  platform.setMessageBoxHandler([&](const platform::MessageBoxRequest&) {
    addressAtNotice = address();
    return 0;
  });
  clickStart();

  advance(period - 1);
  EXPECT_EQ(address(), "") << "no tick before one full period";
  EXPECT_FALSE(downloaderBusy());
  // The one missing millisecond completes the period and brings the first tick.
  nextPeriod(1);
  EXPECT_EQ(mobId(), "101");
  EXPECT_EQ(site.requestedIds(), Lines{"101"});
  EXPECT_TRUE(endNotices().empty());

  nextPeriod();
  nextPeriod();
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "102", "103"}));
  ASSERT_EQ(endNotices().size(), 1u);
  EXPECT_EQ(addressAtNotice, pageAddress("103")) << "the notice comes in the tick of the last line";
  platform::MessageBoxRequest notice = endNotices().front().request;
  EXPECT_EQ(notice.caption, "");
  EXPECT_EQ(notice.icon, platform::MessageIcon::None);
  EXPECT_EQ(notice.buttons, 0);
  EXPECT_TRUE(notice.owned);
  EXPECT_FALSE(scheme->ScanTimer->running());

  // Ten more periods show that the ended scan does not begin again.
  nextPeriod(10 * period);
  EXPECT_EQ(site.requestedIds().size(), 3u);
  EXPECT_EQ(tuples(), (Lines{tupleOf("101"), tupleOf("102"), tupleOf("103")}));
  EXPECT_EQ(title(), "Npc 103 ");
}

TEST_F(SchemeScan, NoBaseOrAnEmptyBaseRequestsNothingAndNeverEnds) {
  // Both passes use the same scheme, so the second click falls on a scan that is still running.
  for (bool loaded : {false, true}) {
    if (loaded) loadBase("");
    clickStart();
    nextPeriod(20 * period);
    EXPECT_EQ(site.requestedIds(), Lines{}) << "loaded: " << loaded;
    EXPECT_TRUE(endNotices().empty());
    EXPECT_TRUE(scheme->ScanTimer->running()) << "a scan of nothing never stops by itself";
  }
}

TEST_F(SchemeScan, SecondClickRestartsAtLineZeroKeepingTheRhythm) {
  // The last line has no line break here and still counts as a line.
  loadBase("/101\r\n/102\r\n/103");
  clickStart();
  nextPeriod();
  advance(period / 2);
  clickStart();
  nextPeriod(period / 2);
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "101"})) << "the next tick comes at its old time, with line 0";

  nextPeriod();
  nextPeriod();
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "101", "102", "103"}));
  EXPECT_EQ(endNotices().size(), 1u);

  // Unlike the click in mid-scan, this one finds the timer stopped, so there is no old rhythm to
  // keep.
  clickStart();
  advance(period - 1);
  EXPECT_EQ(site.requestedIds().size(), 4u) << "a new scan after the end waits one full period";
  nextPeriod(1);
  EXPECT_EQ(site.requestedIds().back(), "101");
}

TEST_F(SchemeScan, PeriodChangedMidScanTakesEffectAtOnce) {
  loadBase("/101\r\n/102\r\n/103\r\n");
  clickStart();
  nextPeriod();
  advance(1000);
  // Typed at 7000, one second after the first tick. The next tick comes at 8000: the new period
  // runs from the change, not from the last tick, and the old due time of 12000 is gone.
  platform::asHeadless(*scheme->IntervalEdit->edit()).type("1000");
  advance(999);
  EXPECT_EQ(site.requestedIds(), Lines{"101"});
  nextPeriod(1);
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "102"})) << "one new period after the change";
  nextPeriod(1000);
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "102", "103"}));
}

// A page slower than the period: the ticks that fall due meanwhile are
// dropped, so the next line neither supersedes the page nor lends it its
// NPC id, and no line is skipped.
TEST_F(SchemeScan, SlowPageHoldsTheScanWithoutLosingOrMisattributingALine) {
  site.holdPage("102");
  loadBase("/101\r\n/102\r\n/103\r\n/104\r\n");
  clickStart();
  nextPeriod();
  // A plain advance, since nextPeriod would wait for an idle downloader while the site holds the
  // page.
  advance(period);
  // Waits in real time until the request has reached the site, so that the ticks below surely fall
  // into a download under way.
  ASSERT_TRUE(platform.waitUntil([this] { return site.holding(); }, std::chrono::seconds(20)));

  advance(3 * period);
  EXPECT_EQ(address(), pageAddress("102"));
  EXPECT_EQ(mobId(), "102");
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "102"}));
  EXPECT_EQ(scheme->ScanTimer->remaining(), 2) << "the dropped ticks did not count down";

  site.release();
  ASSERT_TRUE(waitUntilIdle());
  nextPeriod();
  nextPeriod();
  EXPECT_EQ(site.requestedIds(), (Lines{"101", "102", "103", "104"}));
  EXPECT_EQ(tuples(), (Lines{tupleOf("101"), tupleOf("102"), tupleOf("103"), tupleOf("104")}));
  EXPECT_EQ(endNotices().size(), 1u);
}

TEST_F(SchemeScan, DashChanceTakesDefaultChanceEditAlsoAfterItChangesMidScan) {
  loadBase("/101\r\n/102\r\n");
  clickStart();
  nextPeriod();
  // Typed after page 101 was processed, so its row keeps 0.001 and only 102 takes the new value.
  platform::asHeadless(*scheme->DefaultChanceEdit->edit()).type("0.25");
  nextPeriod();

  EXPECT_EQ(tuples(), (Lines{tupleOf("101"), tupleOf("102", "0.25")}));
}

}  // namespace
