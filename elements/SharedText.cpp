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

namespace {

// Bit by bit: a stretch or two is the rule, and std::popcount, built for
// processors without the instruction, is a library call (260 instructions
// more a row of a page).
size_t countStretches(uint64_t starts) {
  size_t count = 0;
  for (uint64_t left = starts; left != 0; left &= left - 1) ++count;
  return count;
}

}  // namespace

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
  const std::string_view bytes = view();
  const size_t count = countStretches(starts);
  if (count == 0) return;
  const size_t size = bytes.size() - count * length + count * with.size();
  if (size > inlineCapacity) return replaceInBuffer(bytes, starts, length, with, size);
  // The pieces are read from the buffer, held meanwhile, and written into
  // the value, where nothing they are read from lies, left to right.
  const Buffer held = std::move(buffer_);
  size_t written = 0, kept = 0;
  for (uint64_t left = starts; left != 0; left &= left - 1) {
    const size_t at = static_cast<size_t>(std::countr_zero(left));
    moveShort(inline_ + written, bytes.data() + kept, at - kept);
    written += at - kept;
    moveShort(inline_ + written, with.data(), with.size());
    written += with.size();
    kept = at + length;
  }
  moveShort(inline_ + written, bytes.data() + kept, bytes.size() - kept);
  inlineSize_ = static_cast<uint8_t>(size);
}

void TText::replaceStretchesInValue(uint64_t starts, size_t length, std::string_view with) {
  const size_t count = countStretches(starts);
  const size_t size = inlineSize_ - count * length + count * with.size();
  if (size > inlineCapacity) return replaceInBuffer(view(), starts, length, with, size);
  if (inValue(with)) return replaceStretchesByOwnBytes(starts, length, with);
  // Each stretch where it lies, from the right: the ones still to be
  // replaced keep their offsets, and the text stays inside the value on the
  // way, as it only grows or only shrinks.
  for (uint64_t left = starts; left != 0;) {
    const auto at = static_cast<unsigned>(63 ^ __builtin_clzll(left));  // the highest bit, in one instruction
    putStretch(at, length, with);
    left ^= uint64_t{1} << at;
  }
}

void TText::replaceStretchesByOwnBytes(uint64_t starts, size_t length, std::string_view with) {
  // Copied out first: the stretches put before it is read again could move
  // its bytes.
  char copy[inlineStorage];
  moveShort(copy, with.data(), with.size());
  replaceStretchesInValue(starts, length, std::string_view(copy, with.size()));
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
