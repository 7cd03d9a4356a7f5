#pragma once

// Windows-1251 through the system's converter itself, a call at a time with
// a descriptor of its own: the plain way the table conversions must agree
// with, byte for byte, on any input.

#include <string>
#include <string_view>

namespace cp1251ref {

// 0x98, which the converter refuses, stands for U+0098; any other byte it
// refuses for U+FFFD.
std::string toUtf8(std::string_view bytes);

// Where the converter stops, one "?" (or 0x98 for U+0098) stands for the
// character there, or for a single byte when no well-formed sequence starts
// there.
std::string fromUtf8(std::string_view utf8);

// The UTF-8 form of a code point, well-formed or not (surrogates, beyond
// U+10FFFF): the bytes the usual bit pattern gives.
std::string encodeUtf8(char32_t character);

}  // namespace cp1251ref
