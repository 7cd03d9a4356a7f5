#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <string>

using platform::cp1251ToUtf8;
using platform::utf8ToCp1251;

namespace {

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  const std::string bytes = allBytes();
  std::string unicode = cp1251ToUtf8(bytes);
  EXPECT_EQ(utf8ToCp1251(unicode), bytes);
  // Every byte is one character: none was dropped or doubled on the way.
  EXPECT_EQ(unicode.find("\xef\xbf\xbd"), std::string::npos);
}

TEST(Cp1251, MapsBytesToTheirCharacters) {
  struct Case {
    std::string cp1251;
    std::string utf8;
  };
  const Case cases[] = {
      {"A", "A"},
      {"\xc0", "\xd0\x90"},                                                  // А
      {"\xff", "\xd1\x8f"},                                                  // я
      {"\xa8\xb8", "\xd0\x81\xd1\x91"},                                      // Ёё
      {"\x88", "\xe2\x82\xac"},                                              // €
      {"\xb9", "\xe2\x84\x96"},                                              // №
      {"\x98", "\xc2\x98"},                                                  // unassigned: stands for U+0098
      {"\xea\xee\xed\xe5\xf6", "\xd0\xba\xd0\xbe\xd0\xbd\xd0\xb5\xd1\x86"},  // конец
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
  }
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp1251;
  };
  const Case cases[] = {
      {"a\xc3\xa9z", "a?z"},                      // é
      {"\xe6\x97\xa5\xe6\x9c\xac", "??"},         // 日本
      {"\xf0\x9f\x98\x80!", "?!"},                // an emoji: one character, one mark
      {"\xd0\xb1\xc3\xa9\xd0\xb1", "\xe1?\xe1"},  // б é б
      {"\xff"
       "a",
       "?a"},           // a byte that begins no sequence
      {"a\xd0", "a?"},  // a sequence cut off at the end
      {"\xd0"
       "a",
       "?a"},  // a lead byte without its follower
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(Cp1251, KeepsZeroBytes) {
  const std::string withZeros("a\0\xe1\0", 4);
  std::string unicode = cp1251ToUtf8(withZeros);
  EXPECT_EQ(unicode, std::string("a\0\xd0\xb1\0", 5));
  EXPECT_EQ(utf8ToCp1251(unicode), withZeros);
}

TEST(Cp1251, EmptyStaysEmpty) {
  EXPECT_EQ(cp1251ToUtf8(""), "");
  EXPECT_EQ(utf8ToCp1251(""), "");
}

TEST(Cp1251, LongTextsConvertWhole) {
  // Longer than any internal buffer, so the conversion runs in pieces.
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += allBytes();
  EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(bytes)), bytes);
}
