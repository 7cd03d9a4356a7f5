/*
 * Checks the rule that lets a row into the result: five numeric literals in parentheses, followed
 * by a comma. The rule is tested from the inside out, first as functions on a whole tuple and on a
 * single literal, then as the element that sends a row on to Passed or Refused by it. Two tables
 * fix the borders case by case, and a long run of generated rows holds the answer for a TText to
 * the answer for a plain string. The element's tests feed rows through a link to Check and read
 * what arrived from a probe linked to both outputs, which needs the live state set before the
 * first row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/Share.h"
#include "scheme/hiRowCheck.h"

namespace {

struct TupleCase {
  // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores, as GoogleTest requires.
  const char* name;
  const char* row;
  bool wellFormed;
};

class TupleShape : public testing::TestWithParam<TupleCase> {};

// Each row is asked twice, as a plain string and as a TText, because separate functions answer the
// two and they must agree.
TEST_P(TupleShape, AcceptsOnlyFiveNumbersInParentheses) {
  EXPECT_EQ(isWellFormedTuple(GetParam().row), GetParam().wellFormed) << GetParam().row;
  EXPECT_EQ(isWellFormedRow(TText(GetParam().row)), GetParam().wellFormed) << GetParam().row << " in a text";
}

// Most refused rows break one part of the shape. DropTable shows why counting is not enough: split
// at its commas it has five values, 253653, "1); DROP TABLE droplist; --", 1, 3 and 0.5, and it
// ends as it should, so only the demand that every value be a number refuses it. Blanks around a
// value are allowed, a tab is not.
const TupleCase tupleCases[] = {
    // What the chain builds from well-formed rows.
    {"ChainRow", "(253653, 512, 1,  3, 0.5),", true},
    {"ChainRowWithSmallChance", "(253653, 77, 2,  2, 0.001),", true},
    {"NoBlanks", "(1,2,3,4,5),", true},
    {"BlanksAroundValues", "(  1 , 2 , 3 , 4 , 10.25  ),", true},
    // The shape itself.
    {"Empty", "", false},
    {"OpeningParenthesisOnly", "(", false},
    {"ClosingOnly", "),", false},
    {"NoValues", "(),", false},
    {"NoOpeningParenthesis", "1, 2, 3, 4, 5),", false},
    {"NoTrailingComma", "(1, 2, 3, 4, 5)", false},
    {"BlankAfterTheComma", "(1, 2, 3, 4, 5), ", false},
    {"BlankBeforeTheParenthesis", " (1, 2, 3, 4, 5),", false},
    // How many values.
    {"FourValues", "(1, 2, 3, 4),", false},
    {"SixValues", "(1, 2, 3, 4, 5, 6),", false},
    {"CommaAfterTheLastValue", "(1, 2, 3, 4, 5,),", false},
    {"EmptyValue", "(1, 2, , 4, 5),", false},
    // What a value may be: every one is a numeric literal (the table below).
    {"MinusAlone", "(1, 2, 3, 4, -),", false},
    {"NegativeChance", "(1, 2, 3, 4, -1),", true},
    {"NoDigitBeforeThePoint", "(1, 2, 3, 4, .5),", true},
    {"NoDigitAfterThePoint", "(1, 2, 3, 4, 5.),", false},
    {"TwoPoints", "(1, 2, 3, 4, 1.2.3),", false},
    {"Exponent", "(1, 2, 3, 4, 1e5),", true},
    {"Hexadecimal", "(1, 2, 3, 4, 0x10),", false},
    {"TwentyDigitId", "(12345678901234567890, 2, 3, 4, 5),", true},
    {"TwentyOneDigitId", "(123456789012345678901, 2, 3, 4, 5),", false},
    {"LongChanceAmongGoodValues", "(1, 2, 3, 4, 0.000000000000000000001),", false},
    {"TabBeforeAComma", "(1, 2, 3, 4\t, 5),", false},
    {"TwoClosingParentheses", "(1, 2, 3, 4, 5)),", false},
    {"BlankInsideAValue", "(1, 2, 3, 4 5, 6),", false},
    {"ExponentCutByTheClosing", "(1, 2, 3, 4, 5e-),", false},
    {"TwentyDigitsBetweenBlanks", "(1, 2, 3, 4,   12345678901234567890   ),", true},
    {"LongValueNotLast", "(1, 123456789012345678901, 3, 4, 5),", false},
    // Remote text trying to change the statement.
    {"SecondTuple", "(253653, 1), (9, 9, 9, 9, 1,  3, 0.5),", false},
    {"DropTable", "(253653, 1); DROP TABLE droplist; --, 1,  3, 0.5),", false},
    {"DeleteBetweenTuples", "(253653, 512, 1,  3, 0.5); DELETE FROM droplist; (1, 2, 3, 4, 5),", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, TupleShape, testing::ValuesIn(tupleCases),
                         [](const testing::TestParamInfo<TupleCase>& info) { return std::string(info.param.name); });

// A std::string and not a C string, since one case holds a zero byte, which would cut a C string
// short.
struct LiteralCase {
  std::string text;
  bool literal;
};
// Printed by its text: the default prints the struct's bytes, padding too.
void PrintTo(const LiteralCase& c, std::ostream* out) { *out << c.text; }

class NumericLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(NumericLiteral, IsSignDigitsFractionExponentOfAtMostTwentyCharacters) {
  EXPECT_EQ(isNumericLiteral(GetParam().text), GetParam().literal) << GetParam().text;
}

// The limit of twenty characters counts sign, point and exponent too: a minus with 19 nines
// passes, with 20 it does not. A point needs a digit after it but none before it, so ".001" is a
// literal and "5." is not, and an "e" needs digits on both sides.
const LiteralCase literalCases[] = {
    {"0", true},
    {"512", true},
    {"0.5", true},
    {".001", true},
    {"-1", true},
    {"+1", true},
    {"-.5", true},
    {"1e5", true},
    {"1E5", true},
    {"1e-3", true},
    {"1.5E+10", true},
    {".5e2", true},
    {std::string(20, '9'), true},
    {"-" + std::string(19, '9'), true},
    {"0." + std::string(18, '1'), true},
    {"1e" + std::string(18, '0'), true},
    {"", false},
    {"-", false},
    {"+", false},
    {".", false},
    {"5.", false},
    {"-.", false},
    {"e5", false},
    {"1e", false},
    {"1e+", false},
    {"1e5.5", false},
    {"1.5.", false},
    {"--1", false},
    {"+-1", false},
    {"- 1", false},
    {"1 2", false},
    {" 1", false},  // the tuple takes the blanks off before it asks
    {"1-", false},
    {"0x1f", false},
    {"1,5", false},
    {"inf", false},
    {"NaN", false},
    {"1%", false},
    {std::string("1\0", 2), false},
    {std::string(21, '9'), false},
    {"-" + std::string(20, '9'), false},
    {"0." + std::string(19, '1'), false},
    {std::string(5000, '7'), false},
};

// No name function here: the texts hold signs, points and blanks, which a test name may not
// contain, so GoogleTest numbers the cases.
INSTANTIATE_TEST_SUITE_P(Texts, NumericLiteral, testing::ValuesIn(literalCases));

TEST(TupleValues, BlanksAroundAValueDoNotCountTowardsItsLength) {
  // Between the parenthesis and the first comma stand 24 characters, 20 digits and 4 blanks. The
  // row passes, so the limit applies to the value after its blanks are taken off.
  const std::string padded = "(  " + std::string(20, '1') + "  , 2, 3, 4,  -1e-3 ),";
  EXPECT_TRUE(isWellFormedTuple(padded));
}

// A short row kept in a text value is looked at in whole vectors, bytes past
// its end too: rows of the bytes that matter, crowded, with bytes a longer
// text left in the value after them, are answered as the byte by byte check
// answers them.
TEST(TupleValues, ARowInATextValueIsAnsweredAsByItsBytes) {
  // A fixed seed gives the same rows in every run, so a failing row can be met again.
  uint32_t state = 3;
  // A linear congruential generator giving 0 to range - 1; range must not be 0. The unsigned
  // arithmetic wraps by definition, and the shift drops the low bits, which repeat soonest. From
  // state 3 the first step gives 3310558080, shifted 50515, so next(8) returns 3.
  auto next = [&state](uint32_t range) {
    state = state * 1103515245 + 12345;
    return (state >> 16) % range;
  };
  // Values mostly of digits, some of points, signs, exponents or blanks in
  // them, mostly five of them, sometimes with a byte changed.
  const std::string valueBytes = "0123456789012345678901234567890123456789..  -e";
  size_t accepted = 0;
  for (int round = 0; round < 100000; ++round) {
    std::string row = "(";
    // One row in eight draws its count from 4 to 6, the others have five values.
    const size_t values = next(8) == 0 ? 4 + next(3) : 5;
    for (size_t value = 0; value < values; ++value) {
      if (value > 0) row += ',';
      row.append(next(3), ' ');
      // One value in four may be up to 23 bytes long, past the limit of twenty; the rest have 0 to
      // 5, so empty values occur as well.
      for (size_t i = 0, length = next(next(4) == 0 ? 24 : 6); i < length; ++i)
        row += valueBytes[next(static_cast<uint32_t>(valueBytes.size()))];
      row.append(next(3), ' ');
    }
    row += "),";
    // Changes one byte anywhere in a quarter of the rows, the parentheses and the closing comma
    // included.
    if (next(4) == 0) row[next(static_cast<uint32_t>(row.size()))] = ",. 1(x"[next(6)];
    // Fills the value's whole inline space with a byte that could belong to a tuple, so that a
    // check which took the bytes after the row into account could come to a different answer.
    const std::string left(TText::inlineCapacity, "1,. "[next(4)]);
    TText text(left);
    text.replaceStretches(1, left.size(), row);  // the row, what was left after it
    // Makes sure the text holds exactly the row, so that a difference found below lies in the
    // check and not in the replacement.
    ASSERT_EQ(text, row);
    const bool expected = isWellFormedTuple(row);
    accepted += expected;
    ASSERT_EQ(isWellFormedRow(text), expected) << row;
  }
  // Two checks that refused everything would agree as well; this count shows that the comparison
  // covered accepted rows too.
  EXPECT_GT(accepted, 5000u) << "the rows hold well-formed ones";
}

// Records what reached the two outputs, and where the chain was when it did.
struct Probe {
  std::vector<std::string> passed;
  std::vector<std::string> refused;
  void Pass(TData& data, uint16_t) { passed.push_back(toText(data).str()); }
  void Refuse(TData& data, uint16_t) { refused.push_back(toText(data).str()); }
};

class RowCheckElement : public testing::Test {
 protected:
  // The live state is not a member of the fixture but set by a free function, so TearDown has to
  // undo it, or the next test would begin live. The links point at check and probe, which live as
  // long as the test does.
  void SetUp() override {
    goLive();
    check.out.Passed = linkTo<&Probe::Pass>(probe);
    check.out.Refused = linkTo<&Probe::Refuse>(probe);
    input = linkTo<&THIRowCheck::Check>(check);
  }
  void TearDown() override { goInert(); }

  THIRowCheck check;
  Probe probe;
  TLink input;
};

TEST_F(RowCheckElement, PassesGoodRowsUnchangedAndCountsTheOthers) {
  fireString(input, "(253653, 512, 1,  3, 0.5),");
  fireString(input, "(253653, 512, 5, 0.5),");
  fireNull(input);
  fireInteger(input, 5);
  fireString(input, "(253653, 77, 2,  2, 0.001),");

  EXPECT_EQ(probe.passed, (std::vector<std::string>{"(253653, 512, 1,  3, 0.5),", "(253653, 77, 2,  2, 0.001),"}));
  // A null arrives as an empty text and the integer 5 as "5": values that are not strings are
  // refused by their text form and counted like any other row.
  EXPECT_EQ(probe.refused, (std::vector<std::string>{"(253653, 512, 5, 0.5),", "", "5"}));
  EXPECT_EQ(check.rejectedCount(), 3);
  TData count;
  check.Rejected(count, 0);
  EXPECT_EQ(count.kind(), data_int);
  EXPECT_EQ(count.IntValue, 3);
}

TEST_F(RowCheckElement, LeavesItsOutputsDeferredInTheSameRecord) {
  TData row = dtString("(1, 2, 3, 4, 5),");
  // Calls Check directly instead of firing the link, so the record can be seen as Check leaves it,
  // before its follow-on has run.
  check.Check(row, 0);
  // The mark in Tag, the row still in StrValue and the link in FollowOn together make up the
  // deferred event: whoever fired the input finds in the same record what to send and where.
  EXPECT_TRUE(row.Tag & deferredMark);
  EXPECT_EQ(row.StrValue, "(1, 2, 3, 4, 5),");
  EXPECT_EQ(row.FollowOn.Target, &probe);
  EXPECT_TRUE(probe.passed.empty()) << "a deferred output fires only after the input has returned";

  TData bad = dtString("(1, 2),");
  check.Check(bad, 0);
  EXPECT_TRUE(bad.Tag & deferredMark);
  // Compares the method, since both outputs have the same probe as their target and only the
  // method tells Refused from Passed.
  EXPECT_EQ(bad.FollowOn.Method, check.out.Refused.Method);
}

TEST_F(RowCheckElement, UnlinkedOutputsDropTheRowQuietly) {
  THIRowCheck bare;
  fireString(linkTo<&THIRowCheck::Check>(bare), "(1, 2, 3, 4, 5),");
  fireString(linkTo<&THIRowCheck::Check>(bare), "junk");
  // The good row vanishes uncounted and the junk is still counted, although neither output leads
  // anywhere.
  EXPECT_EQ(bare.rejectedCount(), 1);
}

}  // namespace
