#pragma once

// Character-set helpers of the downloader: the Base64 encoder that proxy
// authentication needs.

#include <string>
#include <string_view>

// Standard Base64 (RFC 4648, section 4): the standard alphabet, "=" padding,
// no line breaks. Works on the bytes as they are; the empty text gives the
// empty text.
std::string base64Encode(std::string_view bytes);
