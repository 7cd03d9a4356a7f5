#include "platform/qt/QtEdit.h"

#include <QEvent>
#include <algorithm>
#include <functional>
#include <limits>

#include "platform/Cp1251.h"
#include "platform/qt/QtText.h"

namespace platform {

namespace {

// A line edit whose control hands it the text it holds before any typing
// reaches it: typing goes into that text.
class CatchingUpLineEdit final : public QLineEdit {
 public:
  explicit CatchingUpLineEdit(QWidget& parent) : QLineEdit(&parent) {}
  void setBeforeTyping(std::function<void()> beforeTyping) { beforeTyping_ = std::move(beforeTyping); }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) beforeTyping_();
    return QLineEdit::event(event);
  }

 private:
  std::function<void()> beforeTyping_;
};

}  // namespace

QtEdit::QtEdit(QWidget& parent, Release release)
    : QtWidgetControl(new CatchingUpLineEdit(parent), {QPalette::Base, QPalette::Text, systemColor(colorWindow)}, true,
                      std::move(release)) {
  static_cast<CatchingUpLineEdit&>(line()).setBeforeTyping([this] { catchUp(); });
  // Page addresses and texts of any length pass whole.
  line().setMaxLength(std::numeric_limits<int>::max());
  QObject::connect(&line(), &QLineEdit::textEdited, [this] { reportChange(); });
}

void QtEdit::setText(std::string_view text) {
  // Each byte shows as one UTF-16 unit.
  int caret = std::min(caretPosition(), static_cast<int>(text.size()));
  if (hiddenUntilShown()) {
    pending_ = text;
    pendingCaret_ = caret;
    behind_ = true;
  } else {
    behind_ = false;
    pending_.clear();
    QString shown = toQString(text);
    if (SingleByteCodePage::windows1251().keepsEveryByte()) {
      bytesReadFrom_ = shown;  // the change report reads them at once
      bytes_ = text;
    }
    line().setText(shown);
    line().setCursorPosition(caret);
  }
  // setText reports nothing through textEdited, and nothing at all when the
  // text stays the same: this is the one report.
  reportChange();
}

// Read back as the QLineEdit would give it: byte for byte, unless the code
// page lacks characters for some bytes.
std::string_view QtEdit::text() const {
  if (behind_) {
    if (SingleByteCodePage::windows1251().keepsEveryByte()) return pending_;
    bytesReadFrom_ = toQString(pending_);
    return bytes_ = toBytes(bytesReadFrom_);
  }
  QString current = line().text();
  if (current != bytesReadFrom_) {
    bytes_ = toBytes(current);
    bytesReadFrom_ = std::move(current);
  }
  return bytes_;
}

void QtEdit::setVisible(bool visible) {
  if (visible) catchUp();
  QtWidgetControl::setVisible(visible);
}

bool QtEdit::hiddenUntilShown() const {
  return line().isHidden() && line().testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void QtEdit::catchUp() {
  if (!behind_) return;
  behind_ = false;
  line().setText(toQString(pending_));
  line().setCursorPosition(pendingCaret_);
  pending_.clear();
}

void QtEdit::reportChange() {
  if (watcher_) watcher_->textChanged(text());
}

}  // namespace platform
