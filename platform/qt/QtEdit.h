#pragma once

#include <QLineEdit>

#include "platform/qt/QtWidgetControl.h"

namespace platform {

// A QLineEdit that reports every change the window system's edit control
// would: each typed change, and each setText, also of the same text.
class QtEdit final : public QtWidgetControl<Edit> {
 public:
  QtEdit(QWidget& parent, Release release);

  void setText(std::string_view text) override;
  std::string_view text() const override;
  int caretPosition() const override { return behind_ ? pendingCaret_ : line().cursorPosition(); }
  void setWatcher(EditWatcher* watcher) override { watcher_ = watcher; }
  void setVisible(bool visible) override;

 protected:
  void applyEdge(bool sunken) override { line().setFrame(sunken); }

 private:
  QLineEdit& line() const { return *static_cast<QLineEdit*>(widget()); }
  // Hidden by its own flag: it stays unseen until it is shown itself.
  bool hiddenUntilShown() const;
  void catchUp();
  void reportChange();

  EditWatcher* watcher_ = nullptr;

  // A QLineEdit lays out each text it is given, seen or not. A field hidden
  // by its own flag (one that only holds a value between two steps) keeps
  // its text and caret here instead, as the bytes it was given, and hands
  // them over when it is shown or typed into: a value passing through costs
  // no text object at all.
  bool behind_ = false;
  Bytes pending_;
  int pendingCaret_ = 0;

  // The bytes of the text the QLineEdit showed when last read, good while it
  // still shows the very text they were read from: a typed change makes them
  // stale.
  mutable QString bytesReadFrom_;
  mutable Bytes bytes_;
};

}  // namespace platform
