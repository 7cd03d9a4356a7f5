// A downloaded page through the page processing chain: from the address in
// UrlEdit over the loopback site to the list lines and the title.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "platform/headless/HeadlessCast.h"
#include "tests/support/SchemeFixture.h"

namespace {

using demo::DropSection;
using Lines = std::vector<std::string>;

std::string pageOf(std::optional<std::string> name, std::vector<DropSection> sections) {
  return demo::renderNpcPage(demo::barePage(std::move(name), std::move(sections)));
}

class SchemeChain : public schemetest::SchemeFixture {
 protected:
  void SetUp() override {
    SchemeFixture::SetUp();
    startWindow();
  }

  // Fetches the page of npcId as a tick would and waits until it is processed.
  void fetch(const std::string& npcId) {
    openPage(npcId);
    ASSERT_TRUE(waitUntilIdle()) << "page " << npcId << " never finished";
  }
};

TEST_F(SchemeChain, WorkedExampleGivesItsTwoLinesAndTheTitle) {
  site.setPage("253653", pageOf("Stone Guard", {demo::workedExampleSection()}));
  fetch("253653");

  EXPECT_EQ(scheme->ResultList->lines(), (Lines{"INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES",
                                                "(253653, 512, 1,  3, 0.5),", "(253653, 77, 2,  2, 0.001),"}));
  EXPECT_EQ(title(), "Stone Guard ") << "the suffix goes, the blank before it stays";
  EXPECT_EQ(mobId(), "253653");
  EXPECT_EQ(site.requestedIds(), Lines{"253653"});
}

TEST_F(SchemeChain, TwoSectionsGiveTheRowsOfBothInPageOrder) {
  DropSection first{{"1", "1 - 1", "10 %"}, {"2", "2 - 4", "20 %"}};
  DropSection second{{"3", "5 - 6", "30 %"}};
  site.setPage("7", pageOf("Twin", {first, second}));
  fetch("7");

  EXPECT_EQ(tuples(), (Lines{"(7, 1, 1,  1, 10),", "(7, 2, 2,  4, 20),", "(7, 3, 5,  6, 30),"}));
}

TEST_F(SchemeChain, RowsWithTheSameChanceEachGiveATuple) {
  site.setPage("8", pageOf("Same", {{{"1", "1 - 2", "5 %"}, {"2", "1 - 2", "5 %"}}}));
  fetch("8");

  EXPECT_EQ(tuples(), (Lines{"(8, 1, 1,  2, 5),", "(8, 2, 1,  2, 5),"}));
}

TEST_F(SchemeChain, PageWithLfLineEndsGivesNoTupleButItsTitle) {
  demo::NpcPage page = demo::barePage("Plain", {demo::workedExampleSection()});
  page.lineEnd = "\n";
  site.setPage("9", demo::renderNpcPage(page));
  fetch("9");

  EXPECT_EQ(tuples(), Lines{});
  EXPECT_EQ(title(), "Plain ");
}

TEST_F(SchemeChain, PageWithoutTitleKeepsThePreviousTitle) {
  site.setPage("10", pageOf("Elder", {}));
  site.setPage("11", pageOf(std::nullopt, {{{"5", "1 - 1", "1 %"}}}));
  fetch("10");
  fetch("11");

  EXPECT_EQ(title(), "Elder ");
  EXPECT_EQ(tuples(), Lines{"(11, 5, 1,  1, 1),"});
}

TEST_F(SchemeChain, TitleWithoutTheSuffixIsShownWhole) {
  site.setPage("12", "<html><title>Only a name</title></html>");
  fetch("12");
  EXPECT_EQ(title(), "Only a name");
}

TEST_F(SchemeChain, MissingPageChangesNothingButTheRequestIsMade) {
  site.setPage("13", pageOf("Known", {demo::workedExampleSection()}));
  fetch("13");
  fetch("404");

  EXPECT_EQ(tuples().size(), 2u);
  EXPECT_EQ(title(), "Known ");
  EXPECT_EQ(mobId(), "404");
  EXPECT_EQ(site.requestedIds(), (Lines{"13", "404"}));
}

// Rows whose cells would turn the tuple into something other than five
// numbers are held back; their well-formed neighbours still reach the list.
TEST_F(SchemeChain, MalformedRowsNeverReachTheList) {
  DropSection rows{
      {"1", "1 - 2", "5 %"},
      {"2), (1, 1, 1, 1, 1", "1 - 2", "5 %"},            // SQL smuggled in through the item id
      {"3", "1 - 2", "5 %); DELETE FROM droplist; --"},  // and through the chance
      {"4", "7", "5 %"},                                 // a single count
      {"5", "1 - 2", "-"},                               // a bare dash, not replaced
      {"6", "3 - 4", " - "},
  };
  site.setPage("20", pageOf("Mixed", {rows}));
  fetch("20");

  EXPECT_EQ(tuples(), (Lines{"(20, 1, 1,  2, 5),", "(20, 6, 3,  4, 0.001),"}));
  EXPECT_EQ(scheme->RowCheck->rejectedCount(), 4);
}

// Cells that the formatter would fill in over and over ("%2" in the item
// link, "%3" in the count cell: a gigabyte for this row) and cells holding
// its marker bytes are held back before formatting, counted like any other
// refused row; the rows around them stay.
TEST_F(SchemeChain, RowsWhoseCellsTheFormatterWouldExpandAreRefusedUnformatted) {
  std::string keys2, keys3;
  for (int i = 0; i < 300; ++i) keys2 += "%2", keys3 += "%3";
  DropSection rows{
      {"1", "1 - 2", "5 %"},
      {keys2, keys3 + " - 2", std::string(10000, '9') + " %"},
      {"2", "1 - 2", "5\x01 %"},  // the formatter would drop the byte and pass "5"
      {"3", "3 - 4", "6 %"},
  };
  site.setPage("22", pageOf("Amplifier", {rows}));
  fetch("22");

  EXPECT_EQ(tuples(), (Lines{"(22, 1, 1,  2, 5),", "(22, 3, 3,  4, 6),"}));
  EXPECT_EQ(scheme->RowCheck->rejectedCount(), 2);
  const std::string amplified = "refused (22, " + keys2 + ", " + keys3 + ",  2, " + std::string(10000, '9') + "),";
  EXPECT_EQ(recorder.events,
            (Lines{amplified, "refused (22, 2, 1,  2, 5\x01),", "page rows=2 refused=2 title=Amplifier "}));
}

// Whatever literal the user types as the default chance is their own text and
// fills the dash rows; a text that is no number holds them back.
TEST_F(SchemeChain, DefaultChanceTakesEveryNumericLiteralTheUserTypes) {
  site.setPage("21", pageOf("Dash", {{{"4", "1 - 2", " - "}}}));
  for (const char* chance : {".001", "1e-3", "-1", "+2.5E+3", "many"}) {
    scheme->DefaultChanceEdit->edit()->setText(chance);
    fetch("21");
  }

  EXPECT_EQ(tuples(), (Lines{"(21, 4, 1,  2, .001),", "(21, 4, 1,  2, 1e-3),", "(21, 4, 1,  2, -1),",
                             "(21, 4, 1,  2, +2.5E+3),"}));
  EXPECT_EQ(scheme->RowCheck->rejectedCount(), 1);
}

// A row lacking its item link or its count cell does not borrow the one of
// the row (or page) before it: it gives a tuple that the row check refuses.
TEST_F(SchemeChain, RowWithoutItemOrCountCellDoesNotBorrowTheRowBefore) {
  site.setPage("30", pageOf("First", {{{"1", "1 - 2", "5 %"}}}));
  std::string page = pageOf("Second", {{{"2", "3 - 4", "6 %"}, {"3", "5 - 6", "7 %"}}});
  // The first row of the second page loses its item link, the second its count cell.
  page.replace(page.find(";id=2"), 5, "");
  page.replace(page.find("<td class=\"td5\"><div class=\"td-rp\"><span>5 - 6"), 16, "<td class=\"tdX\">");
  site.setPage("31", page);
  fetch("30");
  fetch("31");

  EXPECT_EQ(tuples(), Lines{"(30, 1, 1,  2, 5),"});
  EXPECT_EQ(scheme->RowCheck->rejectedCount(), 2);
}

TEST_F(SchemeChain, AddressWithoutThePrefixGoesToMobIdUnchanged) {
  TData text = dtString("plain text");
  scheme->UrlEdit->SetText(text, 0);
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(mobId(), "plain text");
  EXPECT_EQ(tuples(), Lines{});
}

TEST_F(SchemeChain, TypedAddressFetchesThePageAsItStandsAfterEachKey) {
  site.setPage("253653", pageOf("Stone Guard", {demo::workedExampleSection()}));
  platform::asHeadless(*scheme->UrlEdit->edit()).type(pageAddress("253653"));
  ASSERT_TRUE(waitUntilIdle());

  EXPECT_EQ(mobId(), "253653");
  EXPECT_EQ(tuples(), (Lines{"(253653, 512, 1,  3, 0.5),", "(253653, 77, 2,  2, 0.001),"}));
}

}  // namespace
