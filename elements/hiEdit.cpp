#include "elements/hiEdit.h"

THIEdit::THIEdit(platform::Platform& platform, const THIWin& parent) : THIWin(platform, &parent) {}

platform::Control* THIEdit::createControl() {
  platform::Form* form = parentForm();
  return form ? form->createEdit() : nullptr;
}

void THIEdit::applyKindProperties() {
  // The handler comes after the initial text, so that text reports nothing.
  edit()->setText(InitialText);
  text_ = TText(std::string_view(edit()->text()));
  edit()->setChangedHandler([this] {
    text_.assign(edit()->text());
    if (out.Changed.linked()) fireString(out.Changed, text_);
  });
}

void THIEdit::SetText(TData& data, uint16_t) {
  TText text = readString(data, dataIn.Text);
  if (edit()) edit()->setText(text);
}

void THIEdit::Text(TData& data, uint16_t) {
  if (std::this_thread::get_id() == windowThread_) return setString(data, edit() ? text_ : TText());
  TText text;
  platform().synchronise([this, &text] {
    if (edit()) text = text_;
  });
  setString(data, std::move(text));
}
