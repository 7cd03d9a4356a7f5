#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__x86_64__)
#include <atomic>
#endif

// Position (1-based) of the first occurrence of sub in s that begins at or
// after position from, or 0. An empty sub, an empty s and a from past the last
// possible position all give 0; a from of 0 counts as 1.
size_t FindFrom(std::string_view sub, std::string_view s, size_t from);

// The texts the chain searches most, a cell or a tuple, are at most this
// many bytes long.
inline constexpr size_t shortTextSize = 64;

#if defined(__x86_64__)
// The parts of findOffset, which is inline: a block finder of the chain calls
// it a dozen times a row, and each call would cost a frame of its own.
namespace findoffset {
using Search = size_t (*)(std::string_view sub, std::string_view s, size_t start);
// The block search for this machine, chosen at its first call:
// constant-initialised, so that a call from another unit's static set-up
// finds it already.
extern constinit std::atomic<Search> longSearch;
// The search of a text of at most shortTextSize bytes.
size_t inShortText(std::string_view sub, std::string_view s, size_t start);
}  // namespace findoffset
#endif

// The same search in 0-based offsets, as the one-pass routines use it: the
// offset of the first occurrence at or after offset start, or npos.
#if defined(__x86_64__)
inline size_t findOffset(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start >= s.size() || s.size() - start < sub.size()) return std::string_view::npos;
  if (s.size() <= shortTextSize) return findoffset::inShortText(sub, s, start);
  return findoffset::longSearch.load(std::memory_order_relaxed)(sub, s, start);
}
#else
size_t findOffset(std::string_view sub, std::string_view s, size_t start);
#endif

// Every offset at which sub begins in s, overlapping ones too, as bits (bit i
// for offset i), for an s of at most shortTextSize bytes: one look at a cell
// answers all the searches a replacement makes in it. An empty sub gives 0.
uint64_t occurrencesInShortText(std::string_view sub, std::string_view s);

// A text kept in a value (see SharedText.h) lies at the beginning of this
// many bytes that may all be read.
inline constexpr size_t storedTextSize = 40;
