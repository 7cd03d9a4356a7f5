/*
 * Slides kept stretches toward the front of the text, switching for good to a second buffer once
 * the result would overrun unread bytes.
 */
#include "text/TextRebuild.h"

#include <cstring>

void TTextRebuild::leaveBuffer() {
  separate_.reserve(text_.size());
  separate_.assign(text_, 0, written_);
  inPlace_ = false;
}

void TTextRebuild::cut(size_t begin, size_t end, std::string_view insert) {
  const size_t piece = begin - kept_;
  // The result may reach end but not pass it: a first cut of [0, 1) inserting three bytes gives 3
  // > 1.
  if (inPlace_ && written_ + piece + insert.size() > end) leaveBuffer();
  if (inPlace_) {
    char* out = text_.data();
    // Runs before the insert is copied, which could overwrite kept bytes not yet moved.
    if (written_ != kept_) std::memmove(out + written_, out + kept_, piece);
    if (!insert.empty()) std::memcpy(out + written_ + piece, insert.data(), insert.size());
    written_ += piece + insert.size();
  } else {
    separate_.append(text_, kept_, piece);
    separate_.append(insert);
  }
  kept_ = end;
}

void TTextRebuild::finish() {
  const size_t rest = text_.size() - kept_;
  if (inPlace_) {
    if (written_ == kept_) return;  // the rest is where it belongs
    std::memmove(text_.data() + written_, text_.data() + kept_, rest);
    // Only shrinks, as written_ stays at or below kept_ in place.
    text_.resize(written_ + rest);
  } else {
    separate_.append(text_, kept_, rest);
    text_ = std::move(separate_);
  }
}
