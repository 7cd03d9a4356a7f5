// The runtime's conversions on arbitrary bytes: none may crash, and a real
// written as text reads back as the same value to 15 significant digits.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "elements/Share.h"

namespace {

// realToText rounds to 15 significant digits; reading that text back must
// give a value that rounds to the same text. The texts of the few values
// within half a unit of the 15th digit below DBL_MAX stand for a number past
// the largest double and read back as infinity.
void checkRoundTrip(double value) {
  if (!std::isfinite(value)) return;
  const std::string text = realToText(value);
  const double back = textToReal(text);
  if (std::isinf(back) && std::fabs(value) >= 1.797693134862315e308) return;
  if (realToText(back) == text) return;
  std::fprintf(stderr, "%.17g wrote \"%s\", which read back as %.17g\n", value, text.c_str(), back);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)textToInteger(text);
  (void)toIndex(dtString(std::string(text)));
  checkRoundTrip(textToReal(text));

  if (size >= sizeof(double)) {
    double bits;
    std::memcpy(&bits, data, sizeof bits);
    (void)realToText(bits);
    (void)toInteger(dtReal(bits));
    (void)toIndex(dtReal(bits));
    checkRoundTrip(bits);
  }
  return 0;
}
