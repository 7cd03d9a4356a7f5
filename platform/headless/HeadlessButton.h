#pragma once

#include "platform/headless/HeadlessControl.h"

namespace platform {

class HeadlessButton final : public HeadlessControl<Button> {
 public:
  using HeadlessControl::HeadlessControl;

  void setCaption(const Bytes& caption) override { caption_ = caption; }
  Bytes caption() const override { return caption_; }
  void setClickedHandler(std::function<void()> handler) override { clickedHandler_ = std::move(handler); }

  // ---- The user's side
  // A disabled button takes no click.
  void click();

 private:
  Bytes caption_;
  std::function<void()> clickedHandler_;
};

}  // namespace platform
