#include "text/ReplaceAll.h"

#include "text/FindFrom.h"

namespace {

constexpr size_t none = std::string_view::npos;

}  // namespace

void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  // s is read through this view until the end, so sub and replacement may
  // view into it: the result is a text of its own.
  const std::string_view source = s.view();
  TText result;
  size_t kept = 0;  // the bytes of source from here on are not in the result yet
  for (size_t hit = findOffset(sub, source, 0); hit != none;) {
    if (test && !test(source.substr(hit))) {
      hit = findOffset(sub, source, hit + 1);
      continue;
    }
    result.append(source.substr(kept, hit - kept));
    result.append(replacement);
    kept = hit + sub.size();
    hit = findOffset(sub, source, kept);
  }
  if (kept == 0) return;  // nothing replaced: an occurrence ends past 0
  result.append(source.substr(kept));
  s = std::move(result);
}
