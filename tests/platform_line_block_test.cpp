// The block that carries a page's rows from the list to the output: every
// line comes back with its exact bytes, also empty ones and zero bytes, and
// a block joined behind another keeps its lines apart from the ones before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LineBlock.h"

using platform::LineBlock;

namespace {

std::vector<std::string> linesOf(const LineBlock& block) {
  std::vector<std::string> lines;
  for (std::string_view line : block) lines.emplace_back(line);
  return lines;
}

const std::vector<std::vector<std::string>> lineSets = {
    {}, {""}, {"", ""}, {"(1, 2, 3,  4, 5),"}, {std::string("a\0b", 3), "", "c"}, {std::string(70000, 'x'), "y"},
};

}  // namespace

TEST(LineBlock, GivesBackEveryLineAsItWent) {
  for (const auto& lines : lineSets) {
    const LineBlock block(lines);
    EXPECT_EQ(block.size(), lines.size());
    EXPECT_EQ(block.empty(), lines.empty());
    EXPECT_EQ(linesOf(block), lines);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(block[i], lines[i]);
  }
}

TEST(LineBlock, AppendedLinesFollowTheOnesBefore) {
  for (const auto& front : lineSets) {
    for (const auto& back : lineSets) {
      LineBlock block(front);
      block.append(LineBlock(back));
      std::vector<std::string> expected = front;
      expected.insert(expected.end(), back.begin(), back.end());
      EXPECT_EQ(linesOf(block), expected);
      EXPECT_EQ(block, LineBlock(expected));
    }
  }
}

TEST(LineBlock, ReplacesOnlyTheLastLinesLastByte) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"a,", ""}, {"a,", ""}},  // an empty last line has no byte to replace
      {{"a,", "b,"}, {"a,", "b;"}},
      {{","}, {";"}},
  };
  for (const Case& c : cases) {
    LineBlock block(c.lines);
    block.replaceLastByte(';');
    EXPECT_EQ(linesOf(block), c.after);
  }
}

TEST(LineBlock, ClearedBlockTakesNewLines) {
  LineBlock block(std::vector<std::string>{"old", "lines"});
  block.clear();
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(block.byteCount(), 0u);
  block.add("new");
  EXPECT_EQ(linesOf(block), std::vector<std::string>{"new"});
}
