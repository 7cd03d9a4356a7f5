#pragma once

#include "platform/headless/HeadlessControl.h"

namespace platform {

class HeadlessLabel final : public HeadlessControl<Label> {
 public:
  using HeadlessControl::HeadlessControl;

  bool takesFocus() const override { return false; }
  void setText(const Bytes& text) override;
  Bytes text() const override { return text_; }

  // The headless text metric: every byte is half the character height wide
  // (rounded up), a line is one and a quarter character heights high. A font
  // of height 0 counts as 11 pixels (8 points at 96 dpi).
  static Rect textExtent(const Bytes& text, const Font& font);

 private:
  Bytes text_;
};

}  // namespace platform
