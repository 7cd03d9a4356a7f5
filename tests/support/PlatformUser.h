#pragma once

// What a user does to the controls of a backend, and what a user sees of
// them that the window layer does not tell the program, so that one test
// drives any backend: the headless one through its own user-side API, the
// Qt one through real input on its widgets (tests/support/QtDriver).

#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace platform::testing {

class PlatformUser {
 public:
  virtual ~PlatformUser() = default;

  // Selects the field's whole text and types text over it, character by
  // character: one change report per character; typing nothing clears the
  // field. A disabled field takes no typing.
  virtual void type(Edit& edit, const Bytes& text) = 0;
  // A click of the left mouse button; a disabled button takes none.
  virtual void click(Button& button) = 0;
  // A click on one line of the list.
  virtual void selectLine(ListBox& list, int index) = 0;
  // The window's close button: the close handler runs, the window hides.
  virtual void close(Form& form) = 0;
  // Tab (or Shift+Tab) in the window: answers the control that has the
  // focus then.
  virtual Control* tab(Form& form, bool backwards) = 0;
  // The controls created on the form, in creation order.
  virtual std::vector<Control*> controls(Form& form) = 0;
  // The tip shown over the control, if it has one.
  virtual std::optional<Bytes> tooltipOf(const Control& control) = 0;
};

// The user of a headless backend.
class HeadlessUser final : public PlatformUser {
 public:
  explicit HeadlessUser(const HeadlessPlatform& platform) : platform_(platform) {}

  void type(Edit& edit, const Bytes& text) override;
  void click(Button& button) override;
  void selectLine(ListBox& list, int index) override;
  void close(Form& form) override;
  Control* tab(Form& form, bool backwards) override;
  std::vector<Control*> controls(Form& form) override;
  std::optional<Bytes> tooltipOf(const Control& control) override { return platform_.tooltipOf(control); }

 private:
  const HeadlessPlatform& platform_;
};

}  // namespace platform::testing
