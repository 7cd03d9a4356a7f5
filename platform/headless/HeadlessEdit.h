#pragma once

#include <vector>

#include "platform/headless/HeadlessControl.h"

namespace platform {

class HeadlessEdit final : public HeadlessControl<Edit> {
 public:
  explicit HeadlessEdit(ControlHost& host);

  void setText(std::string_view text) override;
  std::string_view text() const override { return {bytes_.data(), size_}; }
  int caretPosition() const override { return caret_; }
  void setWatcher(EditWatcher* watcher) override { watcher_ = watcher; }

  // ---- The user's side
  // Typing replaces the whole text: the user selects it all and types text
  // character by character, so the reports see "a", "ab", "abc". Typing
  // nothing deletes the selection: one report, empty text. A disabled field
  // takes no typing.
  void type(const Bytes& text);

 private:
  void hold(std::string_view text);
  // Apart, so that setting a short text keeps nothing across a call to a
  // copy routine: the values of a row are such texts.
  [[gnu::noinline]] void holdLong(std::string_view text);
  void reportChange() {
    if (watcher_) watcher_->textChanged(text());
  }

  // The text is the first size_ bytes of bytes_, which only grows from room
  // for a short text: the chain sets a text on a holder several times a row,
  // and copying it over the last one in place needs none of a string's
  // checks for growth.
  static constexpr size_t shortText = 32;
  std::vector<char> bytes_;
  size_t size_ = 0;
  int caret_ = 0;
  EditWatcher* watcher_ = nullptr;
};

}  // namespace platform
