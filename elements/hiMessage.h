#pragma once

#include <string>

#include "elements/Share.h"
#include "platform/Platform.h"

class THIWin;

// A modal message box owned by the main window.
class THIMessage {
 public:
  THIMessage(platform::Platform& platform, const THIWin& owner);

  std::string Text;
  std::string Caption;
  int Buttons = 0;  // 0: OK only
  int Icon = 0;     // 0 none, 1 stop, 2 question, 3 exclamation, 4 information
  int DefaultButton = 0;
  struct {
    // Fires (direct) with the index of the button that closed the box.
    TLink Answered;
  } out;

  // Shows Text, or when it is empty the incoming value as text, and waits
  // for the answer.
  void Show(TData& data, uint16_t index);

 private:
  platform::Platform& platform_;
  const THIWin& owner_;
};
