#include "platform/Cp1251.h"

#include <iconv.h>

#include <algorithm>

namespace platform {
namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

struct Utf8Sequence {
  char32_t character = 0;
  size_t length = 0;  // 0: not a well-formed sequence
};

// Length of the UTF-8 sequence a lead byte begins, 1 for a byte that cannot
// begin one; 1 as well when text is too short or a follower is not one.
size_t sequenceLength(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text.front());
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// The character at the start of text, as strictly as the system's converter
// reads UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
Utf8Sequence decodeUtf8(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return {lead, 1};
  size_t length = sequenceLength(text);
  if (length == 1 || lead > 0xF4) return {};
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t character = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) character = (character << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (character < smallest[length] || surrogate || character > 0x10FFFF) return {};
  return {character, length};
}

void appendUtf8(std::string& output, char16_t character) {
  if (character < 0x80) {
    output += static_cast<char>(character);
  } else if (character < 0x800) {
    output += static_cast<char>(0xC0 | (character >> 6));
    output += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    output += static_cast<char>(0xE0 | (character >> 12));
    output += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    output += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// A byte the converter does not know: one of 0x80 to 0x9F stands for the C1
// control of its number, as in the Windows conversion; any other for U+FFFD.
char16_t unknownByteCharacter(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? char16_t(byte) : replacementCharacter;
}

// The one character the converter makes of the byte, in the Basic
// Multilingual Plane; U+FFFD when it makes none, several or another.
char16_t convertByte(iconv_t converter, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[16];
  char* inAt = in;
  char* outAt = out;
  size_t inLeft = sizeof in;
  size_t outLeft = sizeof out;
  if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return unknownByteCharacter(byte);
  }
  std::string_view utf8(out, static_cast<size_t>(outAt - out));
  if (utf8.empty()) return replacementCharacter;
  Utf8Sequence sequence = decodeUtf8(utf8);
  if (sequence.length != utf8.size() || sequence.character > 0xFFFF) return replacementCharacter;
  return static_cast<char16_t>(sequence.character);
}

}  // namespace

SingleByteCodePage::SingleByteCodePage(const char* iconvName) {
  learnFromConverter(iconvName);
  indexBytes();
}

const SingleByteCodePage& SingleByteCodePage::windows1251() {
  // Made by the first conversion of any thread; the others wait for it.
  static const SingleByteCodePage table("CP1251");
  return table;
}

void SingleByteCodePage::learnFromConverter(const char* iconvName) {
  iconv_t converter = iconv_open("UTF-8", iconvName);
  bool open = converter != reinterpret_cast<iconv_t>(-1);
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<unsigned char>(byte);
    if (open) {
      characters_[b] = convertByte(converter, b);
    } else {
      characters_[b] = b < 0x80 ? char16_t(b) : replacementCharacter;
    }
  }
  if (open) iconv_close(converter);
}

void SingleByteCodePage::indexBytes() {
  mapped_ = 0;
  for (int byte = 0; byte < 256; ++byte) {
    char16_t character = characters_[byte];
    if (character != replacementCharacter) byCharacter_[mapped_++] = {character, static_cast<unsigned char>(byte)};
  }
  auto end = byCharacter_.begin() + static_cast<std::ptrdiff_t>(mapped_);
  std::sort(byCharacter_.begin(), end);
  // Two bytes of one character: the way back takes the first.
  end = std::unique(byCharacter_.begin(), end, [](const auto& a, const auto& b) { return a.first == b.first; });
  mapped_ = static_cast<size_t>(end - byCharacter_.begin());
}

int SingleByteCodePage::byteOf(char32_t character) const {
  if (character < 0x80 && characters_[character] == character) return static_cast<int>(character);
  if (character > 0xFFFF) return -1;
  auto end = byCharacter_.begin() + static_cast<std::ptrdiff_t>(mapped_);
  auto at = std::lower_bound(byCharacter_.begin(), end, static_cast<char16_t>(character),
                             [](const auto& entry, char16_t wanted) { return entry.first < wanted; });
  return at != end && at->first == character ? at->second : -1;
}

std::string SingleByteCodePage::toUtf8(std::string_view bytes) const {
  std::string result;
  result.reserve(bytes.size());
  for (char byte : bytes) appendUtf8(result, characters_[static_cast<unsigned char>(byte)]);
  return result;
}

std::string SingleByteCodePage::fromUtf8(std::string_view utf8) const {
  std::string result;
  result.reserve(utf8.size());
  while (!utf8.empty()) {
    Utf8Sequence sequence = decodeUtf8(utf8);
    if (sequence.length == 0) {
      result += '?';
      utf8.remove_prefix(sequenceLength(utf8));
      continue;
    }
    int byte = byteOf(sequence.character);
    if (byte >= 0) {
      result += static_cast<char>(byte);
    } else if (!isLanguageTag(sequence.character)) {
      result += '?';
    }
    utf8.remove_prefix(sequence.length);
  }
  return result;
}

}  // namespace platform
