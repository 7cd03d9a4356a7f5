#pragma once

// The text value of the element graph: bytes in a reference-counted buffer,
// seen through a view into it. Copying a text, or taking a part of it, copies
// no bytes: a page passes through hubs, memories and do-data elements and is
// cut into blocks that all share the page's one buffer. The bytes are copied
// only when a text is written while others still see them.
//
// A short text keeps its bytes in the value itself and needs no buffer: the
// cells and tuples of a row are such texts.
//
// A text is a value: nothing a holder of one copy does changes what another
// copy shows. Buffers are shared between threads only through their counts,
// which are atomic; a text itself belongs to one thread at a time.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/ShortMove.h"

class TText {
 public:
  using Buffer = std::shared_ptr<std::string>;
  static constexpr size_t npos = std::string_view::npos;

  // Enough for a cell and a tuple of a row; with the buffer's handle and
  // the size, a value takes 64 bytes.
  static constexpr size_t inlineCapacity = 39;
  // The bytes a text in the value lies at the beginning of: all of them may
  // be read, whatever its size, so that it is searched in whole vectors.
  static constexpr size_t inlineStorage = inlineCapacity + 1;

  TText() = default;
  TText(std::string text);  // NOLINT: a string is a text; its bytes are taken, not copied
  TText(std::string_view text) { assign(text); }
  TText(const char* text) : TText(std::string_view(text)) {}
  // The whole of buffer, or size bytes of it from offset; the buffer must not
  // change while a text views it (holders write through edit()).
  explicit TText(Buffer buffer, size_t offset = 0, size_t size = npos);

