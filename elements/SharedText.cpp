#include "elements/SharedText.h"

#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

TText::TText(std::string text) {
  if (text.size() <= inlineCapacity) {
    putInline(text);
    return;
  }
  buffer_ = std::make_shared<std::string>(std::move(text));
  part_ = {0, npos};
}

void TText::releaseBuffer() { buffer_.reset(); }

void TText::assignInstead(std::string_view bytes) {
  buffer_.reset();
  if (bytes.size() <= inlineCapacity)
    putInline(bytes);
  else
    putInBuffer(bytes);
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

void TText::sharePart(const TText& whole, size_t offset, size_t size) {
  // A value made for the part, the rule, holds no buffer: its null handle,
  // which has nothing to give back, is overwritten by a copy, with no
  // release on the way that would cost the path a frame.
  if (buffer_) [[unlikely]]
    return sharePartInstead(whole, offset, size);
  ::new (static_cast<void*>(&buffer_)) Buffer(whole.buffer_);
  part_ = {whole.part_.offset + offset, size};
}

void TText::sharePartInstead(const TText& whole, size_t offset, size_t size) {
  buffer_ = whole.buffer_;
  part_ = {whole.part_.offset + offset, size};
}

void TText::replaceStretches(uint64_t starts, size_t length, std::string_view with) {
  // A text in a buffer is held until the result is written, and letting it
  // go is a call: apart, a text in the value is rewritten by a function
  // with no call to make a frame for.
  if (buffer_) {
    if (starts != 0 && (starts & (starts - 1)) == 0)
      return replaceStretchOfBuffer(static_cast<size_t>(std::countr_zero(starts)), length, with);
    return replaceStretchesOfBuffer(starts, length, with);
  }
  rewriteStretches<false>(starts, length, with);
}

void TText::replaceStretchOfBuffer(size_t at, size_t length, std::string_view with) {
  const std::string_view bytes = view();
  const size_t size = bytes.size() - length + with.size();
  if (size > inlineCapacity) return replaceInBuffer(bytes, uint64_t{1} << at, length, with, size);
  // The three pieces are read from the buffer, held meanwhile, and written
  // into the value, where nothing they are read from lies.
  const Buffer held = std::move(buffer_);
  moveShort(inline_, bytes.data(), at);
  moveShort(inline_ + at, with.data(), with.size());
  moveShort(inline_ + at + with.size(), bytes.data() + at + length, bytes.size() - at - length);
  inlineSize_ = static_cast<uint8_t>(size);
}

void TText::replaceStretchesOfBuffer(uint64_t starts, size_t length, std::string_view with) {
  rewriteStretches<true>(starts, length, with);
}

template <bool inBuffer>
void TText::rewriteStretches(uint64_t starts, size_t length, std::string_view with) {
  const std::string_view bytes = view();
  // Bit by bit: a stretch or two is the rule, and std::popcount, built for
  // processors without the instruction, is a library call (260 instructions
  // more a row of a page).
  size_t count = 0;
  for (uint64_t left = starts; left != 0; left &= left - 1) ++count;
  if (count == 0) return;
  const size_t size = bytes.size() - count * length + count * with.size();
  if (size > inlineCapacity) return replaceInBuffer(bytes, starts, length, with, size);
  // The bytes read stay where they are until the result is written: a buffer
  // is held meanwhile, and inline bytes are written only once read, left to
  // right when the text shrinks or keeps its size, from the right when it
  // grows. A replacement seen in the inline bytes is copied out first.
  Buffer held;
  [[maybe_unused]] char ownWith[inlineCapacity];
  if constexpr (inBuffer) {
    held = std::move(buffer_);
  } else {
    std::less<const char*> before;
    if (!with.empty() && !before(with.data(), inline_) && before(with.data(), inline_ + inlineCapacity)) {
      moveShort(ownWith, with.data(), with.size());
      with = std::string_view(ownWith, with.size());
    }
  }
  // Inline bytes before the first stretch are where they belong already.
  const char* const from = bytes.data();
  if (with.size() <= length) {
    size_t written = 0, kept = 0;
    for (uint64_t left = starts; left != 0; left &= left - 1) {
      const size_t at = static_cast<size_t>(std::countr_zero(left));
      if (inBuffer || kept != 0) moveShort(inline_ + written, from + kept, at - kept);
      written += at - kept;
      moveShort(inline_ + written, with.data(), with.size());
      written += with.size();
      kept = at + length;
    }
    moveShort(inline_ + written, from + kept, bytes.size() - kept);
  } else {
    size_t end = size, unread = bytes.size();
    for (uint64_t left = starts; left != 0;) {
      const size_t at = static_cast<size_t>(63 - std::countl_zero(left));
      const size_t tail = unread - (at + length);
      end -= tail;
      moveShort(inline_ + end, from + at + length, tail);
      end -= with.size();
      moveShort(inline_ + end, with.data(), with.size());
      unread = at;
      left &= ~(uint64_t{1} << at);
    }
    if (inBuffer) moveShort(inline_, from, unread);
  }
  inlineSize_ = static_cast<uint8_t>(size);
}

void TText::replaceInBuffer(std::string_view bytes, uint64_t starts, size_t length, std::string_view with,
                            size_t size) {
  // Built apart, as bytes and with may view into this text.
  auto result = std::make_shared<std::string>();
  result->reserve(size);
  size_t kept = 0;
  for (uint64_t left = starts; left != 0; left &= left - 1) {
    const size_t at = static_cast<size_t>(std::countr_zero(left));
    result->append(bytes.substr(kept, at - kept)).append(with);
    kept = at + length;
  }
  result->append(bytes.substr(kept));
  buffer_ = std::move(result);
  part_ = {0, npos};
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
