#include "text/FindFrom.h"

#include <string.h>

size_t findOffset(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start >= s.size() || s.size() - start < sub.size()) return std::string_view::npos;
  // memmem gives the same answer as a byte-by-byte scan, with a linear worst case.
  const void* hit = memmem(s.data() + start, s.size() - start, sub.data(), sub.size());
  if (hit == nullptr) return std::string_view::npos;
  return static_cast<size_t>(static_cast<const char*>(hit) - s.data());
}

size_t FindFrom(std::string_view sub, std::string_view s, size_t from) {
  size_t start = from == 0 ? 0 : from - 1;
  size_t offset = findOffset(sub, s, start);
  return offset == std::string_view::npos ? 0 : offset + 1;
}
