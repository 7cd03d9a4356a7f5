/*
 * Stores a record before handing each box or dialog to the headless platform, and fills in the
 * answer when that call returns. If box 0 opens box 1, box 1 is answered first but stays second;
 * until answered, a record holds 0 or nullopt.
 */
#include "tests/support/RecordingPlatform.h"

namespace platform::testing {

int RecordingPlatform::showMessageBox(Form* owner, const MessageBoxRequest& request) {
  // By index: the boxes opened meanwhile may move the records.
  size_t index = messageBoxes_.size();
  messageBoxes_.push_back({request, owner, mainFormVisible(), applicationShown(), 0});
  int answer = HeadlessPlatform::showMessageBox(owner, request);
  messageBoxes_[index].answer = answer;
  return answer;
}

std::optional<Bytes> RecordingPlatform::showOpenFileDialog(Form* owner, const FileDialogRequest& request) {
  size_t index = fileDialogs_.size();
  fileDialogs_.push_back({request, owner, mainFormVisible(), applicationShown(), std::nullopt});
  std::optional<Bytes> answer = HeadlessPlatform::showOpenFileDialog(owner, request);
  fileDialogs_[index].answer = answer;
  return answer;
}

}  // namespace platform::testing
