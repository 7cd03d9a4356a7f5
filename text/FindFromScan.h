#pragma once

// The block search behind findOffset, for FindFrom.cpp and FindFromAvx2.cpp,
// and the look at a stored text that ReplaceAll.cpp makes where it rewrites
// it. Everything here has internal linkage: the AVX2 unit compiles it with
// AVX2 instructions, and a shared inline copy could leave the linker picking
// that one for machines without them.

#include <emmintrin.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/FindFrom.h"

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

inline uint64_t load64(const char* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

inline uint32_t load32(const char* p) {
  uint32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

// Sixteen places at a time, in SSE2.
struct Lanes16 {
  static constexpr size_t width = 16;
  using Vector = __m128i;

  static Vector load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  // The byte in four lanes by one multiplication, then in all of them: the
  // unpacking _mm_set1_epi8 becomes in SSE2 takes one step more, and every
  // short search makes two of these.
  static Vector splat(char c) {
    return _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(uint32_t{static_cast<uint8_t>(c)} * 0x01010101u)), 0);
  }
  static uint32_t equal(Vector a, Vector b) { return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))); }
  static uint32_t both(Vector a, Vector b, Vector c, Vector d) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(c, d))));
  }
  static bool neither(Vector a, Vector b, Vector c, Vector d) { return both(a, b, c, d) == 0; }
  static constexpr uint32_t all = 0xffff;
};

// The patterns by length, as the comparison of a candidate tells them
// apart: a scan made for one length class compares each candidate without
// asking the length again.
enum class Reach { upTo3, upTo7, upTo15, belowWidth, beyond };

// Whether the n bytes at a and b, whose first and last ones are known to be
// equal, are equal, for an n of the class reach, in loads that overlap
// rather than a call: the patterns are mostly a few bytes long.
template <class Lanes, Reach reach>
[[gnu::always_inline]] inline bool sameBytesOf(const char* a, const char* b, size_t n) {
  if constexpr (reach == Reach::upTo3) {
    return n < 3 || a[1] == b[1];
  } else if constexpr (reach == Reach::upTo7) {
    return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
  } else if constexpr (reach == Reach::upTo15) {
    return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
  } else if constexpr (reach == Reach::belowWidth) {
    return sameBytesOf<Lanes16, Reach::beyond>(a, b, n);
  } else {
    for (size_t i = 0; i + Lanes::width < n; i += Lanes::width)
      if (Lanes::equal(Lanes::load(a + i), Lanes::load(b + i)) != Lanes::all) return false;
    const size_t tail = n - Lanes::width;
    return Lanes::equal(Lanes::load(a + tail), Lanes::load(b + tail)) == Lanes::all;
  }
}

// The same for any n.
template <class Lanes>
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, size_t n) {
  if (n < 4) return sameBytesOf<Lanes, Reach::upTo3>(a, b, n);
  if (n < 8) return sameBytesOf<Lanes, Reach::upTo7>(a, b, n);
  if (n < 16) return sameBytesOf<Lanes, Reach::upTo15>(a, b, n);
  if constexpr (Lanes::width > Lanes16::width)
    if (n < Lanes::width) return sameBytesOf<Lanes, Reach::belowWidth>(a, b, n);
  return sameBytesOf<Lanes, Reach::beyond>(a, b, n);
}

// The text searched and the pattern, sub not empty and fitting in the text.
struct Query {
  const char* sub;
  size_t n;
  const char* begin;
  const char* end;
};

// The places from at on when too many have been no match: memmem, which
// stays linear on any text.
[[gnu::noinline, gnu::cold]] inline size_t restByMemmem(const char* sub, size_t n, const char* begin, const char* at,
                                                        const char* end) {
  const void* match = memmem(at, static_cast<size_t>(end - at), sub, n);
  return match ? static_cast<size_t>(static_cast<const char*>(match) - begin) : none;
}

// What checking the candidates of a block came to: none yet, the answer, or
// too many mismatches, with the place of the last.
struct Verdict {
  enum Kind { goOn, found, tooMany } kind;
  const char* place;
};

