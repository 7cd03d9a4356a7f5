#include "text/ReplaceAll.h"

#include "text/FindFrom.h"
#include "text/TextRebuild.h"

void ReplaceAll(std::string& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  // Own copies: the text is rebuilt in its own buffer, which may hold them.
  const std::string pattern(sub), insert(replacement);
  const std::string_view source(s);
  TTextRebuild rebuild(s);
  for (size_t hit = findOffset(pattern, source, 0); hit != std::string_view::npos;) {
    size_t next = hit + 1;
    if (!test || test(source.substr(hit))) {
      next = hit + pattern.size();
      rebuild.cut(hit, next, insert);
    }
    hit = findOffset(pattern, source, next);
  }
  rebuild.finish();
}
