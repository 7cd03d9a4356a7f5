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

void HeadlessEdit::reportChange() {
  // A copy: the handler may replace itself.
  auto handler = changedHandler_;
  if (handler) handler();
}

}  // namespace platform
