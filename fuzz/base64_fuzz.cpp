// Base64 round trip: whatever the bytes, the encoding is 4 characters per 3
// bytes (started), only of the standard alphabet with "=" padding at the end,
// and a decoder written from the standard gives the bytes back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "download/hiCharset.h"

namespace {

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Decodes padded Base64; nothing for any text that is not one.
std::optional<std::string> decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    for (size_t j = 0; j < 4; ++j) {
      bool padded = i + j >= text.size() - padding;
      int value = padded ? 0 : valueOf(text[i + j]);
      if (value < 0 || (padded && text[i + j] != '=')) return std::nullopt;
      group = group << 6 | static_cast<uint32_t>(value);
    }
    for (int shift = 16; shift >= 0; shift -= 8) bytes += static_cast<char>((group >> shift) & 0xFF);
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string encoded = base64Encode(bytes);
  if (encoded.size() != (size + 2) / 3 * 4) std::abort();
  std::optional<std::string> decoded = decode(encoded);
  if (!decoded || *decoded != bytes) std::abort();
  return 0;
}
