// The block that carries a page's rows from the list to the output: every
// line comes back with its exact bytes, also empty ones and zero bytes, and
// a block joined behind another keeps its lines apart from the ones before.
// Blocks that share their bytes never see each other's changes, and outlive
// the block they were taken from.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

TEST(LineBlock, LinesFromAPlaceOnAreThoseLines) {
  for (const auto& lines : lineSets) {
    const LineBlock block(lines);
    for (size_t first = 0; first <= lines.size() + 1; ++first) {
      const std::vector<std::string> expected(
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())), lines.end());
      LineBlock tail = block.from(first);
      EXPECT_EQ(linesOf(tail), expected);
      EXPECT_EQ(tail.byteCount(), LineBlock(expected).byteCount());
    }
  }
}

// The list goes on adding into the room after its last line while the page's
// block is read; a copy that wrote there too would overwrite those lines.
TEST(LineBlock, BlocksSharingBytesAddLinesOfTheirOwn) {
  LineBlock list(std::vector<std::string>{"header"});
  list.add("(1, 2, 3,  4, 5),");
  LineBlock page = list.from(1);
  LineBlock copy = list;
  list.add("(6, 7, 8,  9, 10),");
  page.add("page");
  copy.add("copy");
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"header", "(1, 2, 3,  4, 5),", "(6, 7, 8,  9, 10),"}));
  EXPECT_EQ(linesOf(page), (std::vector<std::string>{"(1, 2, 3,  4, 5),", "page"}));
  EXPECT_EQ(linesOf(copy), (std::vector<std::string>{"header", "(1, 2, 3,  4, 5),", "copy"}));
}

TEST(LineBlock, ReplacingTheLastByteLeavesTheSharedLineAsItWas) {
  LineBlock list(std::vector<std::string>{"header", "(1, 2, 3,  4, 5),"});
  LineBlock output(std::vector<std::string>{"INSERT"});
  output.append(list.from(1));
  output.replaceLastByte(';');
  output.add("after");
  EXPECT_EQ(linesOf(output), (std::vector<std::string>{"INSERT", "(1, 2, 3,  4, 5);", "after"}));
  EXPECT_EQ(linesOf(list), (std::vector<std::string>{"header", "(1, 2, 3,  4, 5),"}));
}

// Under the address sanitizer, a line left viewing freed bytes fails here.
TEST(LineBlock, SharedLinesOutliveTheBlockTheyCameFrom) {
  LineBlock kept;
  LineBlock joined(std::vector<std::string>{"first"});
  LineBlock joinedTail;
  {
    auto list = std::make_unique<LineBlock>();
    for (int i = 0; i < 3000; ++i) list->add("(" + std::to_string(i) + ", 2, 3,  4, 5),");
    kept = list->from(2990);
    auto page = std::make_unique<LineBlock>(list->from(2999));
    list->clear();
    list->add("reused room");
    joined.append(*page);
    page.reset();
    // Added behind lines it shares, a line must not go back into room the
    // block had before: the lines from a place on would leave its piece out.
    joined.add("added");
    joinedTail = joined.from(1);
    joined.clear();
  }
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept[0], "(2990, 2, 3,  4, 5),");
  EXPECT_EQ(kept.back(), "(2999, 2, 3,  4, 5),");
  EXPECT_EQ(linesOf(joinedTail), (std::vector<std::string>{"(2999, 2, 3,  4, 5),", "added"}));
}

// A block joined twice shares its piece twice, with a piece of the joining
// block's own between: the lines from the first join on need all three.
TEST(LineBlock, LinesAfterABlockJoinedTwiceOutliveTheirBlocks) {
  LineBlock tail;
  {
    LineBlock page(std::vector<std::string>{"page"});
    LineBlock joined(std::vector<std::string>{"first"});
    joined.append(page);
    joined.add("between");
    joined.append(page);
    tail = joined.from(1);
  }
  EXPECT_EQ(linesOf(tail), (std::vector<std::string>{"page", "between", "page"}));
}
