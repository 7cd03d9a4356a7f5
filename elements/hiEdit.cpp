#include "elements/hiEdit.h"

namespace {

// A byte of each thread's own: its address tells the threads apart without
// the call that asking the thread library for an id takes, on every pull.
thread_local constinit char threadMark = 0;

}  // namespace

THIEdit::THIEdit(platform::Platform& platform, const THIWin& parent)
    : THIWin(platform, &parent), windowThread_(&threadMark) {}

platform::Control* THIEdit::createControl() {
  platform::Form* form = parentForm();
  return form ? form->createEdit() : nullptr;
}

void THIEdit::applyKindProperties() {
  // The watcher comes after the initial text, so that text reports nothing.
  edit()->setText(InitialText);
  text_ = TText(std::string_view(edit()->text()));
  edit()->setWatcher(this);
}

void THIEdit::textChanged(std::string_view text) {
  text_.assign(text);
  if (out.Changed.linked()) fireChanged();
}

// The whole text made in the record, with no copy of it in between.
void THIEdit::fireChanged() { firePart(out.Changed, text_, 0, TText::npos); }

void THIEdit::SetText(TData& data, uint16_t) {
  if (!dataIn.Text.linked()) {
    // A String taken by an unlinked Text is handed to the control where it
    // lies, and consumed once the control has its copy: nothing the change
    // report runs sees this record.
    if (data.kind() == data_str) {
      if (edit()) edit()->setText(data.StrValue);
      return consume(data);
    }
    // The rule reads a NULL as the empty text and leaves it.
    if (data.isNull()) {
      if (edit()) edit()->setText({});
      return;
    }
  }
  setReadText(data);
}

void THIEdit::setReadText(TData& data) {
  TText text = readString(data, dataIn.Text);
  if (edit()) edit()->setText(text);
}

void THIEdit::Text(TData& data, uint16_t) {
  if (&threadMark == windowThread_) return edit() ? setString(data, text_) : setString(data, TText());
  TText text;
  platform().synchronise([this, &text] {
    if (edit()) text = text_;
  });
  setString(data, std::move(text));
}

const TText* THIEdit::lendText(const void* self, uint16_t) {
  const THIEdit& field = *static_cast<const THIEdit*>(self);
  if (&threadMark != field.windowThread_ || !field.edit()) return nullptr;
  return &field.text_;
}
