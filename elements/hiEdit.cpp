#include "elements/hiEdit.h"

THIEdit::THIEdit(platform::Platform& platform, const THIWin& parent) : THIWin(platform, &parent) {}

platform::Control* THIEdit::createControl() {
  platform::Form* form = parentForm();
  return form ? form->createEdit() : nullptr;
}

void THIEdit::applyKindProperties() {
  // The handler comes after the initial text, so that text reports nothing.
  edit()->setText(InitialText);
  // An unlinked Changed would fire into nothing: the text is not even fetched.
  edit()->setChangedHandler([this] {
    if (out.Changed.linked()) fireString(out.Changed, edit()->text());
  });
}

void THIEdit::SetText(TData& data, uint16_t) {
  TText text = readString(data, dataIn.Text);
  if (edit()) edit()->setText(text.str());
}

void THIEdit::Text(TData& data, uint16_t) {
  platform::Bytes text;
  platform().synchronise([this, &text] {
    if (edit()) text = edit()->text();
  });
  setString(data, std::move(text));
}
