/*
 * Owns the controls of a form in creation order and decides which of them has the focus. Controls
 * call back through the ControlHost side: hiding or disabling one may take the focus from it, and
 * a destroy request removes it from the list. Whoever made the form hears through controlGone_ of
 * a control that goes, while that control is still alive.
 */
#include "platform/headless/HeadlessForm.h"

#include <algorithm>

#include "platform/headless/HeadlessButton.h"
#include "platform/headless/HeadlessEdit.h"
#include "platform/headless/HeadlessLabel.h"
#include "platform/headless/HeadlessListBox.h"

namespace platform {

HeadlessForm::HeadlessForm(ControlHost& host, std::function<void(const Control&)> controlGone)
    : HeadlessControl(host), controlGone_(std::move(controlGone)) {
  color_ = systemColor(colorButtonFace);
}

HeadlessForm::~HeadlessForm() {
  for (const Child& child : children_) controlGone_(*child.control);
}

void HeadlessForm::close() {
  // A copy: the handler may replace itself.
  auto handler = closeHandler_;
  if (handler) handler();
  setVisible(false);
}

bool HeadlessForm::reachable(const Control& control) const {
  return control.takesFocus() && control.visible() && control.enabled();
}

Control* HeadlessForm::pressTab(bool backwards) {
  if (!focusNavigation_) return focused_;
  std::vector<Control*> order;
  for (const Child& child : children_)
    if (reachable(*child.control)) order.push_back(child.control.get());
  if (order.empty()) return focused_;
  auto at = std::find(order.begin(), order.end(), focused_);
  size_t next;
  // With the focus nowhere in the order, Tab starts at the first control and Shift+Tab at the
  // last. Otherwise a step back adds size - 1, which keeps the unsigned sum from going below zero:
  // with three controls, from 0, (0 + 2) % 3 gives 2.
  if (at == order.end())
    next = backwards ? order.size() - 1 : 0;
  else
    next = (static_cast<size_t>(at - order.begin()) + (backwards ? order.size() - 1 : 1)) % order.size();
  focused_ = order[next];
  return focused_;
}

std::vector<Control*> HeadlessForm::controls() const {
  std::vector<Control*> all;
  for (const Child& child : children_) all.push_back(child.control.get());
  return all;
}

template <class Kind>
Kind* HeadlessForm::adopt(std::unique_ptr<Kind> control) {
  Kind* raw = control.get();
  // Two views of one object: the owner as Control, and the ControlState that notifyDestroyed
  // needs.
  children_.push_back({std::move(control), raw});
  return raw;
}

Edit* HeadlessForm::createEdit() { return adopt(std::make_unique<HeadlessEdit>(asHost())); }
Label* HeadlessForm::createLabel() { return adopt(std::make_unique<HeadlessLabel>(asHost())); }
ListBox* HeadlessForm::createListBox() { return adopt(std::make_unique<HeadlessListBox>(asHost())); }
Button* HeadlessForm::createButton() { return adopt(std::make_unique<HeadlessButton>(asHost())); }

void HeadlessForm::notifyAllDestroyed() {
  notifyDestroyed();
  notifyControlsDestroyed();
}

void HeadlessForm::notifyControlsDestroyed() {
  for (const Child& child : children_) child.state->notifyDestroyed();
}

void HeadlessForm::focusRequested(Control& control) {
  if (reachable(control)) focused_ = &control;
}

void HeadlessForm::reachabilityChanged(Control& control) {
  if (focused_ == &control && !reachable(control)) focused_ = nullptr;
}

void HeadlessForm::destroyRequested(Control& control) {
  auto at = std::find_if(children_.begin(), children_.end(),
                         [&](const Child& child) { return child.control.get() == &control; });
  if (at == children_.end()) return;
  if (focused_ == &control) focused_ = nullptr;
  // The control whose destroy() led here is freed on return, after controlGone_ has seen it; its
  // destroyed handler does not run.
  std::unique_ptr<Control> gone = std::move(at->control);
  children_.erase(at);
  controlGone_(*gone);
}

}  // namespace platform
