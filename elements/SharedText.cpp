#include "elements/SharedText.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

TText::TText(std::string text) {
  if (text.size() <= inlineCapacity) {
    putInline(text);
    return;
  }
  buffer_ = std::make_shared<std::string>(std::move(text));
  part_ = {0, npos};
}

void TText::putInBuffer(std::string_view bytes) {
  buffer_ = std::make_shared<std::string>(bytes);
  part_ = {0, npos};
}

TText::TText(Buffer buffer, size_t offset, size_t size) : buffer_(std::move(buffer)) {
  if (buffer_) part_ = {offset, size};
}

TText TText::substr(size_t offset, size_t count) const {
  TText part;
  part.assignPart(*this, offset, count);
  return part;
}

void TText::assignPart(const TText& whole, size_t offset, size_t count) {
  const std::string_view bytes = whole.view();
  if (offset >= bytes.size()) return clear();
  const size_t size = std::min(count, bytes.size() - offset);
  if (!whole.buffer_ || size <= inlineCapacity) return assign(bytes.substr(offset, size));
  buffer_ = whole.buffer_;
  part_ = {whole.part_.offset + offset, size};
}

bool TText::writable() const {
  return buffer_ && buffer_.use_count() == 1 && part_.offset == 0 &&
         (part_.size == npos || part_.size == buffer_->size());
}

std::string& TText::edit() {
  if (!writable()) {
    // A text is copied for writing mostly by an append that leaves the inline
    // room, and more appends follow: room for them comes with the copy.
    constexpr size_t roomToGrow = 32;
    std::string_view bytes = view();
    auto copy = std::make_shared<std::string>();
    copy->reserve(bytes.size() + roomToGrow);
    copy->assign(bytes);
    buffer_ = std::move(copy);
  }
  part_ = {0, npos};
  return *buffer_;
}

void TText::appendToBuffer(std::string_view bytes) {
  // Bytes of this text itself are copied first: moving to a buffer overwrites
  // the inline ones, and a buffer's bytes may move or be let go.
  std::less<const char*> before;
  const char* const own = buffer_ ? buffer_->data() : inline_;
  const size_t ownSize = buffer_ ? buffer_->size() : inlineSize_;
  const bool ownBytes = !bytes.empty() && !before(bytes.data(), own) && before(bytes.data(), own + ownSize);
  if (ownBytes) [[unlikely]] {
    const std::string copy(bytes);
    edit().append(copy);
    return;
  }
  edit().append(bytes);
}

std::string TText::take() {
  std::string bytes = writable() ? std::move(*buffer_) : std::string(view());
  clear();
  return bytes;
}
