// The line splitter of the list kinds on arbitrary bytes, against a plain
// byte-by-byte reading of the same rules: any difference, crash or hang is a
// finding.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "elements/TextLines.h"

namespace {

// One byte at a time: CR or CR LF ends a line, a zero byte at a line start
// ends the list, one inside a line cuts the rest of that line.
std::vector<std::string> referenceLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool atLineStart = true;
  bool cut = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (atLineStart && c == '\0') return lines;
    atLineStart = false;
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
      cut = false;
      atLineStart = true;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\0') {
      cut = true;
    } else if (!cut) {
      line += c;
    }
  }
  if (!atLineStart) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (splitLines(text) != referenceLines(text)) {
    std::fprintf(stderr, "splitLines differs from the byte-by-byte reading\n");
    std::abort();
  }
  return 0;
}
