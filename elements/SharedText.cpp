#include "elements/SharedText.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

void TText::setInline(std::string_view bytes) {
  buffer_.reset();
  offset_ = 0;
  size_ = bytes.size();
  std::memcpy(inline_, bytes.data(), bytes.size());
}

TText::TText(std::string text) {
  if (text.size() <= inlineCapacity)
    setInline(text);
  else
    buffer_ = std::make_shared<std::string>(std::move(text));
  if (buffer_) size_ = npos;
}

TText::TText(std::string_view text) {
  if (text.size() <= inlineCapacity) {
    setInline(text);
    return;
  }
  buffer_ = std::make_shared<std::string>(text);
  size_ = npos;
}

TText::TText(Buffer buffer, size_t offset, size_t size) : buffer_(std::move(buffer)), offset_(offset), size_(size) {
  if (!buffer_) setInline({});
}

TText TText::substr(size_t offset, size_t count) const {
  std::string_view whole = view();
  if (offset >= whole.size()) return TText();
  size_t size = std::min(count, whole.size() - offset);
  if (!buffer_ || size <= inlineCapacity) return TText(whole.substr(offset, size));
  return TText(buffer_, offset_ + offset, size);
}

bool TText::writable() const {
  return buffer_ && buffer_.use_count() == 1 && offset_ == 0 && (size_ == npos || size_ == buffer_->size());
}

std::string& TText::edit() {
  if (!writable()) {
    // Texts are written to grow a little as often as not (a replacement a
    // few bytes longer than its pattern): room for that comes with the copy.
    constexpr size_t roomToGrow = 32;
    std::string_view bytes = view();
    auto copy = std::make_shared<std::string>();
    copy->reserve(bytes.size() + roomToGrow);
    copy->assign(bytes);
    buffer_ = std::move(copy);
  }
  offset_ = 0;
  size_ = npos;
  return *buffer_;
}

void TText::appendToBuffer(std::string_view bytes) {
  // Inline bytes stay where they are when the text moves to a buffer; bytes of
  // its buffer may move or be let go, so they are copied first.
  std::less<const char*> before;
  const bool ownBytes = buffer_ && !bytes.empty() && !before(bytes.data(), buffer_->data()) &&
                        before(bytes.data(), buffer_->data() + buffer_->size());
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