// Checks the places of bits from at in full, in order. mark is the address
// where the search began plus bytesPerMismatch for each place that was no
// match: once the places passed are too few for the mismatches
// (mismatchesAtFirst plus one per bytesPerMismatch), the rest goes to memmem.
// In addresses rather than offsets: a place is then no more than at plus its
// bit, and the offset is worked out only for the answer.
template <class Lanes, Reach reach>
[[gnu::always_inline]] inline Verdict checkCandidates(const Query& query, const char* at, uint32_t bits,
                                                      uintptr_t& mark) {
  for (; bits != 0; bits &= bits - 1) {
    const char* place = at + __builtin_ctz(bits);
    if (sameBytesOf<Lanes, reach>(place, query.sub, query.n)) return {Verdict::found, place};
    mark += bytesPerMismatch;
    if (reinterpret_cast<uintptr_t>(place) + mismatchesAtFirst * bytesPerMismatch < mark)
      return {Verdict::tooMany, place};
  }
  return {Verdict::goOn, nullptr};
}

// The answer of a verdict that is not goOn. memmem is called last, so that
// the scan needs none of the registers a call in its loop would keep.
[[gnu::always_inline]] inline size_t answer(const Query& query, const Verdict& verdict) {
  if (verdict.kind == Verdict::found) return static_cast<size_t>(verdict.place - query.begin);
  return restByMemmem(query.sub, query.n, query.begin, verdict.place + 1, query.end);
}

// Blocks of Lanes::width places, when the text from its beginning holds a
// whole block of places. The last places, fewer than a block, are looked at
// in one more block that ends with the last place and reaches back, the
// places already looked at masked off.
template <class Lanes, Reach reach>
[[gnu::always_inline]] inline size_t scanBlocks(const char* sub, size_t n, const char* begin, const char* end,
                                                size_t start) {
  const Query query{sub, n, begin, end};
  const char* const lastBlock = query.end - query.n + 1 - Lanes::width;
  const size_t lastOffset = query.n - 1;
  const typename Lanes::Vector first = Lanes::splat(query.sub[0]), last = Lanes::splat(query.sub[lastOffset]);
  const char* at = query.begin + start;
  uintptr_t mark = reinterpret_cast<uintptr_t>(at);
  for (; at <= lastBlock; at += Lanes::width) {
    // Most blocks hold no candidate: asked first without making the mask.
    const typename Lanes::Vector firsts = Lanes::load(at), lasts = Lanes::load(at + lastOffset);
    if (Lanes::neither(firsts, first, lasts, last)) continue;
    const uint32_t bits = Lanes::both(firsts, first, lasts, last);
    if (bits == 0) __builtin_unreachable();  // the test has just found one: no need to ask again
    const Verdict verdict = checkCandidates<Lanes, reach>(query, at, bits, mark);
    if (verdict.kind != Verdict::goOn) return answer(query, verdict);
  }
  const unsigned seen = static_cast<unsigned>(at - lastBlock);
  if (seen >= Lanes::width) return none;
  const uint32_t bits = Lanes::both(Lanes::load(lastBlock), first, Lanes::load(lastBlock + lastOffset), last);
  const Verdict verdict = checkCandidates<Lanes, reach>(query, lastBlock, bits >> seen << seen, mark);
  return verdict.kind == Verdict::goOn ? none : answer(query, verdict);
}

// scanBlocks made for the length class of n, chosen once a search: the
// classes asked for in halves, so that no class waits for the questions of
// all those before it (two questions for most, three for the shortest).
template <class Lanes>
[[gnu::always_inline]] inline size_t scanBlocksFor(const char* sub, size_t n, const char* begin, const char* end,
                                                   size_t start) {
  if (n < 16) {
    if (n >= 8) return scanBlocks<Lanes, Reach::upTo15>(sub, n, begin, end, start);
    if (n >= 4) return scanBlocks<Lanes, Reach::upTo7>(sub, n, begin, end, start);
    return scanBlocks<Lanes, Reach::upTo3>(sub, n, begin, end, start);
  }
  if constexpr (Lanes::width > Lanes16::width)
    if (n < Lanes::width) return scanBlocks<Lanes, Reach::belowWidth>(sub, n, begin, end, start);
  return scanBlocks<Lanes, Reach::beyond>(sub, n, begin, end, start);
}

