#include "text/FindFrom.h"

#if defined(__x86_64__)
#include "text/FindFromScan.h"
#else
#include <string.h>

namespace {

constexpr size_t none = std::string_view::npos;

}  // namespace
#endif

size_t findOffset(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start >= s.size() || s.size() - start < sub.size()) return none;
#if defined(__x86_64__)
  return searchBlocks<Lanes16>(sub, s, start);
#else
  const void* match = memmem(s.data() + start, s.size() - start, sub.data(), sub.size());
  return match ? static_cast<size_t>(static_cast<const char*>(match) - s.data()) : none;
#endif
}

size_t FindFrom(std::string_view sub, std::string_view s, size_t from) {
  size_t start = from == 0 ? 0 : from - 1;
  size_t offset = findOffset(sub, s, start);
  return offset == none ? 0 : offset + 1;
}
