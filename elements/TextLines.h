#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a text into lines the way the list kinds take their texts: a line
// ends at CR or CR LF (a lone LF is part of the line); a line end at the very
// end adds no empty line; a zero byte cuts its line short, and one at the
// start of a line ends the list there.
std::vector<std::string> splitLines(std::string_view text);
