/*
 * Finds substrings and gives 1-based positions, 0-based offsets or a bit mask. On x86-64, long
 * texts go through the pointer longSearch, which starts at chooseSearch and is replaced on first
 * use by the SSE2 or AVX2 search. Elsewhere memmem and a comparison loop do the work.
 */
#include "text/FindFrom.h"

#if defined(__x86_64__)
#include <atomic>

#include "text/FindFromBlocks.h"
#include "text/FindFromScan.h"
#endif
#include <string.h>

namespace {

#if defined(__x86_64__)
size_t chooseSearch(std::string_view sub, std::string_view s, size_t start) {
  __builtin_cpu_init();
  const findoffset::Search chosen = __builtin_cpu_supports("avx2") ? findOffsetAvx2 : findOffsetSse2;
  // Threads racing here store the same pointer, and no other data depends on it, so relaxed order
  // is enough.
  findoffset::longSearch.store(chosen, std::memory_order_relaxed);
  return chosen(sub, s, start);
}
#else
constexpr size_t none = std::string_view::npos;

size_t search(std::string_view sub, std::string_view s, size_t start) {
  const void* match = memmem(s.data() + start, s.size() - start, sub.data(), sub.size());
  return match ? static_cast<size_t>(static_cast<const char*>(match) - s.data()) : none;
}
#endif

}  // namespace

#if defined(__x86_64__)
size_t findOffsetSse2(std::string_view sub, std::string_view s, size_t start) {
  return searchBlocks<Lanes16>(sub, s, start);
}
#endif

#if defined(__x86_64__)
constinit std::atomic<findoffset::Search> findoffset::longSearch{chooseSearch};

size_t findoffset::inShortText(std::string_view sub, std::string_view s, size_t start) {
  return searchShortText(sub, s, start);
}
#else
size_t findOffset(std::string_view sub, std::string_view s, size_t start) {
  // start is tested before the subtraction, which could otherwise wrap round.
  if (sub.empty() || start >= s.size() || s.size() - start < sub.size()) return none;
  return search(sub, s, start);
}
#endif

size_t FindFrom(std::string_view sub, std::string_view s, size_t from) {
  // 0 and 1 both mean offset 0; a match at offset 4 returns 5, keeping 0 for no match.
  size_t start = from == 0 ? 0 : from - 1;
  size_t offset = findOffset(sub, s, start);
  return offset == none ? 0 : offset + 1;
}

uint64_t occurrencesInShortText(std::string_view sub, std::string_view s) {
#if defined(__x86_64__)
  return occurrencesInShort(sub, s);
#else
  if (sub.empty() || s.size() < sub.size()) return 0;
  uint64_t found = 0;
  // At most 64 bytes in s keep i below 64, so the shift is defined.
  for (size_t i = 0; i + sub.size() <= s.size(); ++i)
    if (memcmp(s.data() + i, sub.data(), sub.size()) == 0) found |= uint64_t{1} << i;
  return found;
#endif
}
