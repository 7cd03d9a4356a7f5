/*
 * Puts the caption, and later each text read, into a platform label made on the parent's form.
 */
#include "elements/hiLabel.h"

THILabel::THILabel(platform::Platform& platform, const THIWin& parent) : THIWin(platform, &parent) {}

platform::Control* THILabel::createControl() {
  platform::Form* form = parentForm();
  return form ? form->createLabel() : nullptr;
}

void THILabel::applyKindProperties() { label()->setText(Caption); }

void THILabel::SetText(TData& data, uint16_t) {
  // Read before the control check, so a linked Text is pulled even when there is no label.
  TText text = readString(data, dataIn.Text);
  if (label()) label()->setText(text.str());
}
