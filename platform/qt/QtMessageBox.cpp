/*
 * Asks the user a question in a modal QMessageBox and answers with a position instead of a Qt
 * button code. The number in the request selects a button set, the buttons are added in the order
 * of that set, and the default, the Escape choice and the answer are all indexes into it.
 * Reordering a set therefore changes what callers receive.
 */
#include "platform/qt/QtMessageBox.h"

#include <QPushButton>
#include <algorithm>
#include <vector>

#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowTitle.h"

namespace platform {
namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The window system breaks lines at CR LF, LF and a lone CR alike.
QString boxText(const Bytes& text) {
  QString shown = toQString(text);
  // Pairs go first: replacing lone CRs before them would turn each CR LF into two line breaks.
  shown.replace("\r\n", "\n");
  shown.replace('\r', '\n');
  return shown;
}

}  // namespace

int showQtMessageBox(QWidget* owner, const MessageBoxRequest& request) {
  QMessageBox box(owner);
  box.setIcon(boxIcon(request.icon));
  box.setWindowTitle(toQString(request.caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(boxText(request.text));
  const std::vector<QMessageBox::StandardButton> set = messageBoxButtons(request.buttons);
  std::vector<QPushButton*> buttons;
  for (QMessageBox::StandardButton standard : set) buttons.push_back(box.addButton(standard));
  // An index outside the set falls back to the first button: with set 4, a default of 2 selects
  // Yes.
  bool defaultInRange = request.defaultButton >= 0 && request.defaultButton < static_cast<int>(buttons.size());
  box.setDefaultButton(buttons[defaultInRange ? request.defaultButton : 0]);
  auto cancel = std::find(set.begin(), set.end(), QMessageBox::Cancel);
  // With set 3 Escape answers 2, Cancel; with set 4, which has no Cancel, it answers 0, Yes.
  box.setEscapeButton(buttons[cancel == set.end() ? 0 : cancel - set.begin()]);
  showTitleAsIs(box);
  box.exec();
  // The pointers stand in the same order as the set, so the position of the clicked one is the
  // answer.
  auto pressed = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  // Ended without a button (the loop quit under it): as a close.
  if (pressed == buttons.end()) return cancel == set.end() ? 0 : static_cast<int>(cancel - set.begin());
  return static_cast<int>(pressed - buttons.begin());
}

std::vector<QMessageBox::StandardButton> messageBoxButtons(int buttons) {
  switch (buttons) {
    case 1:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case 2:
      return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case 3:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case 4:
      return {QMessageBox::Yes, QMessageBox::No};
    case 5:
      return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
      return {QMessageBox::Ok};
  }
}

}  // namespace platform
