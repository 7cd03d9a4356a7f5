/*
 * Each user act here is one call on the headless counterpart of the control or form, reached
 * through asHeadless; platform_ plays no part, since only the tooltip lookup in the header reads
 * it.
 */
#include "tests/support/PlatformUser.h"

#include "platform/headless/HeadlessCast.h"

namespace platform::testing {

void HeadlessUser::type(Edit& edit, const Bytes& text) { asHeadless(edit).type(text); }

void HeadlessUser::click(Button& button) { asHeadless(button).click(); }

void HeadlessUser::selectLine(ListBox& list, int index) { asHeadless(list).select(index); }

void HeadlessUser::close(Form& form) { asHeadless(form).close(); }

Control* HeadlessUser::tab(Form& form, bool backwards) { return asHeadless(form).pressTab(backwards); }

std::vector<Control*> HeadlessUser::controls(Form& form) { return asHeadless(form).controls(); }

}  // namespace platform::testing
