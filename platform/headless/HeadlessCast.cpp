/*
 * Turns a reference to a window-layer interface into the headless class behind it, through one
 * checked cast shared by the overloads.
 */
#include "platform/headless/HeadlessCast.h"

#include <stdexcept>

namespace platform {

namespace {

template <class Headless, class Kind>
Headless& headlessOf(Kind& control) {
  // The pointer form answers null on a mismatch, where a reference cast would throw std::bad_cast.
  auto* headless = dynamic_cast<Headless*>(&control);
  if (!headless) throw std::logic_error("a control of another window layer where a headless one was expected");
  return *headless;
}

}  // namespace

HeadlessEdit& asHeadless(Edit& edit) { return headlessOf<HeadlessEdit>(edit); }
HeadlessButton& asHeadless(Button& button) { return headlessOf<HeadlessButton>(button); }
HeadlessListBox& asHeadless(ListBox& list) { return headlessOf<HeadlessListBox>(list); }
HeadlessForm& asHeadless(Form& form) { return headlessOf<HeadlessForm>(form); }

}  // namespace platform
