#pragma once

#include <QMessageBox>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// A modal QMessageBox with the window system's button sets (0 OK, 1 OK and
// Cancel, 2 Abort, Retry and Ignore, 3 Yes, No and Cancel, 4 Yes and No,
// 5 Retry and Cancel; any other value OK). Answers the index of the button
// pressed; closing the box answers its Cancel button, or the first button
// when it has none.
int showQtMessageBox(QWidget* owner, const MessageBoxRequest& request);

// The buttons of a set, in answer order.
std::vector<QMessageBox::StandardButton> messageBoxButtons(int buttons);

}  // namespace platform
