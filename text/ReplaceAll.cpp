#include "text/ReplaceAll.h"

#include <functional>

#include "text/FindFrom.h"
#include "text/TextRebuild.h"

namespace {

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

}  // namespace

void ReplaceAll(std::string& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  const std::string_view source(s);
  size_t hit = findOffset(sub, source, 0);
  if (hit == std::string_view::npos) return;
  std::string patternCopy, insertCopy;
  const std::string_view pattern = outsideOf(s, sub, patternCopy);
  const std::string_view insert = outsideOf(s, replacement, insertCopy);
  TTextRebuild rebuild(s);
  while (hit != std::string_view::npos) {
    size_t next = hit + 1;
    if (!test || test(source.substr(hit))) {
      next = hit + pattern.size();
      rebuild.cut(hit, next, insert);
    }
    hit = findOffset(pattern, source, next);
  }
  rebuild.finish();
}
