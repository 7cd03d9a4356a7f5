#include "platform/Cp1251.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr unsigned char unassignedByte = 0x98;
constexpr std::string_view unassignedUtf8 = "\xc2\x98";       // U+0098
constexpr std::string_view replacementUtf8 = "\xef\xbf\xbd";  // U+FFFD

// One conversion descriptor for one call: iconv descriptors keep shift state
// and must not be shared between threads.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (isOpen()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool isOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of input as it can, appending to output; answers false
  // when it stopped at a sequence it cannot convert (input then starts there).
  bool convert(std::string_view& input, std::string& output) {
    char buffer[256];
    while (!input.empty()) {
      char* in = const_cast<char*>(input.data());
      size_t inLeft = input.size();
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
      int error = errno;
      output.append(buffer, out - buffer);
      input.remove_prefix(input.size() - inLeft);
      if (result != static_cast<size_t>(-1)) continue;
      if (error != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence at the start of text, 1 for a byte that
// cannot begin one.
size_t sequenceLength(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text.front());
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// Without a converter (a system lacking the code page) only ASCII is certain:
// everything else becomes one replacement per character.
std::string asciiOnly(std::string_view text, bool textIsUtf8, std::string_view replacement) {
  std::string result;
  while (!text.empty()) {
    size_t length = textIsUtf8 ? sequenceLength(text) : 1;
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      result += text.front();
    } else {
      result += replacement;
    }
    text.remove_prefix(length);
  }
  return result;
}

}  // namespace

std::string cp1251ToUtf8(std::string_view bytes) {
  Iconv iconv("UTF-8", "CP1251");
  if (!iconv.isOpen()) return asciiOnly(bytes, false, replacementUtf8);
  std::string result;
  result.reserve(bytes.size());
  while (!iconv.convert(bytes, result)) {
    // Only the unassigned byte can stop a single-byte code page.
    result += static_cast<unsigned char>(bytes.front()) == unassignedByte ? unassignedUtf8 : replacementUtf8;
    bytes.remove_prefix(1);
  }
  return result;
}

std::string utf8ToCp1251(std::string_view utf8) {
  Iconv iconv("CP1251", "UTF-8");
  if (!iconv.isOpen()) return asciiOnly(utf8, true, "?");
  std::string result;
  result.reserve(utf8.size());
  while (!iconv.convert(utf8, result)) {
    size_t length = sequenceLength(utf8);
    bool unassigned = utf8.substr(0, length) == unassignedUtf8;
    result += unassigned ? static_cast<char>(unassignedByte) : '?';
    utf8.remove_prefix(length);
  }
  return result;
}

}  // namespace platform
