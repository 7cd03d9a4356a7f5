#pragma once

// Moves a short run of bytes in a few fixed-size moves, without a call: the
// texts of a row (its cells, tuples and the holders' texts) are short, and a
// call to the copy routine for each would cost more than the bytes.

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace platform {

// The most bytes moveShort moves.
inline constexpr size_t shortMoveLimit = 48;

// Moves size bytes, at most shortMoveLimit. The moves overlap instead of
// reading past either end, and every byte is read before any is written, so
// that the bytes may move within the same storage.
inline void moveShort(char* to, const char* from, size_t size) {
  auto move = [&]<size_t chunk>(std::integral_constant<size_t, chunk>) {
    char head[chunk], middle[chunk], tail[chunk];
    const bool three = size > 2 * chunk;
    std::memcpy(head, from, chunk);
    if (three) std::memcpy(middle, from + chunk, chunk);
    std::memcpy(tail, from + size - chunk, chunk);
    std::memcpy(to, head, chunk);
    if (three) std::memcpy(to + chunk, middle, chunk);
    std::memcpy(to + size - chunk, tail, chunk);
  };
  // Chosen in two or three tests whatever the size: the pieces of a row are
  // of every size, an empty one (a stretch removed) as often as any.
  if (size >= 8) {
    if (size >= 16)
      move(std::integral_constant<size_t, 16>{});
    else
      move(std::integral_constant<size_t, 8>{});
  } else if (size >= 2) {
    if (size >= 4)
      move(std::integral_constant<size_t, 4>{});
    else
      move(std::integral_constant<size_t, 2>{});
  } else if (size == 1) {
    to[0] = from[0];  // a loop here would become a call to memcpy
  }
}

}  // namespace platform
