/*
 * Backs a window element with a push button made by its parent form.
 */
#include "elements/hiButton.h"

THIButton::THIButton(platform::Platform& platform, const THIWin& parent) : THIWin(platform, &parent) {}

platform::Control* THIButton::createControl() {
  platform::Form* form = parentForm();
  return form ? form->createButton() : nullptr;
}

void THIButton::applyKindProperties() {
  button()->setCaption(Caption);
  // Captures this, so each click sends Data as it then stands.
  button()->setClickedHandler([this] { fireCopy(out.Clicked, Data); });
}
