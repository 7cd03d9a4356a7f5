// The text value of the element graph: copies and parts share bytes, and
// writing one text never changes what another shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "elements/SharedText.h"

namespace {

// On both sides of the length up to which a text keeps its bytes in itself.
class SharedTextLengths : public testing::TestWithParam<size_t> {};

TEST_P(SharedTextLengths, WritingACopyLeavesTheOriginal) {
  const std::string bytes(GetParam(), 'a');
  TText original(bytes);
  TText copy = original;
  copy.edit() += "b";
  EXPECT_EQ(original, bytes);
  EXPECT_EQ(copy, bytes + "b");
}

TEST_P(SharedTextLengths, APartWrittenLeavesTheWhole) {
  const std::string bytes = std::string(GetParam(), 'a') + "xyz";
  TText whole(bytes);
  TText part = whole.substr(GetParam(), 2);
  EXPECT_EQ(part, "xy");
  part.edit()[0] = 'X';
  EXPECT_EQ(part, "Xy");
  EXPECT_EQ(whole, bytes);
}

TEST_P(SharedTextLengths, TakeGivesTheBytesAndLeavesItEmpty) {
  const std::string bytes(GetParam(), 'q');
  TText text(bytes);
  TText other = text;
  EXPECT_EQ(text.take(), bytes);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(other, bytes) << "a copy keeps its bytes";
  EXPECT_EQ(other.take(), bytes);
}

TEST_P(SharedTextLengths, AppendingItsOwnBytesDoublesIt) {
  // Distinct bytes, so that a piece taken from the wrong place shows.
  std::string bytes;
  for (size_t i = 0; i < GetParam(); ++i) bytes += static_cast<char>('a' + i % 26);
  TText text(bytes);
  TText copy = text;
  text.append(text.view());
  EXPECT_EQ(text, bytes + bytes);
  EXPECT_EQ(copy, bytes);
  text.append(std::string_view(text).substr(bytes.size() / 2, 3));
  EXPECT_EQ(text, bytes + bytes + (bytes + bytes).substr(bytes.size() / 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Texts, SharedTextLengths,
                         testing::Values(size_t{0}, size_t{1}, TText::inlineCapacity, TText::inlineCapacity + 1,
                                         size_t{4096}),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return "Length" + std::to_string(info.param);
                         });

// Every length a text keeps inside itself, made and appended from pieces in
// allocations of exactly their size, so that a sanitizer sees any read past
// a piece.
TEST(SharedText, ShortTextsOfEveryLengthKeepTheirBytes) {
  std::string bytes;
  for (size_t i = 0; i < 2 * TText::inlineCapacity; ++i) bytes += static_cast<char>('A' + i % 53);
  auto piece = [&](size_t from, size_t size) {
    auto exact = std::make_unique<char[]>(size);
    std::copy_n(bytes.data() + from, size, exact.get());
    return exact;
  };
  for (size_t size = 0; size <= TText::inlineCapacity; ++size) {
    auto head = piece(0, size);
    TText text(std::string_view(head.get(), size));
    EXPECT_EQ(text, bytes.substr(0, size));
    for (size_t more = 0; size + more <= TText::inlineCapacity + 1; ++more) {
      auto tail = piece(size, more);
      TText longer = text;
      longer.append(std::string_view(tail.get(), more));
      EXPECT_EQ(longer, bytes.substr(0, size + more)) << size << " + " << more;
    }
  }
}

TEST(SharedText, PartsOfALongTextShareItsBuffer) {
  TText page(std::string(1000, 'p'));
  TText block = page.substr(100, 500);
  EXPECT_EQ(block.data(), page.data() + 100);
  EXPECT_EQ(block.size(), 500u);
  EXPECT_FALSE(block.writable()) << "the page still sees those bytes";
  EXPECT_EQ(page.substr(2000), "");
  EXPECT_EQ(page.substr(990, 50).size(), 10u);
}

// A part taken into a fresh value and one taken into a value that holds a
// buffer: each takes one count on the whole's buffer, and gives back the
// one it held.
TEST(SharedText, APartTakesOneCountAndGivesBackTheOneItHeld) {
  TText page(std::string(1000, 'p'));
  TText old(std::string(100, 'o'));
  TText held = old;
  TText fresh;
  fresh.assignPart(page, 0, 50);
  held.assignPart(page, 100, 500);
  EXPECT_EQ(fresh.data(), page.data());
  EXPECT_EQ(held.data(), page.data() + 100);
  EXPECT_EQ(held.size(), 500u);
  EXPECT_TRUE(old.writable()) << "the buffer held before was given back";
  fresh.clear();
  held.clear();
  EXPECT_TRUE(page.writable()) << "the parts gave back the counts they took";
}

TEST(SharedText, AloneWithItsWholeBufferATextIsWrittenInPlace) {
  TText text(std::string(100, 'w'));
  const char* bytes = text.data();
  ASSERT_TRUE(text.writable());
  text.edit()[0] = 'W';
  EXPECT_EQ(text.data(), bytes);
  TText copy = text;
  EXPECT_FALSE(text.writable());
  copy.clear();
  EXPECT_TRUE(text.writable()) << "the copy let go";
}

TEST(SharedText, ZeroBytesAreBytes) {
  const std::string bytes("a\0b", 3);
  TText text(bytes);
  EXPECT_EQ(text.size(), 3u);
  EXPECT_EQ(text, bytes);
  EXPECT_EQ(TText(std::string_view(bytes)).substr(1), std::string("\0b", 2));
}

}  // namespace
