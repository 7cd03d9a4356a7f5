#include "text/FindFrom.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t none = std::string_view::npos;

// The chain searches short texts (a row, a cell) many times over, where a
// scan for the places that hold both the first and the last byte of the
// pattern, each then checked in full, beats memmem, whose set-up alone costs
// more than such a search; on long texts the scan is quicker too. On a text
// made to hold such places everywhere (a hostile page) it would check at
// nearly every byte, so once the places that were no match outnumber a few
// plus one per this many bytes passed, the rest of the text goes to memmem,
// which stays linear.
constexpr size_t mismatchesAtFirst = 32;
constexpr size_t bytesPerMismatch = 16;

// The full check of a place whose first and last bytes match, counting the
// places that were no match.
class PlaceCheck {
 public:
  PlaceCheck(std::string_view sub, const char* from) : sub_(sub), from_(from) {}

  bool matches(const char* place) {
    if (sub_.size() <= 2 || memcmp(place + 1, sub_.data() + 1, sub_.size() - 2) == 0) return true;
    ++mismatches_;
    exhausted_ = mismatches_ > mismatchesAtFirst + static_cast<size_t>(place - from_) / bytesPerMismatch;
    return false;
  }
  bool exhausted() const { return exhausted_; }
  std::string_view sub() const { return sub_; }

 private:
  std::string_view sub_;
  const char* from_;
  size_t mismatches_ = 0;
  bool exhausted_ = false;
};

// Looks at the places from at up to lastStart one by one; at ends past the
// places looked at.
const char* scanPlaces(PlaceCheck& check, const char*& at, const char* lastStart) {
  const std::string_view sub = check.sub();
  for (; at <= lastStart && !check.exhausted(); ++at)
    if (*at == sub.front() && at[sub.size() - 1] == sub.back() && check.matches(at)) return at;
  return nullptr;
}

#if defined(__SSE2__)
// One bit for each of the sixteen places from at that holds the first and
// the last byte of the pattern.
unsigned candidates(std::string_view sub, const char* at, __m128i first, __m128i last) {
  __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + sub.size() - 1));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
}

// Checks the places of bits in full, in order.
const char* checkCandidates(PlaceCheck& check, const char* at, unsigned bits) {
  for (; bits != 0; bits &= bits - 1) {
    const char* place = at + __builtin_ctz(bits);
    if (check.matches(place)) return place;
    if (check.exhausted()) return nullptr;
  }
  return nullptr;
}

// Sixteen places at a time. The last places, fewer than sixteen, are looked
// at in one more block that ends with the last place, when the text reaches
// back that far, with the places already looked at masked off. Leaves at past
// the places looked at.
const char* scanBlocks(PlaceCheck& check, const char*& at, const char* lastStart, const char* begin) {
  const std::string_view sub = check.sub();
  const __m128i first = _mm_set1_epi8(sub.front());
  const __m128i last = _mm_set1_epi8(sub.back());
  for (; lastStart - at >= 15; at += 16) {
    if (const char* match = checkCandidates(check, at, candidates(sub, at, first, last))) return match;
    if (check.exhausted()) return nullptr;
  }
  if (at > lastStart || lastStart - begin < 15) return nullptr;
  const char* block = lastStart - 15;
  unsigned seen = static_cast<unsigned>(at - block);
  const char* match = checkCandidates(check, block, candidates(sub, block, first, last) >> seen << seen);
  if (!check.exhausted()) at = lastStart + 1;
  return match;
}
#endif

}  // namespace

size_t findOffset(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start >= s.size() || s.size() - start < sub.size()) return none;
  const char* const begin = s.data();
  const char* const lastStart = begin + (s.size() - sub.size());
  const char* at = begin + start;
  PlaceCheck check(sub, at);
  const char* match = nullptr;
#if defined(__SSE2__)
  match = scanBlocks(check, at, lastStart, begin);
#endif
  if (!match) match = scanPlaces(check, at, lastStart);
  if (!match && check.exhausted() && at <= lastStart)
    match = static_cast<const char*>(memmem(at, static_cast<size_t>(begin + s.size() - at), sub.data(), sub.size()));
  return match ? static_cast<size_t>(match - begin) : none;
}

size_t FindFrom(std::string_view sub, std::string_view s, size_t from) {
  size_t start = from == 0 ? 0 : from - 1;
  size_t offset = findOffset(sub, s, start);
  return offset == none ? 0 : offset + 1;
}
