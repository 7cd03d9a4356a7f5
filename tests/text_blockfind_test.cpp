#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LiveRuntime.h"
#include "tests/support/TextReference.h"
#include "text/FindFrom.h"
#include "text/hiBlockFind.h"

using textref::BlockFindCase;
using textref::BlockFindOutcome;
using textref::runBlockFind;
using textref::TRecorder;
using textref::TScript;

namespace {

using namespace std::string_literals;

TEST(FindFrom, PositionsAndLimits) {
  struct Case {
    std::string sub, s;
    size_t from, expected;
  } cases[] = {
      {"b", "abab", 1, 2},  {"b", "abab", 2, 2},     {"b", "abab", 3, 4},   {"b", "abab", 4, 4},
      {"b", "abab", 5, 0},  {"b", "abab", 99, 0},    {"b", "abab", 0, 2},   {"", "abab", 1, 0},
      {"", "abab", 2, 0},   {"a", "", 1, 0},         {"abc", "ab", 1, 0},   {"ab", "abab", 3, 3},
      {"ab", "abab", 4, 0}, {"\0b"s, "a\0b"s, 1, 2}, {"aab", "aaab", 1, 2}, {"B", "abab", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFrom(c.sub, c.s, c.from), c.expected) << c.sub << " in " << c.s << " from " << c.from;
    EXPECT_EQ(textref::findFrom(c.sub, c.s, c.from == 0 ? 1 : c.from), c.expected) << "reference agrees";
  }
}

// A text where nearly every place holds the pattern's first and last byte:
// far more near misses than the quick scan looks at before it leaves the
// rest to the linear search, the match before, inside and after that point.
TEST(FindFrom, ManyNearMisses) {
  const std::string as(100, 'a');
  struct Case {
    std::string sub, s;
    size_t from, expected;
  } cases[] = {
      {"aba", as + "ba", 1, 100},
      {"aba", as + "ba", 60, 100},
      {"aba", as, 1, 0},
      {"a\0a"s, as + "\0a"s, 1, 100},
      {"aba", std::string(40, 'a') + "ba", 1, 40},
      {"aab", as + "b", 1, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFrom(c.sub, c.s, c.from), c.expected) << c.sub << " from " << c.from;
    EXPECT_EQ(textref::findFrom(c.sub, c.s, c.from), c.expected) << "reference agrees";
  }
}

// The last places of a text, fewer than a block, are looked at in one block
// that reaches back over places already passed: a match among those must not
// be found again, one in the tail must.
TEST(FindFrom, TheTailOfALongText) {
  const std::string x(30, 'x');
  auto with = [&](std::initializer_list<size_t> at) {
    std::string s = x;
    for (size_t i : at) s.replace(i, 2, "ab");
    return s;
  };
  struct Case {
    std::string s;
    size_t from, expected;
  } cases[] = {
      {with({19, 27}), 21, 28},  // a match passed over before From, then the real one
      {with({19}), 21, 0},       // only a match before From
      {with({28}), 1, 29},       // the very last place, after a whole block
      {with({16}), 14, 17},      // in the block that reaches back
      {with({0}), 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFrom("ab", c.s, c.from), c.expected) << c.s << " from " << c.from;
    EXPECT_EQ(textref::findFrom("ab", c.s, c.from), c.expected) << "reference agrees";
  }
}

struct BlockFindExample {
  BlockFindCase setup;
  BlockFindOutcome expected;
};

BlockFindCase markers(std::string text, std::string start, std::string end) {
  BlockFindCase c;
  c.text = std::move(text);
  c.startMarker = std::move(start);
  c.endMarker = std::move(end);
  return c;
}

BlockFindCase mode(BlockFindCase c, bool include, bool cut, std::string insert = {}) {
  c.includeMarkers = include;
  c.cutFound = cut;
  c.insertText = std::move(insert);
  return c;
}

BlockFindCase conditioned(BlockFindCase c, std::vector<int32_t> conditions) {
  c.useCondition = true;
  c.conditions = std::move(conditions);
  return c;
}

BlockFindOutcome outcome(std::vector<std::string> found, bool notFound, std::string done, size_t conditionReads = 0) {
  return BlockFindOutcome{std::move(found), notFound, std::move(done), conditionReads, true};
}

void expectExamples(const std::vector<BlockFindExample>& examples) {
  for (const BlockFindExample& e : examples) {
    const BlockFindCase& c = e.setup;
    EXPECT_EQ(runBlockFind(c), e.expected)
        << "text " << textref::escaped(c.text) << ", markers " << c.startMarker << " " << c.endMarker << ", include "
        << c.includeMarkers << ", cut " << c.cutFound << ", insert " << c.insertText;
  }
}

using BlockFind = LiveRuntime;

TEST_F(BlockFind, WorkedExamples) {
  const BlockFindCase text = markers("a[x]b[y]c", "[", "]");
  expectExamples({
      {mode(text, false, false), outcome({"x", "y"}, false, "a[x]b[y]c")},
      {mode(text, true, false), outcome({"[x]", "[y]"}, false, "a[x]b[y]c")},
      {mode(text, true, true), outcome({"[x]", "[y]"}, false, "abc")},
      {mode(text, false, true, "-"), outcome({"x", "y"}, false, "a[-]b[-]c")},
      {mode(text, true, true, "[z]"), outcome({"[x]", "[y]"}, false, "a[z]b[z]c")},
      {markers("[x]b[y", "[", "]"), outcome({"x"}, true, "[x]b[y")},
  });
}

TEST_F(BlockFind, EdgeCases) {
  expectExamples({
      {markers("abc", "[", "]"), outcome({}, true, "abc")},
      {markers("a[x]", "", "]"), outcome({}, true, "a[x]")},
      {mode(markers("a[x]", "[", ""), true, true), outcome({}, true, "a[x]")},
      {markers("", "[", "]"), outcome({}, true, "")},
      {markers("a[]b", "[", "]"), outcome({""}, false, "a[]b")},
      {markers("[a[b]", "[", "]"), outcome({"a[b"}, false, "[a[b]")},
      {markers("[x]", "[x]", "[x]"), outcome({}, true, "[x]")},
      {markers("<b>1</b><b>22</b>", "<b>", "</b>"), outcome({"1", "22"}, false, "<b>1</b><b>22</b>")},
      // Inserted text holding both markers is not searched again.
      {mode(markers("[x][y]", "[", "]"), true, true, "[z]"), outcome({"[x]", "[y]"}, false, "[z][z]")},
      {mode(markers("[x][y]", "[", "]"), false, true, "[z]"), outcome({"x", "y"}, false, "[[z]][[z]]")},
      // Cutting between the markers keeps them, so an end marker can start the next block
      // (and the last one is a start marker without an end).
      {mode(markers("|a|b|", "|", "|"), false, true), outcome({"a", "b"}, true, "|||")},
      {mode(markers("|a|b|", "|", "|"), true, true), outcome({"|a|"}, true, "b|")},
      {mode(markers("a\0[\0]\0"s, "[", "]"), true, true, "\0"s), outcome({"[\0]"s}, false, "a\0\0\0"s)},
  });
}

TEST_F(BlockFind, ConditionDecidesEachCut) {
  const BlockFindCase both = mode(markers("[x]b[y]", "[", "]"), true, true);
  expectExamples({
      {conditioned(both, {0, 1}), outcome({"[x]", "[y]"}, false, "[x]b", 2)},
      {conditioned(both, {1, 0}), outcome({"[x]", "[y]"}, false, "b[y]", 2)},
      // Not cut: the next start marker is searched from the end marker on.
      {conditioned(mode(markers("|a|b|", "|", "|"), false, true), {}), outcome({"a", "b"}, true, "|a|b|", 2)},
      // Without CutFound the condition is never read.
      {conditioned(mode(both, true, false), {1, 1}), outcome({"[x]", "[y]"}, false, "[x]b[y]", 0)},
  });
}

TEST_F(BlockFind, UnlinkedConditionNeverCuts) {
  THIBlockFind finder;
  finder.StartMarker = "[";
  finder.EndMarker = "]";
  finder.IncludeMarkers = true;
  finder.CutFound = true;
  finder.UseCondition = true;
  TRecorder found;
  finder.out.Found = linkTo<&TRecorder::Take>(found);
  TData data = dtString("[x][y]");
  callEvent(linkTo<&THIBlockFind::Search>(finder), data);
  EXPECT_EQ(found.log.size(), 2u);
  EXPECT_EQ(data.StrValue, "[x][y]");
}

TEST_F(BlockFind, TextIsPulledWhenLinkedAndTakenAsTextOtherwise) {
  THIBlockFind finder;
  finder.StartMarker = "1";
  finder.EndMarker = "5";
  TRecorder found;
  finder.out.Found = linkTo<&TRecorder::Take>(found);
  const TLink search = linkTo<&THIBlockFind::Search>(finder);

  TData real = dtReal(12.345);
  callEvent(search, real);
  TData integer = dtInteger(-1025);
  callEvent(search, integer);
  TScript source{{dtString("1a5")}};
  finder.dataIn.Text = linkTo<&TScript::Value>(source);
  TData ignored = dtString("1b5");
  callEvent(search, ignored);

  ASSERT_EQ(found.log.size(), 3u);
  EXPECT_EQ(found.log[0].value.StrValue, "2.34");
  EXPECT_EQ(found.log[1].value.StrValue, "02");
  EXPECT_EQ(found.log[2].value.StrValue, "a");
}

TEST_F(BlockFind, DoneIsDeferredInTheIncomingRecord) {
  THIBlockFind finder;
  finder.StartMarker = "[";
  finder.EndMarker = "]";
  finder.CutFound = true;
  TRecorder done;
  finder.out.Done = linkTo<&TRecorder::Take>(done);
  TData data = dtString("a[x]b");
  callEvent(linkTo<&THIBlockFind::Search>(finder), data);
  ASSERT_EQ(done.log.size(), 1u);
  EXPECT_EQ(done.log[0].value.StrValue, "a[]b");
  EXPECT_EQ(data.Tag, data_str);
  EXPECT_EQ(data.StrValue, "a[]b") << "Done went on in the very record";
}

// Nobody sees an unlinked Done: the text is searched where the record holds
// it, with the same events, and stays there uncut.
TEST_F(BlockFind, AnUnlinkedDoneLeavesTheIncomingText) {
  const BlockFindCase cut = mode(markers("a[x]b[y", "[", "]"), true, true);
  for (const BlockFindCase& linked :
       {cut, conditioned(cut, {1}), markers("abc", "[", "]"), markers("a[]b", "[", "]")}) {
    BlockFindCase unlinked = linked;
    unlinked.doneLinked = false;
    BlockFindOutcome expected = runBlockFind(linked);
    expected.done = linked.text;
    EXPECT_EQ(runBlockFind(unlinked), expected) << textref::escaped(linked.text);
  }
}

// A Found chain that runs the same element again, on another text.
struct TReentry {
  THIBlockFind* finder;
  TRecorder* log;
  bool nested = false;

