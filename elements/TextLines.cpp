#include "elements/TextLines.h"

#include <cstring>

namespace {

// The length of the line that starts at start, and where the next one starts.
struct LineSpan {
  size_t length;
  size_t next;
};

LineSpan spanAt(std::string_view text, size_t start) {
  const char* begin = text.data() + start;
  size_t rest = text.size() - start;
  const void* cr = std::memchr(begin, '\r', rest);
  if (!cr) return {rest, text.size()};
  size_t length = static_cast<size_t>(static_cast<const char*>(cr) - begin);
  size_t next = start + length + 1;
  if (next < text.size() && text[next] == '\n') ++next;
  return {length, next};
}

size_t lineEndCount(std::string_view text) {
  size_t count = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (const void* cr = std::memchr(at, '\r', static_cast<size_t>(end - at))) {
    ++count;
    at = static_cast<const char*>(cr) + 1;
  }
  return count;
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  // One cheap pass first, so a file of millions of lines is not moved about
  // as the list grows.
  lines.reserve(lineEndCount(text) + 1);
  size_t start = 0;
  while (start < text.size() && text[start] != '\0') {
    LineSpan span = spanAt(text, start);
    std::string_view line = text.substr(start, span.length);
    lines.emplace_back(line.substr(0, line.find('\0')));
    start = span.next;
  }
  return lines;
}
