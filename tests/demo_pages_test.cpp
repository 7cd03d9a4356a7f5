/*
 * Checks the generated NPC pages by comparing two independent routes to the same facts. One route
 * renders a page and reads titles and drop rows back out of its HTML with plain searches and a
 * regular expression; the other asks the generator which tuples and title that page should give.
 * The tests hold the two against each other for one page written out by hand, for 400 ids in a row
 * and for a page of 5000 rows. The markers below are shared by the reader and the hand-written
 * page, so a change in the site's markup has to be made here too.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "scheme/SchemeTexts.h"

namespace {

using demo::expectedTitle;
using demo::expectedTuples;
using demo::npcPageFor;
using demo::renderNpcPage;

// The word is spelt as windows-1251 bytes because the pages are rendered in that encoding. The
// colon is no hex digit, so it ends the last escape and needs no split literal.
const std::string dropHeading = "<h1 class=\"highlight\">\xc4\xf0\xee\xef:</h1>";  // "Дроп:"
const std::string dropEnd = "</table><script language=\"javascript\" type=\"text/javascript\">";
const std::string rowEnd = "</td>\r\n\t\t\t\t\t\t</tr>";

// Gives the text from the start marker through the end marker, both included, or an empty string
// when either is missing. The end is looked for from the start marker's first byte on: "<b>" and
// "</b>" in "a<b>c</b>d" give "<b>c</b>".
std::string between(const std::string& text, const std::string& start, const std::string& end) {
  size_t from = text.find(start);
  if (from == std::string::npos) return {};
  size_t to = text.find(end, from);
  return to == std::string::npos ? std::string() : text.substr(from, to + end.size() - from);
}

// The tuples read off the markup by the site's own markers, independently of
// the generator's bookkeeping.
std::vector<std::string> tuplesReadOffMarkup(const std::string& html, const std::string& npcId) {
  // Groups 1 to 3 are the item id and the least and greatest amount. Group 4 is the whole chance
  // cell, and group 5 takes part only when that cell holds a number. The line breaks and six tabs
  // are matched exactly, so a row laid out otherwise is not found and its tuple is missing from
  // the result.
  static const std::regex row(
      "<td class=\"td2\"><a href=\"[^\"]*;id=([0-9]+)\" style=\"[^\"]*\">[^<]*</a></td>\r\n\t{6}"
      "<td class=\"td5\"><div class=\"td-rp\"><span>([0-9]+) - ([0-9]+)</span></div></td>\r\n\t{6}"
      "<td class=\"td-r\"><span>( - |([0-9.]+) %)</span></td>\r\n\t{6}</tr>");
  std::vector<std::string> tuples;
  // The iterator below keeps positions inside this string, so it has to be a named variable that
  // outlives the loop.
  std::string section = between(html, dropHeading, dropEnd);
  for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) {
    const std::smatch& m = *it;
    std::string chance = m[5].matched ? m[5].str() : "D";
    // The two blanks before the greatest amount belong to the tuple format: item 512 with 1 - 3 at
    // 0.5 % becomes "(253653, 512, 1,  3, 0.5),".
    tuples.push_back("(" + npcId + ", " + m[1].str() + ", " + m[2].str() + ",  " + m[3].str() + ", " + chance + "),");
  }
  return tuples;
}

// The search goes on one byte after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(DemoPages, WorkedExamplePageHasTheSectionByteForByte) {
  const std::string t6 = "\t\t\t\t\t\t";
  const std::string section = dropHeading + "\r\n<table>\r\n<tr>\r\n" + t6 +
                              "<td class=\"td2\"><a href=\"?aion=item_info&amp;id=512\" "
                              "style=\"font-weight:bold\">Shard</a></td>\r\n" +
                              t6 + "<td class=\"td5\"><div class=\"td-rp\"><span>1 - 3</span></div></td>\r\n" + t6 +
                              "<td class=\"td-r\"><span>0.5 %</span></td>\r\n" + t6 + "</tr>\r\n<tr>\r\n" + t6 +
                              "<td class=\"td2\"><a href=\"?aion=item_info&amp;id=77\" "
                              "style=\"font-weight:bold\">Coin</a></td>\r\n" +
                              t6 + "<td class=\"td5\"><div class=\"td-rp\"><span>2 - 2</span></div></td>\r\n" + t6 +
                              "<td class=\"td-r\"><span> - </span></td>\r\n" + t6 + "</tr>\r\n" + dropEnd;
  demo::NpcPage page = npcPageFor("253653");
  std::string html = renderNpcPage(page);
  EXPECT_EQ(between(html, dropHeading, dropEnd), section);
  // The Coin row has a dash for its chance, so the text passed as second argument stands in its
  // tuple; the Shard row keeps its own 0.5.
  EXPECT_EQ(expectedTuples(page, "0.001"),
            (std::vector<std::string>{"(253653, 512, 1,  3, 0.5),", "(253653, 77, 2,  2, 0.001),"}));
  EXPECT_EQ(expectedTitle(page), "Stone Guard ");
}

// The suffix is the one the scheme strips from the title.
TEST(DemoPages, TitleIsTheNameABlankAndTheSiteSuffix) {
  const std::string suffix = scheme::titleSuffix;
  for (const char* id : {"253653", "216030", "1", "987654321"}) {
    demo::NpcPage page = npcPageFor(id);
    std::string html = renderNpcPage(page);
    EXPECT_EQ(between(html, "<title>", "</title>"), "<title>" + expectedTitle(page) + suffix + "</title>") << id;
    EXPECT_EQ(occurrences(html, "<title>"), 1u) << id;
  }
  // The generator and the scheme each have a constant for the suffix; this fails as soon as one is
  // changed without the other.
  EXPECT_EQ(demo::titleSuffix, suffix);
}

// Across many ids: the tuples the generator promises are exactly those the
// markup gives, every line ends in CR LF, and the page shapes the scan must
// cope with all occur.
TEST(DemoPages, GeneratedPagesKeepTheMarkupAndTheirPromises) {
  // Stands in for the section of a page that has none, since front() of an empty list is
  // undefined. It lives outside the loop because drops may refer to it.
  const demo::DropSection noDrops;
  int dashRows = 0, numberRows = 0, withoutSection = 0, emptySection = 0;
  for (int n = 0; n < 400; ++n) {
    std::string id = std::to_string(100000 + n * 37);
    demo::NpcPage page = npcPageFor(id);
    std::string html = renderNpcPage(page);
    // "D" is also what the reader puts for a dash, so rows without a chance compare equal on both
    // sides.
    ASSERT_EQ(tuplesReadOffMarkup(html, id), expectedTuples(page, "D")) << id;
    // As many LF as CR LF means that no LF stands alone; the next check says the same of CR.
    ASSERT_EQ(occurrences(html, "\n"), occurrences(html, "\r\n")) << id;
    ASSERT_EQ(occurrences(html, "\r"), occurrences(html, "\r\n")) << id;
    bool hasDropSection = !page.sections.empty();
    const demo::DropSection& drops = hasDropSection ? page.sections.front() : noDrops;
    ASSERT_EQ(occurrences(html, rowEnd), drops.size() + 1) << id;  // the info table closes alike
    ASSERT_EQ(html.find(dropHeading) != std::string::npos, hasDropSection) << id;
    withoutSection += !hasDropSection;
    emptySection += hasDropSection && drops.empty();
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the chosen one.
    for (const demo::DropRow& row : drops) (row.chance == demo::noChance ? dashRows : numberRows)++;
  }
  // Without these counts the loop could pass on pages that never had a dash, a missing section or
  // an empty one.
  EXPECT_GT(dashRows, 0);
  EXPECT_GT(numberRows, dashRows);
  EXPECT_GT(withoutSection, 0);
  EXPECT_GT(emptySection, 0);
}

TEST(DemoPages, SameIdSamePageOtherIdOtherPage) {
  EXPECT_EQ(renderNpcPage(npcPageFor("4242")), renderNpcPage(npcPageFor("4242")));
  EXPECT_NE(renderNpcPage(npcPageFor("4242")), renderNpcPage(npcPageFor("4243")));
  // The id is taken as written: leading zeros make another NPC.
  EXPECT_NE(renderNpcPage(npcPageFor("04242")), renderNpcPage(npcPageFor("4242")));
}

TEST(DemoPages, LargePageHasTheRowsAsked) {
  demo::NpcPage page = demo::largeNpcPage("77", 5000);
  std::string html = renderNpcPage(page);
  EXPECT_EQ(tuplesReadOffMarkup(html, "77"), expectedTuples(page, "D"));
  // Two empty lists would also be equal above, so the number of rows is checked on its own.
  EXPECT_EQ(expectedTuples(page, "D").size(), 5000u);
}

// A page with LF line ends differs from its CR LF self in nothing else.
TEST(DemoPages, LfLineEndsReplaceEveryCrLf) {
  // The page is taken by value because its line end is changed below, and the elements of a braced
  // list are const.
  for (demo::NpcPage page : {npcPageFor("253653"), demo::barePage("Plain", {demo::workedExampleSection(), {}})}) {
    std::string withCrLf = renderNpcPage(page);
    page.lineEnd = "\n";
    // The expected text is the CR LF page with each CR removed, so a line break that ignores
    // lineEnd would show up as a difference.
    std::erase(withCrLf, '\r');
    EXPECT_EQ(renderNpcPage(page), withCrLf);
  }
}

TEST(DemoPages, NpcIdsAreDigitsOnly) {
  struct Case {
    const char* text;
    bool id;
  };
  for (const Case& c : {Case{"253653", true}, Case{"0", true}, Case{"", false}, Case{"12a", false}, Case{"-1", false},
                        Case{" 1", false}, Case{"1/2", false}})
    EXPECT_EQ(demo::isNpcId(c.text), c.id) << c.text;
}

}  // namespace
