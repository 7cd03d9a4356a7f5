#pragma once

// Windows-1251, the code page of every text inside the element graph, and
// Unicode, the character set of the window system that shows them.
//
// The round trip is lossless for all 256 bytes: 0x98, the one byte the code
// page leaves unassigned, stands for U+0098 both ways (as the Windows
// conversion does), so no byte a page or a file brings in is lost on the way
// through a control. Zero bytes pass as U+0000.

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A single-byte code page as a table of its 256 characters, asked of the
// system's converter (iconv) once, when the table is made. Lookups need no
// converter and no lock, so one table serves every thread at once.
//
// Each byte stands for exactly one character of the Basic Multilingual Plane.
// Without a converter for the code page (a system lacking it) only ASCII is
// certain: every other byte stands for U+FFFD, and no other character has a
// byte.
class SingleByteCodePage {
 public:
  // The code page by its iconv name ("CP1251").
  explicit SingleByteCodePage(const char* iconvName);

  static const SingleByteCodePage& windows1251();

  char16_t character(unsigned char byte) const { return characters_[byte]; }
  // The byte that stands for character; -1 when the code page lacks it.
  int byteOf(char32_t character) const;
  // Each of the 256 bytes has a character of its own: any text comes back
  // from its characters byte for byte.
  bool keepsEveryByte() const { return mapped_ == characters_.size(); }

  // The system's converter drops Unicode's language tags instead of refusing
  // them, so the table does too: they become no byte at all.
  static bool isLanguageTag(char32_t character) { return character >= 0xE0000 && character <= 0xE007F; }

  std::string toUtf8(std::string_view bytes) const;
  // A character the code page lacks becomes "?" (a language tag nothing), and
  // so does each byte of a malformed UTF-8 sequence.
  std::string fromUtf8(std::string_view utf8) const;

 private:
  void learnFromConverter(const char* iconvName);
  void indexBytes();

  std::array<char16_t, 256> characters_{};
  // Every character that has a byte, ordered by character, for the way back.
  std::array<std::pair<char16_t, unsigned char>, 256> byCharacter_{};
  size_t mapped_ = 0;
};

inline std::string cp1251ToUtf8(std::string_view bytes) { return SingleByteCodePage::windows1251().toUtf8(bytes); }

// A character the code page lacks becomes "?" (a language tag nothing), and
// so does each byte of a malformed UTF-8 sequence.
inline std::string utf8ToCp1251(std::string_view utf8) { return SingleByteCodePage::windows1251().fromUtf8(utf8); }

}  // namespace platform
