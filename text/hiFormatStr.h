#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "elements/Share.h"

// The formatter marks its work with the bytes 0x00 and 0x01. The tests for
// them and "%" are inline: the cell check in front of the formatter makes
// them on every cell of a row.
namespace formatter_bytes {

inline bool isFormatterByte(char c) { return c == '%' || c == '\0' || c == '\x01'; }

// Eight bytes at once: whether any of them is below 2 (a marker byte) or is
// "%". Either test is exact for the word as a whole, whatever the other bytes.
inline bool wordHoldsFormatterByte(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080, percents = ones * '%';
  const uint64_t belowTwo = (word - 2 * ones) & ~word & highs;
  const uint64_t other = word ^ percents;
  return (belowTwo | ((other - ones) & ~other & highs)) != 0;
}

inline uint64_t load64(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline uint64_t load32(const char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline __m128i load128(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// Sixteen bytes at once, the same test: the bits of the block's bytes that
// are "%" or a marker byte, bit i for byte i.
inline uint32_t formatterBits(__m128i block) {
  const __m128i percents = _mm_cmpeq_epi8(block, _mm_set1_epi8('%'));
  const __m128i belowTwo = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(1)), block);
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(percents, belowTwo)));
}

inline bool blockHoldsFormatterByte(__m128i block) { return formatterBits(block) != 0; }

// The bits below bit n, for n below 64; any bits for a larger n, which only
// a text too long to be kept in the value gives.
inline uint64_t bitsBelow(size_t n) { return (uint64_t{1} << (n & 63)) - 1; }

// The bytes of the size first of a text kept in the value itself that are
// "%" or a marker byte, bit i for byte i, and perhaps of bytes after them:
// the storage may be read whole (see TText::inlineStorage), so a block past
// the first is looked at only for a text that reaches it.
inline uint64_t storedFormatterBytes(const char* stored, size_t size) {
  constexpr size_t high = TText::inlineStorage - 16;
  static_assert(high <= 32 && high >= 16);
  uint64_t bits = formatterBits(load128(stored));
  if (size > 16)
    bits |= uint64_t{formatterBits(load128(stored + 16))} << 16 | uint64_t{formatterBits(load128(stored + high))}
                                                                      << high;
  return bits;
}

}  // namespace formatter_bytes

// Whether text holds "%" or a marker byte: a value holding none of them is
// inserted as it stands. A cell or a value of a row in one or two tests, of
// overlapping parts put side by side.
inline bool holdsFormatterByte(std::string_view text) {
  using namespace formatter_bytes;
  const char* bytes = text.data();
  const size_t size = text.size();
  if (size < 4) {
    for (char c : text)
      if (isFormatterByte(c)) return true;
    return false;
  }
  if (size < 8) return wordHoldsFormatterByte(load32(bytes) | load32(bytes + size - 4) << 32);
  if (size < 16) {
    const auto head = static_cast<long long>(load64(bytes)), tail = static_cast<long long>(load64(bytes + size - 8));
    return blockHoldsFormatterByte(_mm_set_epi64x(tail, head));
  }
  for (size_t at = 0; at + 16 <= size; at += 16)
    if (blockHoldsFormatterByte(load128(bytes + at))) return true;
  return size % 16 != 0 && blockHoldsFormatterByte(load128(bytes + size - 16));
}

// The same for a text: one kept in the value itself is looked at in its
// storage, in whole blocks whatever its size.
inline bool holdsFormatterByte(const TText& text) {
  using namespace formatter_bytes;
  if (!text.isInline()) return holdsFormatterByte(text.view());
  return (storedFormatterBytes(text.data(), text.size()) & bitsBelow(text.size())) != 0;
}

// Fills a mask with numbered parameters: "%1", "%2", ... take the values of
// Param1, Param2, ... and "%%" stands for one "%". The finished text leaves
// through the deferred Result output.
class THIFormatStr {
 public:
  std::string Mask;
  std::vector<TLink> Params;  // Param1 first; sized by setParamCount

  struct {
    TLink Result;
  } out;

  // Resizes Params to count entries (a negative count to none); new entries
  // are unlinked.
  void setParamCount(int count);
  int ParamCount() const { return static_cast<int>(Params.size()); }

  void Format(TData& data, uint16_t index);

 private:
  // A run of the mask's own bytes, or the parameter a key names.
  struct Piece {
    size_t offset;
    size_t size;
    size_t parameter;  // 0 for the mask's bytes
  };

  bool maskTakenApart() const;
  void takeMaskApart();
  bool formatInOneWalk(const TTextReads& values, TText& text) const;
  // Whether a value the mask names holds a formatter byte.
  bool insertsFormatterByte(const TTextReads& values) const;

  // The mask as the one walk takes it, and the mask and the number of
  // parameters it was taken apart for: a row's walk then only puts pieces
  // together. A mask holding a marker byte cannot be walked.
  std::vector<Piece> pieces_;
  bool walkable_ = true;
  std::string walkedMask_;
  size_t walkedCount_ = 0;
};
