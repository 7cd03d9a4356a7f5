/*
 * Shows a modal box and reports its answer; Show does not return until the box is closed and the
 * chain behind Answered has run.
 */
#include "elements/hiMessage.h"

#include "elements/hiWin.h"

namespace {

// Numbers outside the enumeration give a box without an icon: with 0 to 4 known, 5 becomes None.
platform::MessageIcon iconOf(int icon) {
  bool known = icon >= static_cast<int>(platform::MessageIcon::None) &&
               icon <= static_cast<int>(platform::MessageIcon::Information);
  return known ? static_cast<platform::MessageIcon>(icon) : platform::MessageIcon::None;
}

}  // namespace

THIMessage::THIMessage(platform::Platform& platform, const THIWin& owner) : platform_(platform), owner_(owner) {}

void THIMessage::Show(TData& data, uint16_t) {
  platform::MessageBoxRequest request;
  request.text = readString(data, TLink{}, Text);
  request.caption = Caption;
  request.buttons = Buttons;
  request.icon = iconOf(Icon);
  request.defaultButton = DefaultButton;
  request.owned = true;
  int answer = platform_.showMessageBox(owner_.form(), request);
  fireInteger(out.Answered, answer);
}