// The k bytes from p (0 < k < 16) in the first k lanes, zeros after them,
// read without touching a byte outside them.
[[gnu::always_inline]] inline __m128i loadFew(const char* p, size_t k) {
  if (k >= 8)
    return _mm_set_epi64x(static_cast<long long>(load64(p + k - 8) >> (8 * (15 - k)) >> 8),
                          static_cast<long long>(load64(p)));
  uint64_t low;
  if (k >= 4)
    low = load32(p) | uint64_t{load32(p + k - 4)} << (8 * (k - 4));
  else
    low = uint64_t{static_cast<uint8_t>(p[0])} | uint64_t{static_cast<uint8_t>(p[k / 2])} << (8 * (k / 2)) |
          uint64_t{static_cast<uint8_t>(p[k - 1])} << (8 * (k - 1));
  return _mm_cvtsi64_si128(static_cast<long long>(low));
}

// Fewer places than a block, found with one block for the first bytes and
// one for the last: sixteen bytes in the text that hold them, or, in a text
// shorter than that, the text itself. A few places cannot hold enough near
// misses to need memmem.
[[gnu::noinline]] inline size_t scanShort(const char* sub, size_t n, const char* begin, const char* end, size_t start) {
  const Query query{sub, n, begin, end};
  const size_t size = static_cast<size_t>(query.end - query.begin), places = size - query.n + 1 - start;
  const size_t lastStart = start + query.n - 1;
  const __m128i first = Lanes16::splat(query.sub[0]), last = Lanes16::splat(query.sub[query.n - 1]);
  uint32_t firsts, lasts;
  if (size >= Lanes16::width) {
    const size_t window = size - Lanes16::width;
    const size_t starts = start < window ? start : window, ends = lastStart < window ? lastStart : window;
    firsts = Lanes16::equal(Lanes16::load(query.begin + starts), first) >> (start - starts);
    lasts = Lanes16::equal(Lanes16::load(query.begin + ends), last) >> (lastStart - ends);
  } else {
    const __m128i text = loadFew(query.begin, size);
    firsts = Lanes16::equal(text, first) >> start;
    lasts = Lanes16::equal(text, last) >> lastStart;
  }
  uint32_t bits = firsts & lasts & ((1u << places) - 1);
  for (; bits != 0; bits &= bits - 1) {
    const size_t offset = start + __builtin_ctz(bits);
    if (sameBytes<Lanes16>(query.begin + offset, query.sub, query.n)) return offset;
  }
  return none;
}

// The short texts (see FindFrom.h): all their places fit in one mask, found
// without choosing a block search, and so few places cannot hold enough near
// misses to need memmem.

// The places of a short text where the pattern's first and last byte are, at
// or after start; sub is not empty and fits in the text from start. Blocks of
// sixteen places each look at the first bytes and, n - 1 further on, the last
// ones: a last block that does not fit reaches back. Fewer places than a
// block are looked at as scanShort does. Reads nothing outside the text.
[[gnu::always_inline]] inline uint64_t candidatesInShort(std::string_view sub, std::string_view s, size_t start) {
  constexpr size_t width = Lanes16::width;
  const char* const text = s.data();
  const size_t n = sub.size(), size = s.size(), places = size - n + 1;
  const __m128i first = Lanes16::splat(sub[0]), last = Lanes16::splat(sub[n - 1]);
  const uint64_t fromStart = ~uint64_t{0} << start;
  if (places >= width) {
    uint64_t found = 0;
    auto block = [&](size_t offset) {
      const uint32_t both =
          Lanes16::both(Lanes16::load(text + offset), first, Lanes16::load(text + offset + n - 1), last);
      found |= uint64_t{both} << offset;
    };
    size_t offset = 0;
    for (; offset + width <= places; offset += width) block(offset);
    if (offset < places) block(places - width);
    return found & fromStart;
  }
  uint32_t firsts, lasts;
  if (size >= width) {
    const size_t lastAt = n - 1 < size - width ? n - 1 : size - width;
    firsts = Lanes16::equal(Lanes16::load(text), first);
    lasts = Lanes16::equal(Lanes16::load(text + lastAt), last) >> (n - 1 - lastAt);
  } else {
    const __m128i lanes = loadFew(text, size);
    firsts = Lanes16::equal(lanes, first);
    lasts = Lanes16::equal(lanes, last) >> (n - 1);
  }
  return firsts & lasts & ((uint32_t{1} << places) - 1) & fromStart;
}