  std::string_view view() const {
    if (!buffer_) return std::string_view(inline_, inlineSize_);
    return std::string_view(*buffer_).substr(part_.offset, part_.size);
  }
  operator std::string_view() const { return view(); }  // NOLINT: read wherever bytes are read
  const char* data() const { return view().data(); }
  size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }
  char operator[](size_t i) const { return view()[i]; }
  std::string str() const { return std::string(view()); }

  // Part of the text, sharing its bytes.
  TText substr(size_t offset, size_t count = npos) const;
  // Makes this text part of another one (not itself), as substr gives it,
  // where this value lies: a part handed on at once is not copied out of a
  // fresh value, whose bytes the processor could not forward yet. Inline:
  // every block a finder reports is made this way, most of them cells
  // copied into the value.
  void assignPart(const TText& whole, size_t offset, size_t count) {
    const std::string_view bytes = whole.view();
    if (offset >= bytes.size()) return clear();
    const size_t size = std::min(count, bytes.size() - offset);
    // The bounds are known here: no substr to check them again.
    if (!whole.buffer_ || size <= inlineCapacity) return assign({bytes.data() + offset, size});
    sharePart(whole, offset, size);
  }

  // The bytes for writing. They are copied first unless this text alone holds
  // its whole buffer (a short text moves into one); the text then shows
  // whatever the caller leaves there.
  std::string& edit();
  // The bytes as a string of their own: moved out when this text alone holds
  // its whole buffer, copied otherwise. The text is empty afterwards.
  std::string take();
  // Appends bytes (which may view into this text): in the value itself while
  // the whole still fits there, so that a result built from short pieces (a
  // cell rewritten, a tuple) needs no buffer; in a buffer of its own once it
  // does not.
  void append(std::string_view bytes) {
    if (!buffer_ && bytes.size() <= inlineCapacity - inlineSize_) {
      // Bytes of this text itself lie before its end, where nothing is written.
      moveShort(inline_ + inlineSize_, bytes.data(), bytes.size());
      inlineSize_ += static_cast<uint8_t>(bytes.size());
      return;
    }
    appendToBuffer(bytes);
  }
  void clear() {
    if (buffer_) releaseBuffer();
    inlineSize_ = 0;
  }
  // Makes this text the bytes given, which must not view into it: a field
  // takes its control's text this way on every change.
  // A short text into a value without a buffer, the rule, has nothing to
  // release: it is moved in without the release path and its saved registers.
  void assign(std::string_view bytes) {
    if (!buffer_ && bytes.size() <= inlineCapacity) return putInline(bytes);
    assignInstead(bytes);
  }
  // Puts with in the place of each stretch of length bytes that begins at an
  // offset in starts (bit i for offset i), in a text of at most 64 bytes; the
  // stretches do not overlap, and with may view into this text. A result
  // short enough is written where this text lies, not built in another value
  // and moved here: the loads that move a value just built stall, as the
  // processor cannot forward them its many small stores. Inline: a caller
  // that knows where its text lies goes straight to the rewrite for it.
  void replaceStretches(uint64_t starts, size_t length, std::string_view with) {
    if (!buffer_) return replaceStretchesInValue(starts, length, with);
    if (starts != 0 && (starts & (starts - 1)) == 0)
      return replaceStretchOfBuffer(static_cast<size_t>(std::countr_zero(starts)), length, with);
    replaceStretchesOfBuffer(starts, length, with);
  }
  // replaceStretches for the one stretch at offset at: inline, as a cell
  // rewritten where it lies is the rule in the chain. A replacement that
  // views into the value could be overwritten by the move, and takes the
  // long way.
  void replaceStretch(size_t at, size_t length, std::string_view with) {
    const size_t size = inlineSize_ - length + with.size();
    if (buffer_ || size > inlineCapacity || inValue(with)) return replaceStretches(uint64_t{1} << at, length, with);
    putStretch(at, length, with);
  }
  // Whether the bytes lie in the value itself (see inlineStorage).
  bool isInline() const { return !buffer_; }
  // Whether edit() would write in place, without copying.
  bool writable() const;

  friend bool operator==(const TText& a, const TText& b) { return a.view() == b.view(); }
  friend bool operator==(const TText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TText& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const TText& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend std::ostream& operator<<(std::ostream& out, const TText& text) { return out << text.view(); }

 private:
  // The chain appends some forty short pieces a row.
  static void moveShort(char* to, const char* from, size_t size) {
    static_assert(inlineCapacity <= platform::shortMoveLimit);
    platform::moveShort(to, from, size);
  }
  // Both leave the buffer as it is: they are for a text that has none.
  void putInline(std::string_view bytes) {
    inlineSize_ = static_cast<uint8_t>(bytes.size());
    moveShort(inline_, bytes.data(), bytes.size());
  }
  void putInBuffer(std::string_view bytes);
  // Whether bytes begin in the value's own storage.
  bool inValue(std::string_view bytes) const {
    std::less<const char*> before;
    return !before(bytes.data(), inline_) && before(bytes.data(), inline_ + inlineStorage);
  }
  // Puts with in the place of the stretch of length bytes at offset at of a
  // text in the value, with the result still fitting there: the bytes behind
  // the stretch move once, then the replacement, which does not view into
  // the value, is written.
  void putStretch(size_t at, size_t length, std::string_view with) {
    char* const place = inline_ + at;
    if (with.size() != length) moveShort(place + with.size(), place + length, inlineSize_ - at - length);
    moveShort(place, with.data(), with.size());
    inlineSize_ = static_cast<uint8_t>(inlineSize_ - length + with.size());
  }
  // Out of line: most values cleared hold none, and their callers need not
  // carry the release path.
  [[gnu::noinline]] void releaseBuffer();
  // assign for a text that holds a buffer, or bytes that need one.
  [[gnu::noinline]] void assignInstead(std::string_view bytes);
  // size bytes of whole's buffer from offset, sharing it.
  void sharePart(const TText& whole, size_t offset, size_t size);
  // The same for a text that holds a buffer already.
  [[gnu::noinline]] void sharePartInstead(const TText& whole, size_t offset, size_t size);
  void appendToBuffer(std::string_view bytes);
  void replaceInBuffer(std::string_view bytes, uint64_t starts, size_t length, std::string_view with, size_t size);
  // replaceStretch for a text in a buffer: a cell still in its page.
  void replaceStretchOfBuffer(size_t at, size_t length, std::string_view with);
  // replaceStretches for a text in a buffer.
  [[gnu::noinline]] void replaceStretchesOfBuffer(uint64_t starts, size_t length, std::string_view with);
  // replaceStretches for a text in the value.
  void replaceStretchesInValue(uint64_t starts, size_t length, std::string_view with);
  // The same for a replacement that views into the value. Out of line: its
  // copy would cost the rewrite a frame.
  [[gnu::noinline]] void replaceStretchesByOwnBytes(uint64_t starts, size_t length, std::string_view with);

  // The bytes viewed in the buffer; a size of npos runs to its end.
  struct Part {
    size_t offset;
    size_t size;
  };

  Buffer buffer_;  // null: the bytes are in inline_
  union {
    Part part_;  // with a buffer
    // Without one. Only the first inlineSize_ bytes are ever read as the
    // text: the rest is left as it is.
    char inline_[inlineStorage];
  };
  uint8_t inlineSize_ = 0;
};

inline std::string operator+(const TText& a, std::string_view b) { return a.str().append(b); }
inline std::string operator+(std::string_view a, const TText& b) { return std::string(a).append(b.view()); }
