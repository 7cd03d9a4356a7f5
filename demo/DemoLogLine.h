#pragma once

// A line of the demo site's request log: "STATUS TARGET". The target is the
// client's bytes; written as they are, its control characters would reach
// whoever reads the log on a terminal (colours, a cleared screen, a forged
// line), so every byte outside printable ASCII, and the backslash, is written
// as \xHH.

#include <string>
#include <string_view>

namespace demo {

// The line, without its line end.
std::string logLine(int status, std::string_view target);

}  // namespace demo
