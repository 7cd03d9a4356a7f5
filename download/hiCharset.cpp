#include "download/hiCharset.h"

#include <cstdint>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint8_t byteAt(std::string_view bytes, size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; }

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  // Each group of 3 bytes (the last one padded with zero bytes) becomes 4
  // characters.
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = uint32_t(byteAt(bytes, i)) << 16 | uint32_t(byteAt(bytes, i + 1)) << 8 | byteAt(bytes, i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) encoded += alphabet[(group >> shift) & 0x3F];
  }
  // The characters that stand only for padding bytes become "=".
  size_t padding = (3 - bytes.size() % 3) % 3;
  encoded.replace(encoded.size() - padding, padding, padding, '=');
  return encoded;
}
