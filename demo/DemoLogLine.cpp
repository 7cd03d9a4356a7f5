/*
 * Builds the line byte by byte: 0x21 to 0x7e except the backslash pass unchanged, so a blank
 * becomes \x20 and a line feed \x0a.
 */
#include "demo/DemoLogLine.h"

namespace demo {

std::string logLine(int status, std::string_view target) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string line = std::to_string(status) + " ";
  for (char c : target) {
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7f && byte != '\\') {
      line += c;
    } else {
      line += "\\x";
      line += hex[byte >> 4];
      line += hex[byte & 0xf];
    }
  }
  return line;
}

}  // namespace demo
