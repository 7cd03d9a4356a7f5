#include "platform/headless/HeadlessEdit.h"

#include <algorithm>
#include <cstring>

namespace platform {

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
  // The text given may be this one's own, which then fits as it is.
  if (text.size() > bytes_.size()) bytes_.resize(text.size());
  // No copy from an empty view, whose bytes may be null.
  if (!text.empty()) std::memmove(bytes_.data(), text.data(), text.size());
  size_ = text.size();
}

void HeadlessEdit::setChangedHandler(Handler handler) {
  if (reporting_ > 0 && changedHandler_) retired_.push_back(std::move(changedHandler_));
  changedHandler_ = handler ? std::make_unique<Handler>(std::move(handler)) : nullptr;
}

void HeadlessEdit::reportChange() {
  Handler* handler = changedHandler_.get();
  if (!handler) return;
  ++reporting_;
  (*handler)(text());
  if (--reporting_ == 0) retired_.clear();
}

}  // namespace platform
