#include "text/ReplaceAll.h"

#include <bit>

#include "text/FindFrom.h"
#if defined(__x86_64__)
#include "text/FindFromScan.h"
#endif

namespace {

// The bytes of source from offset to offset + count, without the bounds
// check of substr: the offsets come from the search.
std::string_view piece(std::string_view source, size_t offset, size_t count) { return {source.data() + offset, count}; }

// The occurrences among hits that a replacement from the left takes: one
// that starts inside one taken is not. A lone one, the rule, is taken.
uint64_t apart(uint64_t hits, size_t length) {
  if (length == 1 || (hits & (hits - 1)) == 0) return hits;
  uint64_t taken = 0;
  while (hits != 0) {
    const size_t hit = static_cast<size_t>(std::countr_zero(hits));
    taken |= uint64_t{1} << hit;
    const size_t next = hit + length;
    hits = next < shortTextSize ? hits & ~uint64_t{0} << next : 0;
  }
  return taken;
}

// Every occurrence of sub in a short text, found in one look: with no call
// where the search is at hand.
uint64_t occurrencesInBuffer(std::string_view sub, std::string_view s) {
#if defined(__x86_64__)
  return occurrencesInShort(sub, s);
#else
  return occurrencesInShortText(sub, s);
#endif
}

// A cell, the text a replacer of the chain mostly gets: every occurrence is
// found in one look, and the cell is rewritten where it lies.
void replaceInShort(TText& s, std::string_view source, std::string_view sub, std::string_view replacement) {
  const uint64_t hits = occurrencesInBuffer(sub, source);
  if (hits == 0) return;  // most cells hold nothing to replace
  s.replaceStretches(apart(hits, sub.size()), sub.size(), replacement);
}

// Every occurrence of sub in a text kept in a value, found in whole vectors
// (see FindFrom.h); 0 for an empty sub or one longer than the text.
uint64_t occurrencesInValue(std::string_view sub, std::string_view s) {
  if (sub.empty() || s.size() < sub.size()) return 0;
#if defined(__x86_64__)
  return occurrencesAmong(candidatesInStored(sub, s), sub, s);
#else
  return occurrencesInShortText(sub, s);
#endif
}

// A longer text, searched occurrence by occurrence: each one that accept
// takes (given the text from it on) is replaced, one it refuses stays and
// the search goes on a byte further. s is read through source until the end,
// so sub and replacement may view into it: the result is a text of its own.
template <class Accept>
void replaceAccepted(TText& s, std::string_view source, std::string_view sub, std::string_view replacement,
                     const Accept& accept) {
  TText result;
  size_t kept = 0;
  for (size_t hit = findOffset(sub, source, 0); hit != std::string_view::npos;) {
    if (!accept(source.substr(hit))) {
      hit = findOffset(sub, source, hit + 1);
      continue;
    }
    result.append(piece(source, kept, hit - kept));
    result.append(replacement);
    kept = hit + sub.size();
    hit = findOffset(sub, source, kept);
  }
  if (kept == 0) return;  // nothing replaced: an occurrence ends past 0
  result.append(piece(source, kept, source.size() - kept));
  s = std::move(result);
}

[[gnu::noinline]] void replaceInLong(TText& s, std::string_view source, std::string_view sub,
                                     std::string_view replacement) {
  replaceAccepted(s, source, sub, replacement, [](std::string_view) { return true; });
}

// A text in a buffer: a cell still in its page, or a longer text.
[[gnu::noinline]] void replaceInBuffer(TText& s, std::string_view sub, std::string_view replacement) {
  const std::string_view source = s.view();
  if (source.size() <= shortTextSize) return replaceInShort(s, source, sub, replacement);
  replaceInLong(s, source, sub, replacement);
}

}  // namespace

// The cell a replacer of the chain mostly gets is kept in the value and holds
// one occurrence at most: that path is one call with no calls inside.
void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement) {
  static_assert(TText::inlineStorage >= storedTextSize);
  if (!s.isInline()) return replaceInBuffer(s, sub, replacement);
  const uint64_t hits = occurrencesInValue(sub, s.view());
  if (hits == 0) return;
  if ((hits & (hits - 1)) == 0)
    return s.replaceStretch(static_cast<size_t>(std::countr_zero(hits)), sub.size(), replacement);
  s.replaceStretches(apart(hits, sub.size()), sub.size(), replacement);
}

void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  if (!test) return ReplaceAll(s, sub, replacement);
  replaceAccepted(s, s.view(), sub, replacement, test);
}
