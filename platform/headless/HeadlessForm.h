#pragma once

#include <memory>
#include <vector>

#include "platform/headless/HeadlessControl.h"

namespace platform {

// A top-level window holding its controls in creation order. It keeps the
// focus of its controls: only a control that takes the focus, is visible and
// is enabled can have it; one that is hidden, disabled or destroyed loses it.
class HeadlessForm final : public HeadlessControl<Form>, private ControlHost {
 public:
  // host: the platform; told of each control that goes (its tooltip goes with it).
  HeadlessForm(ControlHost& host, std::function<void(const Control&)> controlGone);
  ~HeadlessForm() override;

  bool takesFocus() const override { return false; }

  void setCaption(const Bytes& caption) override { caption_ = caption; }
  Bytes caption() const override { return caption_; }
  void setBorderStyle(BorderStyle style) override { borderStyle_ = style; }
  BorderStyle borderStyle() const { return borderStyle_; }
  void setIcon(const Bytes& resourceName) override { icon_ = resourceName; }
  const Bytes& icon() const { return icon_; }
  void setCloseHandler(std::function<void()> handler) override { closeHandler_ = std::move(handler); }
  void enableFocusNavigation() override { focusNavigation_ = true; }

  Edit* createEdit() override;
  Label* createLabel() override;
  ListBox* createListBox() override;
  Button* createButton() override;

  // ---- The user's side
  // Closes the window as its close button does: the close handler runs,
  // then the window is hidden.
  void close();
  // Tab (or Shift+Tab) once navigation is on: answers the control that has
  // the focus then.
  Control* pressTab(bool backwards);
  // The controls created on this form, in creation order.
  std::vector<Control*> controls() const;

  // The layer destroys the form: the form's element is told first, then the
  // element of every control, in creation order.
  void notifyAllDestroyed();
  // The form's element freed the form: only the controls' elements are told.
  void notifyControlsDestroyed();

 private:
  struct Child {
    std::unique_ptr<Control> control;
    ControlState* state;
  };
  template <class Kind>
  Kind* adopt(std::unique_ptr<Kind> control);
  bool reachable(const Control& control) const;
  ControlHost& asHost() { return *this; }

  void focusRequested(Control& control) override;
  void reachabilityChanged(Control& control) override;
  void destroyRequested(Control& control) override;
  const Control* focusedControl() const override { return focused_; }

  std::function<void(const Control&)> controlGone_;
  std::vector<Child> children_;
  Control* focused_ = nullptr;
  Bytes caption_;
  Bytes icon_;
  BorderStyle borderStyle_ = BorderStyle::Sizeable;
  std::function<void()> closeHandler_;
  bool focusNavigation_ = false;
};

}  // namespace platform
