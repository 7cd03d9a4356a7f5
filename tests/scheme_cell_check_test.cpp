/*
 * Exercises the filter that stands before a text formatter, which holds back cells containing "%",
 * a zero byte or the byte 1. The CellText tests call isFormattableCell directly on single cells.
 * The CellCheckElement tests link the element's three cells and two outputs to a Row, send a value
 * into Check and read what arrived. A row that passes hands on the incoming value, while a refused
 * one hands on its cells joined as they stand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/Share.h"
#include "scheme/hiCellCheck.h"

namespace {

// Three cells the check reads through links, and what reached its outputs.
struct Row {
  // Joined in order these read "(1, 2, 3,  4, 5),", so a refused text shows at once which cell was
  // changed.
  std::vector<std::string> cells{"(1, 2, ", "3,  4, ", "5),"};
  std::vector<std::string> passed;
  std::vector<std::string> refused;
  int reads = 0;

  template <int N>
  void Cell(TData& data, uint16_t) {
    ++reads;
    data = dtString(cells[N]);
  }
  void Pass(TData& data, uint16_t) { passed.push_back(toText(data).str()); }
  void Refuse(TData& data, uint16_t) { refused.push_back(toText(data).str()); }
};

class CellCheckElement : public testing::Test {
 protected:
  void SetUp() override {
    goLive();
    check.setCellCount(3);
    check.Cells[0] = linkTo<&Row::Cell<0>>(row);
    check.Cells[1] = linkTo<&Row::Cell<1>>(row);
    check.Cells[2] = linkTo<&Row::Cell<2>>(row);
    check.out.Passed = linkTo<&Row::Pass>(row);
    check.out.Refused = linkTo<&Row::Refuse>(row);
  }
  void TearDown() override { goInert(); }

  THICellCheck check;
  Row row;
};

struct CellCase {
  const char* name;
  std::string cell;
  bool formattable;
};

// The zero-byte cases give their length explicitly, because a plain literal would end at the zero
// and the case would test a clean cell. In PercentLikeHighBytes, 0xa5, 0x81 and 0x80 are "%"
// (0x25), 1 and 0 with the top bit set, so a test that drops that bit fails here.
const CellCase cellCases[] = {
    {"Numbers", "(253653, 512, ", true},
    {"SqlTextIsTheRowChecksBusiness", "5); DROP TABLE droplist; --", true},
    {"HighBytes", "\xc4\xf0\xee\xef", true},
    {"Empty", "", true},
    {"KeyOfALaterPart", "%2", false},
    {"PercentAlone", "5 %", false},
    {"ProtectedPercent", "%%", false},
    {"ZeroByte", std::string("5\0", 2), false},
    {"ValueMark", "5\x01", false},
    {"LongNumbers", "(253653, 512, 1,  3, ", true},
    {"PercentLikeHighBytes", "\xa5\x81\x80\xa5\xa5", true},
    {"PercentInFirstWord", "1234%67890", false},
    {"PercentInLastWord", "123456789%", false},
    {"MarkEndingAWord", "1234567\x01", false},
    {"ZeroEndingAShortCell", std::string("12345\0", 6), false},
};

class CellText : public testing::TestWithParam<CellCase> {};

TEST_P(CellText, IsFormattableWithoutPercentAndMarkerBytes) {
  EXPECT_EQ(isFormattableCell(GetParam().cell), GetParam().formattable);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellText, testing::ValuesIn(cellCases),
                         [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// The test takes a cell in parts of 4, 8 and 16 bytes: one byte of each kind
// at every place of cells of every length up to three parts of 16, among
// neighbours that share bits with "%" and with the marker bytes.
TEST(CellText, FindsAFormatterByteWhereverItStands) {
  // 50 is three parts of 16 and two bytes over, so leftovers after full parts are covered too.
  for (size_t size = 1; size <= 50; ++size) {
    // 0x05 is one bit away from both "%" (0x25) and the marker 0x01.
    const std::string clean(size, '\x05');
    ASSERT_TRUE(isFormattableCell(clean)) << size;
    ASSERT_TRUE(isFormattableCell(std::string(size, '\xa5'))) << size;
    for (size_t at = 0; at < size; ++at)
      for (char bad : {'%', '\0', '\x01'}) {
        std::string cell = clean;
        cell[at] = bad;
        EXPECT_FALSE(isFormattableCell(cell)) << size << " " << at << " " << int(bad);
      }
  }
}

TEST(CellText, LooksOnlyAtTheBytesOfACellKeptInItsValue) {
  // A short cell rewritten where the longer one stood: the storage still
  // holds the old bytes after the new ones.
  TText cell(std::string(TText::inlineCapacity, '%'));
  // The leftover "%" bytes matter only while the text lives in the value's own storage, so this
  // must hold before the loop means anything.
  ASSERT_TRUE(cell.isInline());
  for (size_t size : {0, 1, 15, 16, 17, 38}) {
    cell.assign(std::string(size, '5'));
    EXPECT_TRUE(isFormattableCell(cell)) << size;
  }
}

TEST_F(CellCheckElement, PassesTheIncomingValueWhenEveryCellCanBeFormatted) {
  fireString(linkTo<&THICellCheck::Check>(check), "5),");
  EXPECT_EQ(row.passed, std::vector<std::string>{"5),"});
  EXPECT_TRUE(row.refused.empty());
  EXPECT_EQ(row.reads, 3);
}

TEST_F(CellCheckElement, RefusesTheRowAsItsCellsStandWhenAnyCellCannot) {
  for (size_t bad = 0; bad < 3; ++bad) {
    Row fresh;
    // Only the cells are reset, which undoes the previous round's damage while row.refused keeps
    // collecting across all three rounds.
    row.cells = fresh.cells;
    // With bad = 0 the first cell becomes "(1, 2, %3%3", and the next cell's "3" follows it,
    // giving "%3%33" in the joined text.
    row.cells[bad] += "%3%3";
    fireString(linkTo<&THICellCheck::Check>(check), "5),");
  }
  EXPECT_TRUE(row.passed.empty());
  EXPECT_EQ(row.refused,
            (std::vector<std::string>{"(1, 2, %3%33,  4, 5),", "(1, 2, 3,  4, %3%35),", "(1, 2, 3,  4, 5),%3%3"}));
}

TEST_F(CellCheckElement, LeavesItsOutputsDeferred) {
  TData value = dtString("5),");
  // A direct call stops at the deferred mark: the chosen output is only noted in FollowOn, and
  // nothing here goes on to run it.
  check.Check(value, 0);
  EXPECT_TRUE(value.Tag & deferredMark);
  EXPECT_EQ(value.FollowOn.Method, check.out.Passed.Method);
  EXPECT_TRUE(row.passed.empty()) << "a deferred output fires only after the input has returned";

  row.cells[1] = "%2";
  TData refused = dtString("5),");
  check.Check(refused, 0);
  EXPECT_TRUE(refused.Tag & deferredMark);
  EXPECT_EQ(refused.FollowOn.Method, check.out.Refused.Method);
  EXPECT_EQ(refused.StrValue, "(1, 2, %25),");
}

}  // namespace
