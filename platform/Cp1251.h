#pragma once

// Windows-1251, the code page of every text inside the element graph, and
// Unicode (UTF-8), the encoding of the window system that shows them.
//
// The round trip is lossless for all 256 bytes: 0x98, the one byte the code
// page leaves unassigned, stands for U+0098 both ways (as the Windows
// conversion does), so no byte a page or a file brings in is lost on the way
// through a control. Zero bytes pass as U+0000.

#include <string>
#include <string_view>

namespace platform {

std::string cp1251ToUtf8(std::string_view bytes);

// A character the code page lacks becomes "?", and so does each byte of a
// malformed UTF-8 sequence.
std::string utf8ToCp1251(std::string_view utf8);

}  // namespace platform
