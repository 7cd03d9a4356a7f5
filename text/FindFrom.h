#pragma once

#include <cstddef>
#include <string_view>

// Position (1-based) of the first occurrence of sub in s that begins at or
// after position from, or 0. An empty sub, an empty s and a from past the last
// possible position all give 0; a from of 0 counts as 1.
size_t FindFrom(std::string_view sub, std::string_view s, size_t from);

// The same search in 0-based offsets, as the one-pass routines use it: the
// offset of the first occurrence at or after offset start, or npos.
size_t findOffset(std::string_view sub, std::string_view s, size_t start);
