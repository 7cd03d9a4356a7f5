// Each block search findOffset may choose, whatever this machine would choose,
// and findOffset itself, which searches short texts without them, against the
// plain byte-by-byte search.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TextReference.h"
#include "text/FindFrom.h"
#include "text/FindFromBlocks.h"

#if defined(__x86_64__)
namespace {

using Search = size_t (*)(std::string_view, std::string_view, size_t);

struct Entry {
  const char* name;
  Search search;
};

std::vector<Entry> entriesThisMachineRuns() {
  std::vector<Entry> entries = {{"findOffset", findOffset}, {"SSE2", findOffsetSse2}};
  if (__builtin_cpu_supports("avx2")) entries.push_back({"AVX2", findOffsetAvx2});
  return entries;
}

// A copy of some bytes in a buffer of exactly their size, so that a build with
// AddressSanitizer catches a read past either end.
class ExactBytes {
 public:
  explicit ExactBytes(const std::string& bytes) : data_(new char[bytes.size()]), size_(bytes.size()) {
    memcpy(data_.get(), bytes.data(), size_);
  }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_;
};

// The pattern's first and last byte around others: a place the search checks
// in full. Zeros at its ends, as the lanes past a short text's end hold, and
// next to its end, so that the place just before an occurrence is one too.
std::string patternOf(size_t length) {
  const std::string zero(1, '\0');
  if (length < 4) return length == 1 ? zero : zero + std::string(length - 2, 'b') + zero;
  return zero + std::string(length - 3, 'b') + zero + zero;
}

// The pattern with one of its middle bytes changed, or nothing when it has
// none.
std::string nearMissOf(const std::string& pattern, size_t changed) {
  if (pattern.size() < 3) return "";
  std::string miss = pattern;
  miss[1 + changed % (pattern.size() - 2)] = 'c';
  return miss;
}

// Patterns of the lengths where the full check changes its loads, in texts of
// every length from the pattern's to 70 places more: the blocks of 16 and 32
// places and the tails after them. The occurrence is at each place in turn or
// absent, a near miss (each middle byte in turn) at another place, on a filler
// where no place is a candidate and on one where every place is (more near
// misses than the block scan takes before handing over to memmem); each
// searched from the start, from the occurrence and from just past it.
TEST(FindFromBlocks, EveryLengthAndPlace) {
  const std::vector<Entry> entries = entriesThisMachineRuns();
  for (size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 65}) {
    const std::string sub = patternOf(n);
    const ExactBytes exactSub(sub);
    for (char filler : {'x', '\0'}) {
      for (size_t length = n; length <= n + 70; ++length) {
        const size_t places = length - n + 1;
        for (size_t at = 0; at <= places; ++at) {
          std::string text(length, filler);
          const std::string miss = nearMissOf(sub, at);
          text.replace((at * 7 + 3) % places, miss.size(), miss);
          if (at < places) text.replace(at, n, sub);
          const ExactBytes exactText(text);
          for (size_t start : {size_t{0}, at, at + 1}) {
            if (start >= places) continue;
            const size_t found = textref::findFrom(sub, text, start + 1);
            const size_t expected = found == 0 ? std::string_view::npos : found - 1;
            for (const Entry& entry : entries)
              ASSERT_EQ(entry.search(exactSub.view(), exactText.view(), start), expected)
                  << entry.name << ": \"" << textref::escaped(sub) << "\" from " << start << " in \""
                  << textref::escaped(text) << '"';
          }
        }
      }
    }
  }
}

// Every occurrence in texts up to the short size, overlapping ones too, on
// texts of a few bytes (zeros among them, as the lanes past a short text
// hold) so that occurrences and near misses crowd; each pattern is cut from
// the text, or is longer than it.
TEST(FindFromBlocks, OccurrencesInShortText) {
  uint32_t state = 1;
  auto nextByte = [&state] {
    state = state * 1103515245 + 12345;
    return "ab\0"[(state >> 16) % 3];
  };
  for (size_t length = 0; length <= shortTextSize; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += nextByte();
    const ExactBytes exactText(text);
    for (size_t n : {0, 1, 2, 3, 4, 5, 8, 9, 16, 17, 33, 64, 65}) {
      const std::string sub = n <= length ? text.substr(length - n, n) : std::string(n, 'a');
      uint64_t expected = 0;
      for (size_t i = 0; n > 0 && i + n <= length; ++i)
        if (text.compare(i, n, sub) == 0) expected |= uint64_t{1} << i;
      EXPECT_EQ(occurrencesInShortText(ExactBytes(sub).view(), exactText.view()), expected)
          << '"' << textref::escaped(sub) << "\" in \"" << textref::escaped(text) << '"';
    }
  }
}

}  // namespace
#endif
