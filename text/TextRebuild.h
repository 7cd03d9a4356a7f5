#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Rebuilds a text from left to right out of kept stretches of itself and
// inserted texts, as the one-pass cut and replace routines need it. It works
// inside the text's own buffer while the rebuilt part stays behind the bytes
// still to be read, and moves to a buffer of its own the first time it would
// overtake them (an insertion longer than what it replaces). Bytes from the
// end of the last cut on are untouched until finish, so the caller may go on
// reading them through a view taken before the first cut.
class TTextRebuild {
 public:
  explicit TTextRebuild(std::string& text) : text_(text) {}
  TTextRebuild(const TTextRebuild&) = delete;
  TTextRebuild& operator=(const TTextRebuild&) = delete;

  // Keeps the bytes up to begin and puts insert in place of [begin, end).
  // Cuts come in order: begin is at or after the end of the previous cut.
  // insert must not view into the text.
  void cut(size_t begin, size_t end, std::string_view insert);
  // Keeps the rest: the text now holds the result.
  void finish();

 private:
  void leaveBuffer();

  std::string& text_;
  std::string separate_;
  bool inPlace_ = true;
  size_t written_ = 0;  // in place: length of the result at the front of the text
  size_t kept_ = 0;     // the text from here on is not yet in the result
};
