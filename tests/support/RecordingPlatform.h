#pragma once

// The headless window layer that keeps a record of every message box and
// open-file dialog: what was asked, what was on screen when it opened, and
// what the script answered. For the tests that check what the program showed.

#include <optional>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

namespace platform::testing {

struct MessageBoxRecord {
  MessageBoxRequest request;
  const Form* owner = nullptr;
  bool mainFormVisible = false;   // the first form made, when the box opened
  bool applicationShown = false;  // showApplication had been called by then
  int answer = 0;
};

struct FileDialogRecord {
  FileDialogRequest request;
  const Form* owner = nullptr;
  bool mainFormVisible = false;
  bool applicationShown = false;
  std::optional<Bytes> answer;
};

class RecordingPlatform final : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  // Recorded as they open, before the script answers: a box opened from
  // inside another one comes after it.
  int showMessageBox(Form* owner, const MessageBoxRequest& request) override;
  std::optional<Bytes> showOpenFileDialog(Form* owner, const FileDialogRequest& request) override;

  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  const std::vector<FileDialogRecord>& fileDialogs() const { return fileDialogs_; }

 private:
  std::vector<MessageBoxRecord> messageBoxes_;
  std::vector<FileDialogRecord> fileDialogs_;
};

}  // namespace platform::testing
