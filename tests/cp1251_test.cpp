#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/IconvReference.h"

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

// ---- The table against the system's converter ---------------------------------

TEST(Cp1251, EveryByteBecomesWhatTheConverterMakesOfIt) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(cp1251ToUtf8(byte), cp1251ref::toUtf8(byte)) << "byte " << b;
  }
}

TEST(Cp1251, EveryCharacterComesBackAsTheConverterSays) {
  // Each code point of the Basic Multilingual Plane, a sample of the other
  // planes, the whole block of language tags (which the converter drops) and
  // what is no code point, between ASCII, so that a wrong length would show
  // in the neighbours.
  std::vector<char32_t> characters;
  for (char32_t c = 0; c <= 0xFFFF; ++c) characters.push_back(c);
  for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3F) characters.push_back(c);
  for (char32_t c = 0xDFF00; c <= 0xE0200; ++c) characters.push_back(c);
  for (char32_t c : {0x10FFFF, 0x110000, 0x7FFFFFFF}) characters.push_back(c);
  for (char32_t c : characters) {
    std::string utf8 = "a" + cp1251ref::encodeUtf8(c) + "z";
    ASSERT_EQ(utf8ToCp1251(utf8), cp1251ref::fromUtf8(utf8)) << "U+" << std::hex << uint32_t(c);
  }
}

TEST(Cp1251, MalformedSequencesBecomeWhatTheConverterPathMakesOfThem) {
  // Every pair of bytes; every lead of a three- and four-byte sequence with
  // every second byte and followers that fit, fit badly or are missing.
  std::vector<std::string> inputs;
  for (int first = 0x80; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      std::string pair = {static_cast<char>(first), static_cast<char>(second)};
      inputs.push_back(pair);
      for (const char* rest : {"\x80", "\xbf", "A", "\xc0", "\x80\x80", "\x80z"}) inputs.push_back(pair + rest);
    }
  }
  for (const std::string& input : inputs) {
    ASSERT_EQ(utf8ToCp1251(input), cp1251ref::fromUtf8(input)) << testing::PrintToString(input);
  }
}

TEST(Cp1251, WithoutAConverterOnlyAsciiIsCertain) {
  platform::SingleByteCodePage unknown("NO-SUCH-CODE-PAGE");
  EXPECT_EQ(unknown.toUtf8(std::string("a\0\xe1\x98", 4)), std::string("a\0\xef\xbf\xbd\xef\xbf\xbd", 8));
  EXPECT_EQ(unknown.fromUtf8("a\xd0\xb1\xef\xbf\xbd\xc2\x98\xff"), "a????");
  EXPECT_EQ(unknown.byteOf(U'A'), 'A');
  EXPECT_EQ(unknown.byteOf(0xFFFD), -1);
  EXPECT_FALSE(unknown.keepsEveryByte());
  EXPECT_TRUE(platform::SingleByteCodePage::windows1251().keepsEveryByte());
}
