#include "platform/headless/HeadlessEdit.h"

#include <algorithm>

namespace platform {

void HeadlessEdit::setText(std::string_view text) {
  text_ = text;
  caret_ = std::min(caret_, static_cast<int>(text_.size()));
  reportChange();
}

void HeadlessEdit::type(const Bytes& text) {
  if (!enabled_) return;
  if (text.empty()) {
    text_.clear();
    caret_ = 0;
    reportChange();
    return;
  }
  for (size_t typed = 1; typed <= text.size(); ++typed) {
    text_.assign(text, 0, typed);
    caret_ = static_cast<int>(typed);
    reportChange();
  }
}

void HeadlessEdit::setChangedHandler(Handler handler) {
  if (reporting_ > 0 && changedHandler_) retired_.push_back(std::move(changedHandler_));
  changedHandler_ = handler ? std::make_unique<Handler>(std::move(handler)) : nullptr;
}

void HeadlessEdit::reportChange() {
  Handler* handler = changedHandler_.get();
  if (!handler) return;
  ++reporting_;
  (*handler)(text_);
  if (--reporting_ == 0) retired_.clear();
}

}  // namespace platform
