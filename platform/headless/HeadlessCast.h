#pragma once

// The headless control behind a control of the window layer, for whoever
// plays the user on this backend (the batch tool, tests): the user's side is
// the headless classes' own. A control of another backend is a programming
// error and throws std::logic_error.

#include "platform/Platform.h"
#include "platform/headless/HeadlessButton.h"
#include "platform/headless/HeadlessEdit.h"
#include "platform/headless/HeadlessForm.h"
#include "platform/headless/HeadlessListBox.h"

namespace platform {

HeadlessEdit& asHeadless(Edit& edit);
HeadlessButton& asHeadless(Button& button);
HeadlessListBox& asHeadless(ListBox& list);
HeadlessForm& asHeadless(Form& form);

}  // namespace platform
