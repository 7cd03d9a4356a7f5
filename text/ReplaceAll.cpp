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
    if (!insert.empty()) std::memcpy(out + written, insert.data(), insert.size());
    written += insert.size();
    read = hit + pattern.size();
  }
  if (written == read) return;  // the same length all along: nothing moved
  std::memmove(out + written, out + read, s.size() - read);
  s.resize(written + (s.size() - read));
}

// Every occurrence from hit on, by a longer replacement, when there are few
// enough to note: the text grows to its final length (in its own room when
// that suffices) and is rebuilt from the right, so that nothing is moved
// before it has been read. Answers false, having changed nothing, when there
// are too many.
bool replaceGrowing(std::string& s, std::string_view pattern, std::string_view insert, size_t hit) {
  constexpr size_t most = 16;
  size_t hits[most];
  size_t count = 0;
  for (const std::string_view source(s); hit != none; hit = findOffset(pattern, source, hit + pattern.size())) {
    if (count == most) return false;
    hits[count++] = hit;
  }
  const size_t growth = insert.size() - pattern.size();
  size_t end = s.size();
  s.resize(end + count * growth);
  char* const out = s.data();
  for (size_t k = count; k-- > 0; end = hits[k]) {
    const size_t kept = hits[k] + pattern.size();
    std::memmove(out + kept + (k + 1) * growth, out + kept, end - kept);
    std::memcpy(out + hits[k] + k * growth, insert.data(), insert.size());
  }
  return true;
}

}  // namespace

void ReplaceAll(std::string& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  const std::string_view source(s);
  size_t hit = findOffset(sub, source, 0);
  if (hit == none) return;
  // The text is rebuilt in its own buffer, so a pattern or replacement that
  // views into it needs a copy of its own; any other is used where it is.
  std::string patternCopy, insertCopy;
  std::string_view pattern = sub, insert = replacement;
  if (overlaps(pattern, s)) [[unlikely]]
    pattern = patternCopy = pattern;
  if (overlaps(insert, s)) [[unlikely]]
    insert = insertCopy = insert;
  if (!test && insert.size() <= pattern.size()) return replaceShrinking(s, pattern, insert, hit);
  if (!test && replaceGrowing(s, pattern, insert, hit)) return;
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
