#pragma once

#include <cstddef>
#include <string_view>

// The searches findOffset chooses from, one for each kind of x86-64
// processor, open to the tests so that each is run whatever the machine
// running them would choose. sub must not be empty and must fit in s from
// start; the result is findOffset's.
#if defined(__x86_64__)
// Sixteen places a block, for any x86-64.
size_t findOffsetSse2(std::string_view sub, std::string_view s, size_t start);
// 32 places a block, for processors with AVX2 only.
size_t findOffsetAvx2(std::string_view sub, std::string_view s, size_t start);
#endif