// The candidates of a stored text (see FindFrom.h): the bytes equal to the
// pattern's first byte, and those n - 1 further on equal to its last one,
// from whole vectors; the lanes past the text hold whatever the storage
// does, and no place they decide is kept.
[[gnu::always_inline]] inline uint64_t candidatesInStored(std::string_view sub, std::string_view s) {
  constexpr size_t width = Lanes16::width;
  static_assert(storedTextSize <= 2 * width + width / 2);
  const char* const text = s.data();
  const size_t n = sub.size(), places = s.size() - n + 1;
  const __m128i first = Lanes16::splat(sub[0]), last = Lanes16::splat(sub[n - 1]);
  // Most cells hold a block of places or two, for a pattern short enough
  // that the last bytes' lanes, read from n - 1 on, stay inside the storage:
  // each block is then one mask, as a block search makes it.
  auto block = [&](size_t at) {
    return uint64_t{Lanes16::both(Lanes16::load(text + at), first, Lanes16::load(text + at + n - 1), last)} << at;
  };
  if (places <= width && n + width - 1 <= storedTextSize) return block(0) & ((uint64_t{1} << places) - 1);
  if (places <= 2 * width && n + 2 * width - 1 <= storedTextSize)
    return (block(0) | block(width)) & ((uint64_t{1} << places) - 1);
  const __m128i low = Lanes16::load(text);
  uint64_t firsts = Lanes16::equal(low, first), lasts = Lanes16::equal(low, last);
  if (s.size() > width) {
    const __m128i middle = Lanes16::load(text + width);
    firsts |= uint64_t{Lanes16::equal(middle, first)} << width;
    lasts |= uint64_t{Lanes16::equal(middle, last)} << width;
  }
  if (s.size() > 2 * width) {
    // The third block overlaps the second, to stay inside the storage.
    constexpr size_t high = storedTextSize - width;
    const __m128i top = Lanes16::load(text + high);
    firsts |= uint64_t{Lanes16::equal(top, first)} << high;
    lasts |= uint64_t{Lanes16::equal(top, last)} << high;
  }
  return firsts & lasts >> (n - 1) & ((uint64_t{1} << places) - 1);
}

// The candidates that hold the whole pattern.
[[gnu::always_inline]] inline uint64_t occurrencesAmong(uint64_t candidates, std::string_view sub, std::string_view s) {
  if (sub.size() <= 2) return candidates;  // the first and the last byte are all of it
  for (uint64_t left = candidates; left != 0; left &= left - 1) {
    const uint64_t place = left & -left;
    if (!sameBytes<Lanes16>(s.data() + __builtin_ctzll(left), sub.data(), sub.size())) candidates &= ~place;
  }
  return candidates;
}

// Every occurrence of sub in a short text, as occurrencesInShortText gives
// them (see FindFrom.h).
[[gnu::always_inline]] inline uint64_t occurrencesInShort(std::string_view sub, std::string_view s) {
  if (sub.empty() || s.size() < sub.size()) return 0;
  return occurrencesAmong(candidatesInShort(sub, s, 0), sub, s);
}

// findOffset in a short text: the candidates checked in order.
[[gnu::always_inline]] inline size_t searchShortText(std::string_view sub, std::string_view s, size_t start) {
  for (uint64_t bits = candidatesInShort(sub, s, start); bits != 0; bits &= bits - 1) {
    const size_t offset = static_cast<size_t>(__builtin_ctzll(bits));
    if (sameBytes<Lanes16>(s.data() + offset, sub.data(), sub.size())) return offset;
  }
  return none;
}

// The scan in sixteen places a block, where a text holds fewer places than
// a wider block.
[[gnu::noinline]] inline size_t scanNarrowBlocks(const char* sub, size_t n, const char* begin, const char* end,
                                                 size_t start) {
  return scanBlocksFor<Lanes16>(sub, n, begin, end, start);
}

// The search in the widest blocks the text holds; sub is not empty and fits
// in s from start. The scan of the widest ones is part of it: the chain's
// pages and rows hold enough places for them.
template <class Lanes>
size_t searchBlocks(std::string_view sub, std::string_view s, size_t start) {
  const char* const end = s.data() + s.size();
  const size_t places = s.size() - sub.size() + 1;
  if (places >= Lanes::width) return scanBlocksFor<Lanes>(sub.data(), sub.size(), s.data(), end, start);
  if constexpr (Lanes::width > Lanes16::width)
    if (places >= Lanes16::width) return scanNarrowBlocks(sub.data(), sub.size(), s.data(), end, start);
  return scanShort(sub.data(), sub.size(), s.data(), end, start);
}

}  // namespace
