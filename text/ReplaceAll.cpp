#include "text/ReplaceAll.h"

#include "text/FindFrom.h"

void ReplaceAll(std::string& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test) {
  const std::string_view source(s);
  size_t hit = findOffset(sub, source, 0);
  if (hit == std::string_view::npos) return;

  std::string result;
  result.reserve(source.size());
  size_t copied = 0;  // bytes of source already in result, or replaced
  while (hit != std::string_view::npos) {
    size_t next = hit + 1;
    if (!test || test(source.substr(hit))) {
      result.append(source, copied, hit - copied);
      result.append(replacement);
      copied = next = hit + sub.size();
    }
    hit = findOffset(sub, source, next);
  }
  result.append(source, copied);
  s = std::move(result);
}
