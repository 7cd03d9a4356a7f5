#include "elements/SharedText.h"

#include <utility>

TText::TText(std::string text) {
  if (!text.empty()) buffer_ = std::make_shared<std::string>(std::move(text));
}

TText::TText(Buffer buffer, size_t offset, size_t size) : buffer_(std::move(buffer)), offset_(offset), size_(size) {
  if (!buffer_) {
    offset_ = 0;
    size_ = npos;
  }
}

std::string_view TText::view() const {
  if (!buffer_) return {};
  return std::string_view(*buffer_).substr(offset_, size_);
}

TText TText::substr(size_t offset, size_t count) const {
  std::string_view whole = view();
  if (offset >= whole.size()) return TText();
  size_t size = std::min(count, whole.size() - offset);
  return TText(buffer_, offset_ + offset, size);
}

bool TText::writable() const {
  return buffer_ && buffer_.use_count() == 1 && offset_ == 0 && (size_ == npos || size_ == buffer_->size());
}

std::string& TText::edit() {
  if (!writable()) buffer_ = std::make_shared<std::string>(view());
  offset_ = 0;
  size_ = npos;
  return *buffer_;
}

std::string TText::take() {
  std::string bytes = writable() ? std::move(*buffer_) : std::string(view());
  clear();
  return bytes;
}
