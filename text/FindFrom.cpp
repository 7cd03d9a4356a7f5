#include "text/FindFrom.h"

#include <string.h>

namespace {

// The chain searches short texts (a row, a cell) many times over, where a
// first-byte scan with a comparison at each candidate beats memmem, whose
// set-up alone costs more than such a search. On a text full of the first
// byte (a hostile page) that scan would compare at nearly every byte, so
// after this many candidates that were no match the rest of the text goes to
// memmem, which stays linear.
constexpr int candidatesBeforeMemmem = 32;

}  // namespace

size_t findOffset(std::string_view sub, std::string_view s, size_t start) {
  if (sub.empty() || start >= s.size() || s.size() - start < sub.size()) return std::string_view::npos;
  const char* const begin = s.data();
  const char* const lastStart = begin + (s.size() - sub.size());
  const char* at = begin + start;
  for (int candidate = 0; candidate < candidatesBeforeMemmem; ++candidate) {
    at = static_cast<const char*>(memchr(at, sub.front(), static_cast<size_t>(lastStart - at) + 1));
    if (at == nullptr) return std::string_view::npos;
    // The last byte first: it turns most candidates away without a call.
    if (at[sub.size() - 1] == sub.back() && memcmp(at + 1, sub.data() + 1, sub.size() - 1) == 0)
      return static_cast<size_t>(at - begin);
    if (at == lastStart) return std::string_view::npos;
    ++at;
  }
  const void* hit = memmem(at, static_cast<size_t>(begin + s.size() - at), sub.data(), sub.size());
  if (hit == nullptr) return std::string_view::npos;
  return static_cast<size_t>(static_cast<const char*>(hit) - begin);
}

size_t FindFrom(std::string_view sub, std::string_view s, size_t from) {
  size_t start = from == 0 ? 0 : from - 1;
  size_t offset = findOffset(sub, s, start);
  return offset == std::string_view::npos ? 0 : offset + 1;
}
