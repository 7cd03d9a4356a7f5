#include "text/ReplaceAll.h"

#include <bit>

#include "text/FindFrom.h"

namespace {

constexpr size_t none = std::string_view::npos;

// The bytes of source from offset to offset + count, without the bounds
// check of substr: the offsets come from the search.
std::string_view piece(std::string_view source, size_t offset, size_t count) { return {source.data() + offset, count}; }

// A cell, the text a replacer of the chain mostly gets: every occurrence is
// found in one look, and those that start inside one replaced are dropped.
void replaceInShort(TText& s, std::string_view source, std::string_view sub, std::string_view replacement) {
  uint64_t hits = occurrencesInShortText(sub, source);
  if (hits == 0) return;  // most cells hold nothing to replace: no result to make
  TText result;
  size_t kept = 0;  // the bytes of source from here on are not in the result yet
  do {
    const size_t hit = static_cast<size_t>(std::countr_zero(hits));
    result.append(piece(source, kept, hit - kept));
    result.append(replacement);
    kept = hit + sub.size();
    hits = kept < shortTextSize ? hits & ~uint64_t{0} << kept : 0;
  } while (hits != 0);
  result.append(piece(source, kept, source.size() - kept));
  s = std::move(result);
}

}  // namespace

void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement) {
  // s is read through this view until the end, so sub and replacement may
  // view into it: the result is a text of its own.
  const std::string_view source = s.view();
  if (source.size() <= shortTextSize) return replaceInShort(s, source, sub, replacement);
  size_t hit = findOffset(sub, source, 0);
  if (hit == none) return;
  TText result;
  size_t kept = 0;
  do {
    result.append(piece(source, kept, hit - kept));
    result.append(replacement);
    kept = hit + sub.size();
    hit = findOffset(sub, source, kept);
  } while (hit != none);
  result.append(piece(source, kept, source.size() - kept));
  s = std::move(result);
}

void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  if (!test) return ReplaceAll(s, sub, replacement);
  const std::string_view source = s.view();
  TText result;
  size_t kept = 0;
  for (size_t hit = findOffset(sub, source, 0); hit != none;) {
    if (!test(source.substr(hit))) {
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
