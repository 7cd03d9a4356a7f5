#pragma once

#include "platform/headless/HeadlessControl.h"

namespace platform {

class HeadlessEdit final : public HeadlessControl<Edit> {
 public:
  using HeadlessControl::HeadlessControl;

  void setText(std::string_view text) override;
  const Bytes& text() const override { return text_; }
  int caretPosition() const override { return caret_; }
  void setChangedHandler(std::function<void()> handler) override { changedHandler_ = std::move(handler); }

  // ---- The user's side
  // Typing replaces the whole text: the user selects it all and types text
  // character by character, so the reports see "a", "ab", "abc". Typing
  // nothing deletes the selection: one report, empty text. A disabled field
  // takes no typing.
  void type(const Bytes& text);

 private:
  void reportChange();

  Bytes text_;
  int caret_ = 0;
  std::function<void()> changedHandler_;
};

}  // namespace platform