  void Take(TData& data, uint16_t) {
    log->log.push_back({0, data});
    if (nested) return;
    nested = true;
    TData inner = dtString("(q)");
    finder->StartMarker = "(";
    finder->EndMarker = ")";
    callEvent(linkTo<&THIBlockFind::Search>(*finder), inner);
    finder->StartMarker = "[";
    finder->EndMarker = "]";
  }
};

TEST_F(BlockFind, SearchFromWithinFoundRunsOnItsOwnText) {
  THIBlockFind finder;
  finder.StartMarker = "[";
  finder.EndMarker = "]";
  finder.CutFound = true;
  TRecorder log, done;
  TReentry reentry{&finder, &log};
  finder.out.Found = linkTo<&TReentry::Take>(reentry);
  finder.out.Done = linkTo<&TRecorder::Take>(done);
  TData data = dtString("[x]=[y]");
  callEvent(linkTo<&THIBlockFind::Search>(finder), data);

  std::vector<std::string> seen;
  for (const auto& entry : log.log) seen.push_back(entry.value.StrValue.str());
  EXPECT_EQ(seen, (std::vector<std::string>{"x", "q", "y"}));
  ASSERT_EQ(done.log.size(), 2u) << "the inner search's Done, then the outer one's";
  EXPECT_EQ(done.log[1].value.StrValue, "[]=[]");
  EXPECT_EQ(data.StrValue, "[]=[]");
}

}  // namespace
