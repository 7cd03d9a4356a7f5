#pragma once

// How the kinds that empty a record treat the room its text had: a short
// text's room is kept, so that the next value written into the same record
// (a hub's copy for its next output) needs no new allocation; a page's is let
// go at once, so that the next page-sized copy can reuse that memory instead
// of faulting in fresh pages while the old room sits idle.

#include <cstddef>
#include <string>

inline constexpr size_t roomWorthKeeping = 4096;

// Frees the room of text when it is larger than worth keeping.
inline void releaseLargeRoom(std::string& text) {
  if (text.capacity() > roomWorthKeeping) std::string().swap(text);
}
