#include "text/ReplaceAll.h"

#include <cstring>
#include <functional>

#include "text/FindFrom.h"
#include "text/TextRebuild.h"

namespace {

constexpr size_t none = std::string_view::npos;

bool overlaps(std::string_view part, const std::string& s) {
  std::less<const char*> before;
  return !part.empty() && before(part.data(), s.data() + s.size()) && before(s.data(), part.data() + part.size());
}

// The text is rebuilt in its own buffer, so a pattern or replacement that
// views into it needs a copy of its own; any other is used where it is.
std::string_view outsideOf(const std::string& s, std::string_view part, std::string& copy) {
  if (!overlaps(part, s)) return part;
  copy.assign(part);
  return copy;
}

// Every occurrence from hit on, by a replacement no longer than the pattern:
// the result never overtakes the bytes still to be searched, so it is written
// over the text itself, from left to right.
void replaceShrinking(std::string& s, std::string_view pattern, std::string_view insert, size_t hit) {
  const std::string_view source(s);
  char* const out = s.data();
  size_t written = hit, read = hit;
  for (; hit != none; hit = findOffset(pattern, source, read)) {
    if (written != read) std::memmove(out + written, out + read, hit - read);
    written += hit - read;
    std::memcpy(out + written, insert.data(), insert.size());
    written += insert.size();
    read = hit + pattern.size();
  }
  if (written == read) return;  // the same length all along: nothing moved
  std::memmove(out + written, out + read, s.size() - read);
  s.resize(written + (s.size() - read));
}

}  // namespace

void ReplaceAll(std::string& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  const std::string_view source(s);
  size_t hit = findOffset(sub, source, 0);
  if (hit == none) return;
  std::string patternCopy, insertCopy;
  const std::string_view pattern = outsideOf(s, sub, patternCopy);
  const std::string_view insert = outsideOf(s, replacement, insertCopy);
  if (!test && insert.size() <= pattern.size()) return replaceShrinking(s, pattern, insert, hit);
  TTextRebuild rebuild(s);
  while (hit != none) {
    size_t next = hit + 1;
    if (!test || test(source.substr(hit))) {
      next = hit + pattern.size();
      rebuild.cut(hit, next, insert);
    }
    hit = findOffset(pattern, source, next);
  }
  rebuild.finish();
}
