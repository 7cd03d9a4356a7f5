#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LiveRuntime.h"
#include "tests/support/TextReference.h"
#include "text/ReplaceAll.h"
#include "text/hiReplace.h"

using textref::TRecorder;
using textref::TScript;

namespace {

using namespace std::string_literals;

TData withNext(TData value, TData next) {
  value.Next = std::make_shared<const TData>(std::move(next));
  return value;
}

TEST(ReplaceAll, Examples) {
  struct Case {
    std::string pattern, replacement, text, expected;
  } cases[] = {
      {"X", "XX", "aXbXc", "aXXbXXc"}, {"aa", "b", "aaaa", "bb"},       {"aa", "", "aaaa", ""},
      {"bc", "", "bbcc", "bc"},  // the occurrence formed by the deletion is not seen
      {"aa", "b", "aaa", "ba"},        {"", "x", "abc", "abc"},         {"a", "x", "", ""},
      {"abcd", "x", "abc", "abc"},     {"\0"s, "-", "a\0b\0"s, "a-b-"}, {"a", "\0"s, "bab"s, "b\0b"s},
      {"ab", "ba", "aabb", "abab"},
  };
  for (const Case& c : cases) {
    TText text = c.text;
    ReplaceAll(text, c.pattern, c.replacement);
    EXPECT_EQ(text, c.expected) << c.pattern << " by " << c.replacement << " in " << c.text;
  }
}

TEST(ReplaceAll, RejectedOccurrenceMovesOnOneByte) {
  std::vector<std::string> tails;
  bool first = true;
  TText text = "aaab";
  ReplaceAll(text, "aa", "x", [&](std::string_view tail) {
    tails.emplace_back(tail);
    return !std::exchange(first, false);
  });
  EXPECT_EQ(text, "axb");
  EXPECT_EQ(tails, (std::vector<std::string>{"aaab", "aab"}));
}

TEST(ReplaceAll, PatternAndReplacementMayViewIntoTheText) {
  // Short texts keep their bytes in the value, long ones in a buffer.
  for (size_t repeats : {size_t{2}, size_t{20}}) {
    std::string abc, bcbc;
    for (size_t i = 0; i < repeats; ++i) abc += "abc", bcbc += "bcbc";
    TText text(abc);
    std::string_view view(text);
    ReplaceAll(text, view.substr(0, 1), view.substr(1, 2));
    EXPECT_EQ(text, bcbc);
    std::string_view shrinking(text);
    ReplaceAll(text, shrinking.substr(0, 2), shrinking.substr(1, 1));
    EXPECT_EQ(text, std::string(repeats * 2, 'c'));
  }
}

TEST(ReplaceAll, NothingReplacedLeavesTheBytesShared) {
  TText page(std::string(100, 'p'));
  TText block = page.substr(10, 50);
  ReplaceAll(block, "x", "y");
  EXPECT_EQ(block.data(), page.data() + 10);
}

// A cell cut from a page, shrinking into the value or growing out of it, and
// a short text growing past what the value holds: the result is right and
// the page keeps its bytes.
TEST(ReplaceAll, PartsOfAPageAreRewrittenApartFromIt) {
  const std::string pageBytes = "<<" + std::string(20, 'a') + "-b-" + std::string(30, 'c') + ">>";
  struct Case {
    size_t offset, size;
    std::string pattern, replacement;
  } cases[] = {
      {2, 53, "c", ""},        // 53 bytes to 23: into the value, left to right
      {2, 53, "a", "AA"},      // 53 bytes to 73: a buffer of its own
      {0, 30, "a", "aa"},      // 30 bytes to 50: the same
      {20, 8, "-", "=="},      // a part short already, growing from the right
      {22, 2, "-b", "<-b->"},  // the same, the whole part replaced
      {10, 40, "aaaaa", "."},  // 40 bytes to 32, two stretches
      {10, 40, "-b-", ""},     // one stretch: 40 bytes to 37, into the value
      {15, 42, "-b-", ""},     // the same, to all the value holds
      {2, 53, "-b-", "="},     // 53 bytes to 51: a buffer of its own
  };
  for (const Case& c : cases) {
    TText page(pageBytes);
    TText cell = page.substr(c.offset, c.size);
    std::string expected = pageBytes.substr(c.offset, c.size);
    for (size_t at = expected.find(c.pattern); at != std::string::npos;
         at = expected.find(c.pattern, at + c.replacement.size()))
      expected.replace(at, c.pattern.size(), c.replacement);
    ReplaceAll(cell, c.pattern, c.replacement);
    EXPECT_EQ(cell, expected) << c.pattern << " by " << c.replacement << " in " << c.size << " bytes";
    EXPECT_EQ(page, pageBytes);
  }
  // One stretch replaced by bytes of the cell itself, into the value.
  TText page(pageBytes);
  TText cell = page.substr(10, 40);
  const std::string_view own(cell);
  ReplaceAll(cell, "-b-", own.substr(0, 2));
  EXPECT_EQ(cell, std::string(14, 'a') + std::string(25, 'c'));
  EXPECT_EQ(page, pageBytes);
}

// The replacement the rules above describe, on a plain string.
std::string replacedByHand(std::string text, const std::string& pattern, const std::string& replacement) {
  for (size_t at = text.find(pattern); !pattern.empty() && at != std::string::npos;
       at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
  return text;
}

// Texts kept in the value are read in whole vectors, past their end: bytes a
// longer text left there, which match the pattern, must not count, at any
// size a value holds and with occurrences on every block boundary.
TEST(ReplaceAll, TextsInTheValueIgnoreTheBytesPastTheirEnd) {
  uint32_t state = 7;
  auto nextByte = [&state] {
    state = state * 1103515245 + 12345;
    return "ab"[(state >> 16) % 2];
  };
  for (size_t length = 1; length <= TText::inlineCapacity; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += nextByte();
    for (size_t n : {1, 2, 3, 5, 9, 10, 17, 25, 26}) {
      for (const std::string& replacement : {""s, "c"s, "ccc"s}) {
        const std::string pattern = n <= length ? text.substr(length - n) : std::string(n, 'a');
        TText stale(std::string(TText::inlineCapacity, 'a'));
        ReplaceAll(stale, std::string(TText::inlineCapacity, 'a'), text);  // the text, 'a's left after it
        ASSERT_EQ(stale, text);
        ReplaceAll(stale, pattern, replacement);
        EXPECT_EQ(stale, replacedByHand(text, pattern, replacement))
            << pattern << " by " << replacement << " in " << text;
      }
    }
  }
}

TEST(ReplaceAll, AReplacementFromTheCellItselfAtOnePlace) {
  TText cell = "<abc>";
  const std::string_view view(cell);
  ReplaceAll(cell, view.substr(1, 1), view.substr(2, 3));
  EXPECT_EQ(cell, "<bc>bc>");
}

using Replacer = LiveRuntime;

struct ReplacerRun {
  THIReplace replacer;
  TRecorder result;

  ReplacerRun() { replacer.out.Result = linkTo<&TRecorder::Take>(result); }

  std::string run(TData data) {
    result.log.clear();
    callEvent(linkTo<&THIReplace::Replace>(replacer), data);
    EXPECT_EQ(result.log.size(), 1u);
    EXPECT_EQ(data.Tag, data_str) << "Result is left deferred in the incoming record";
    return result.log.empty() ? "<none>" : result.log[0].value.StrValue.str();
  }
};

TEST_F(Replacer, UnlinkedInputsTakeTheIncomingValuesInReadOrder) {
  ReplacerRun r;
  EXPECT_EQ(r.run(withNext(dtString("aXb"), withNext(dtString("X"), dtString("-")))), "a-b");
  EXPECT_EQ(r.run(dtString("aXb")), "aXb") << "pattern and replacement read empty";
  r.replacer.Pattern = "X";
  EXPECT_EQ(r.run(dtString("aXb")), "ab");
  EXPECT_EQ(r.run(withNext(dtString("aXb"), dtString("+"))), "a+b") << "the property is no longer in the way";
  r.replacer.Replacement = "=";
  EXPECT_EQ(r.run(withNext(dtString("aXb"), dtString("+"))), "a=b");
  EXPECT_EQ(r.run(dtInteger(1012)), "1012");
}

TEST_F(Replacer, LinkedInputsWinOverPropertiesAndAreReadOncePerRun) {
  ReplacerRun r;
  r.replacer.Pattern = "never";
  r.replacer.Replacement = "never";
  TScript text{{dtString("/1/2/3")}}, pattern{{dtString("/")}}, replacement{{dtString("http://h/")}};
  r.replacer.dataIn.Text = linkTo<&TScript::Value>(text);
  r.replacer.dataIn.Pattern = linkTo<&TScript::Value>(pattern);
  r.replacer.dataIn.Replacement = linkTo<&TScript::Value>(replacement);
  EXPECT_EQ(r.run(dtString("ignored")), "http://h/1http://h/2http://h/3");
  EXPECT_EQ(replacement.reads, 1u);
}

TEST_F(Replacer, BreakFromALinkedInputFallsBackToTheProperty) {
  ReplacerRun r;
  r.replacer.Pattern = "b";
  TScript pattern{{dtBreak()}};
  r.replacer.dataIn.Pattern = linkTo<&TScript::Value>(pattern);
  EXPECT_EQ(r.run(withNext(dtString("abc"), dtString("B"))), "aBc");
}

TEST_F(Replacer, SkipIsPulledBeforeEachOccurrence) {
  ReplacerRun r;
  r.replacer.Pattern = "X";
  r.replacer.Replacement = "y";
  TScript skip{{dtInteger(0), dtString("1"), dtReal(0.4)}};
  r.replacer.dataIn.Skip = linkTo<&TScript::Value>(skip);
  EXPECT_EQ(r.run(dtString("XXX")), "yXy");
  EXPECT_EQ(skip.reads, 3u);

  skip.reads = 0;
  EXPECT_EQ(r.run(dtString("")), "") << "an empty text is not searched";
  EXPECT_EQ(skip.reads, 0u);
  EXPECT_EQ(r.result.log[0].value.kind(), data_str);
}

TEST_F(Replacer, ChainRunsOnTheSameRecord) {
  ReplacerRun first, second;
  first.replacer.Pattern = "<br>";
  first.replacer.Replacement = " ";
  second.replacer.Pattern = "  ";
  second.replacer.Replacement = " ";
  first.replacer.out.Result = linkTo<&THIReplace::Replace>(second.replacer);
  TData data = dtString("a<br><br>b");
  callEvent(linkTo<&THIReplace::Replace>(first.replacer), data);
  ASSERT_EQ(second.result.log.size(), 1u);
  EXPECT_EQ(second.result.log[0].value.StrValue, "a b");
  EXPECT_EQ(data.StrValue, "a b");
}

}  // namespace
