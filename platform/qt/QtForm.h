#pragma once

#include <memory>
#include <vector>

#include "platform/qt/QtFormWidget.h"
#include "platform/qt/QtWidgetControl.h"

namespace platform {

// A form: a top-level QtFormWidget and the controls created on it, which it
// owns and frees before its window.
class QtForm final : public QtWidgetControl<Form> {
 public:
  explicit QtForm(Release release);
  // The elements of the controls are told that they are gone.
  ~QtForm() override;

  void setGeometry(const Rect& rect) override { formWidget().setOuterGeometry(rect); }
  Rect geometry() const override { return formWidget().outerGeometry(); }
  bool hasFocus() const override { return formWidget().isActiveWindow(); }
  void setFocus() override;

  void setCaption(const Bytes& caption) override;
  Bytes caption() const override;
  void setBorderStyle(BorderStyle style) override;
  void setIcon(const Bytes& resourceName) override;
  void setCloseHandler(std::function<void()> handler) override { formWidget().setCloseHandler(std::move(handler)); }
  void enableFocusNavigation() override;

  Edit* createEdit() override;
  Label* createLabel() override;
  ListBox* createListBox() override;
  Button* createButton() override;

  // The controls created on this form, in creation order.
  std::vector<Control*> controls() const;
  // The end of the loop: the form's element and those of its controls are
  // told, before anything is freed.
  void notifyAllDestroyed();

 protected:
  void applyEdge(bool) override {}

 private:
  struct Child {
    std::unique_ptr<Control> control;
    QtControlAccess* access;
  };

  QtFormWidget& formWidget() const { return *static_cast<QtFormWidget*>(widget()); }
  template <class Kind>
  Kind* adopt();
  void release(const Control& control);

  std::vector<Child> children_;
};

}  // namespace platform
