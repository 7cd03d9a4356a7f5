#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/qt/QtWidgetControl.h"

namespace platform {

// A QPushButton that is never the default button. A QPushButton cannot wrap
// its text, so the caption is a word-wrapping label laid over the button.
class QtButton final : public QtWidgetControl<Button> {
 public:
  QtButton(QWidget& parent, Release release);

  void setCaption(const Bytes& caption) override;
  Bytes caption() const override { return caption_; }
  void setClickedHandler(std::function<void()> handler) override { clickedHandler_ = std::move(handler); }

 protected:
  // A push button has no client edge either way.
  void applyEdge(bool) override {}

 private:
  QPushButton& button() const { return *static_cast<QPushButton*>(widget()); }
  void reportClick();

  QLabel* captionLabel_;
  Bytes caption_;
  std::function<void()> clickedHandler_;
};

}  // namespace platform
