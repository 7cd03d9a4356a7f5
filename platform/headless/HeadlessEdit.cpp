#include "platform/headless/HeadlessEdit.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Copies size bytes, at most 32, in two moves of a chunk that overlap
// instead of reaching past either end; both are read before either is
// written, so that the bytes may move within the same storage.
template <size_t chunk>
void moveTwoChunks(char* to, const char* from, size_t size) {
  char head[chunk], tail[chunk];
  std::memcpy(head, from, chunk);
  std::memcpy(tail, from + size - chunk, chunk);
  std::memcpy(to, head, chunk);
  std::memcpy(to + size - chunk, tail, chunk);
}

void moveShort(char* to, const char* from, size_t size) {
  if (size >= 16) return moveTwoChunks<16>(to, from, size);
  if (size >= 8) return moveTwoChunks<8>(to, from, size);
  if (size >= 4) return moveTwoChunks<4>(to, from, size);
  if (size >= 2) return moveTwoChunks<2>(to, from, size);
  if (size == 1) to[0] = from[0];
}

}  // namespace

HeadlessEdit::HeadlessEdit(ControlHost& host) : HeadlessControl(host), bytes_(shortText) {}

void HeadlessEdit::setText(std::string_view text) {
  hold(text);
  caret_ = std::min(caret_, static_cast<int>(size_));
  reportChange();
}

void HeadlessEdit::type(const Bytes& text) {
  if (!enabled_) return;
  if (text.empty()) {
    size_ = 0;
    caret_ = 0;
    reportChange();
    return;
  }
  for (size_t typed = 1; typed <= text.size(); ++typed) {
    hold(std::string_view(text).substr(0, typed));
    caret_ = static_cast<int>(typed);
    reportChange();
  }
}

void HeadlessEdit::hold(std::string_view text) {
  // The buffer holds a short text already.
  if (text.size() > shortText) return holdLong(text);
  moveShort(bytes_.data(), text.data(), text.size());
  size_ = text.size();
}

void HeadlessEdit::holdLong(std::string_view text) {
  // The text given may be this one's own, which then fits as it is.
  if (text.size() > bytes_.size()) bytes_.resize(text.size());
  std::memmove(bytes_.data(), text.data(), text.size());
  size_ = text.size();
}

}  // namespace platform
