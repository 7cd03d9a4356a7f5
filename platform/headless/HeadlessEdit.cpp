#include "platform/headless/HeadlessEdit.h"

#include <algorithm>
#include <cstring>

#include "platform/ShortMove.h"

namespace platform {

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
  static_assert(shortText <= shortMoveLimit);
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
