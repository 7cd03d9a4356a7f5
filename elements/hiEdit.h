#pragma once

#include <string>

#include "elements/hiWin.h"

// A single-line edit field.
class THIEdit : public THIWin, private platform::EditWatcher {
 public:
  THIEdit(platform::Platform& platform, const THIWin& parent);

  std::string InitialText;  // put into the field at set-up without a change report
  struct {
    TLink Text;
  } dataIn;
  struct {
    // Fires (direct) with the current text on every change report, typed or
    // set, also when the text stayed the same.
    TLink Changed;
    // Would fire on the Enter key; the window layer reports no keys.
    TLink Enter;
  } out;

  // Replaces the text with the one read by the string rule (no default),
  // keeping the caret; Changed fires exactly once before this returns.
  void SetText(TData& data, uint16_t index);
  // The current text as a String. Safe from any thread: the text is taken
  // on the user-interface thread.
  void Text(TData& data, uint16_t index);
  // Lends the text Text would give, on the user-interface thread and with a
  // control; null elsewhere, where Text takes its way round.
  static const TText* lendText(const void* self, uint16_t index);

  platform::Edit* edit() const { return static_cast<platform::Edit*>(control()); }

 protected:
  platform::Control* createControl() override;
  void applyKindProperties() override;

 private:
  // Takes the control's text on each of its change reports.
  void textChanged(std::string_view text) override;
  // SetText by the string rule, apart, so that the texts the chain hands
  // over as they lie need no frame for the rule's text.
  [[gnu::noinline]] void setReadText(TData& data);
  // Apart from the change report, which most fields fire into nothing: it
  // then needs no frame for the record.
  [[gnu::noinline]] void fireChanged();

  // The field's text as its last change report left it. The chain reads the
  // holders several times for every row; asking the control each time would
  // copy (and on a real window convert) the text every time.
  TText text_;
  // The mark of the thread the field was made on, whose loop serves its
  // window: there a read takes the text at once instead of handing itself
  // over.
  const char* const windowThread_;
};

// The chain reads the holders' texts several times for every row: lent, they
// need no record and no copy.
template <>
inline constexpr TLendRoutine textLender<&THIEdit::Text> = &THIEdit::lendText;
