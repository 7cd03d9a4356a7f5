/*
 * Converts text between CP1251 and UTF-8 through iconv and fills in for whatever iconv refuses.
 * Each of the two conversions opens its own descriptor, lets the converter run until it stops,
 * appends a substitute for the input at that point, drops that input and goes on until nothing is
 * left. The encoder for single code points works by bit arithmetic alone and needs no descriptor.
 */
#include "tests/support/IconvReference.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace cp1251ref {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no Windows-1251 converter");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts up to the first sequence it refuses; false when it stopped
  // there (input then starts there).
  bool convert(std::string_view& input, std::string& output) {
    char buffer[256];
    while (!input.empty()) {
      char* in = const_cast<char*>(input.data());
      size_t inLeft = input.size();
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
      // Taken at once, because the append below may allocate and so change errno before it is
      // tested.
      int error = errno;
      output.append(buffer, static_cast<size_t>(out - buffer));
      input.remove_prefix(input.size() - inLeft);
      // A full buffer (E2BIG) only calls for another round, since the output so far is appended
      // and the view has moved past what was consumed. Any other error, a sequence cut off at the
      // end included, leaves input non-empty, so the callers may look at its front.
      if (result == static_cast<size_t>(-1) && error != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

size_t sequenceLength(std::string_view text) {
  auto lead = static_cast<unsigned char>(text.front());
  // The lead byte promises a length: 0xE2 gives 3. With fewer than three bytes left, or a
  // following byte outside 0x80 to 0xBF, the answer falls back to 1, so the caller drops one byte
  // and resumes at the next.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string toUtf8(std::string_view bytes) {
  Converter converter("UTF-8", "CP1251");
  std::string result;
  while (!converter.convert(bytes, result)) {
    result += static_cast<unsigned char>(bytes.front()) == 0x98 ? "\xc2\x98" : "\xef\xbf\xbd";
    bytes.remove_prefix(1);
  }
  return result;
}

std::string fromUtf8(std::string_view utf8) {
  Converter converter("CP1251", "UTF-8");
  std::string result;
  while (!converter.convert(utf8, result)) {
    size_t length = sequenceLength(utf8);
    result += utf8.substr(0, length) == "\xc2\x98" ? '\x98' : '?';
    utf8.remove_prefix(length);
  }
  return result;
}

std::string encodeUtf8(char32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    // U+0416 gives 0xD0 (0xC0 with 0x10) and then 0x96 (0x80 with 0x16).
    bytes += static_cast<char>(0xC0 | (character >> 6));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    bytes += static_cast<char>(0xE0 | (character >> 12));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | ((character >> 18) & 0x07));
    bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

}  // namespace cp1251ref
