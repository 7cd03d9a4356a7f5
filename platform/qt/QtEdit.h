#pragma once

#include <QLineEdit>

#include "platform/qt/QtWidgetControl.h"

namespace platform {

// A QLineEdit that reports every change the window system's edit control
// would: each typed change, and each setText, also of the same text.
class QtEdit final : public QtWidgetControl<Edit> {
 public:
  QtEdit(QWidget& parent, Release release);

  void setText(const Bytes& text) override;
  Bytes text() const override;
  int caretPosition() const override { return line().cursorPosition(); }
  void setChangedHandler(std::function<void()> handler) override { changedHandler_ = std::move(handler); }
  void simulateTyping(const Bytes& text) override;

 protected:
  void applyEdge(bool sunken) override { line().setFrame(sunken); }

 private:
  QLineEdit& line() const { return *static_cast<QLineEdit*>(widget()); }
  void reportChange();
  void typeCharacter(QChar character);

  std::function<void()> changedHandler_;
  int reports_ = 0;
};

}  // namespace platform
