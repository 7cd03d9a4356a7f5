#pragma once

#include <functional>
#include <string_view>

#include "elements/SharedText.h"

// Answers whether to replace one occurrence. It is given the working text
// from the first byte of the occurrence to the end, as it stands at that
// moment (everything from there on is still the text as it came in).
using TReplaceTest = std::function<bool(std::string_view tail)>;

// Replaces every occurrence of sub in s by replacement, left to right; an
// occurrence that the test rejects stays and the search goes on one byte
// further. Inserted text is never searched again, and the search after a
// replacement starts right behind it, so an occurrence that would straddle a
// replacement is not seen. An empty sub replaces nothing.
//
// The result is built once, left to right, from the stretches of s that are
// kept and the replacements: the work grows with len(s), not with len(s) per
// occurrence, and a short result (a rewritten cell) stays inside the text
// value. With nothing replaced s is left as it is, sharing its bytes. sub and
// replacement may view into s.
void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement);
// The same, asking test before each occurrence; an empty test accepts all.
void ReplaceAll(TText& s, std::string_view sub, std::string_view replacement, const TReplaceTest& test);
