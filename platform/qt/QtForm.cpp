/*
 * A top-level window that owns the controls made on it. The list of children keeps the owning
 * pointer to each control beside a second pointer to the same object, through which
 * notifyDestroyed() and widget() are reached. A child leaves the list through the release callback
 * that adopt() gives it, or with the form itself. Tab order is read from the same list, so
 * enableFocusNavigation() links only the controls that exist when it is called.
 */
#include "platform/qt/QtForm.h"

#include <QDir>
#include <QIcon>
#include <algorithm>

#include "platform/qt/QtButton.h"
#include "platform/qt/QtEdit.h"
#include "platform/qt/QtLabel.h"
#include "platform/qt/QtListBox.h"
#include "platform/qt/QtText.h"

namespace platform {

QtForm::QtForm(Release release)
    : QtWidgetControl(new QtFormWidget, {QPalette::Window, QPalette::WindowText, systemColor(colorButtonFace)}, false,
                      std::move(release)) {}

QtForm::~QtForm() {
  // Taken out first: an element told of its control may still call destroy().
  std::vector<Child> children = std::move(children_);
  // A release() arriving during the notices finds an empty list and returns, so no child is freed
  // while the loop below still uses it.
  children_.clear();
  for (Child& child : children) child.access->notifyDestroyed();
  children.clear();
}

void QtForm::setFocus() {
  formWidget().activateWindow();
  formWidget().raise();
}

void QtForm::setCaption(const Bytes& caption) { formWidget().setWindowTitle(toQString(caption)); }

Bytes QtForm::caption() const { return toBytes(formWidget().windowTitle()); }

void QtForm::setBorderStyle(BorderStyle style) {
  Qt::WindowFlags flags = Qt::Window;
  switch (style) {
    case BorderStyle::None:
      flags |= Qt::FramelessWindowHint;
      break;
    case BorderStyle::Single:
    case BorderStyle::Dialog:
      // Replaces the starting flags instead of adding to them; Qt::Dialog already includes the
      // Qt::Window bit.
      flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case BorderStyle::ToolWindow:
    case BorderStyle::SizeToolWin:
      flags = Qt::Tool;
      break;
    case BorderStyle::Sizeable:
      break;
  }
  // Changing the flags hides the window; it comes back as it was.
  bool shown = formWidget().isVisible();
  formWidget().setWindowFlags(flags);
  if (shown) formWidget().show();
}

void QtForm::setIcon(const Bytes& resourceName) {
  // Each image of the icon group is a file in the resource folder of its name.
  QDir images(":/icons/" + toQString(resourceName));
  QIcon icon;
  for (const QString& image : images.entryList(QDir::Files)) icon.addFile(images.filePath(image));
  // A name without a resource folder lists no files, and the window keeps the icon it has.
  if (!icon.isNull()) formWidget().setWindowIcon(icon);
}

void QtForm::enableFocusNavigation() {
  // Tab follows creation order, the window system's order of child windows.
  QWidget* previous = nullptr;
  for (const Child& child : children_) {
    if (!child.control->takesFocus()) continue;
    // Links neighbours pairwise: of children A, B and C where only B takes no focus, the single
    // call joins A to C.
    if (previous) QWidget::setTabOrder(previous, child.access->widget());
    previous = child.access->widget();
  }
  formWidget().enableFocusNavigation();
}

std::vector<Control*> QtForm::controls() const {
  std::vector<Control*> all;
  all.reserve(children_.size());
  for (const Child& child : children_) all.push_back(child.control.get());
  return all;
}

template <class Kind>
Kind* QtForm::adopt() {
  // The callback holds the form's address, which stays good because the form owns the control and
  // outlives it.
  auto control = std::make_unique<Kind>(formWidget(), [this](const Control& gone) { release(gone); });
  // Read before the move below empties the owning pointer.
  Kind* raw = control.get();
  children_.push_back({std::move(control), raw});
  return raw;
}

Edit* QtForm::createEdit() { return adopt<QtEdit>(); }
Label* QtForm::createLabel() { return adopt<QtLabel>(); }
ListBox* QtForm::createListBox() { return adopt<QtListBox>(); }
Button* QtForm::createButton() { return adopt<QtButton>(); }

void QtForm::notifyAllDestroyed() {
  for (const Child& child : children_) child.access->notifyDestroyed();
  notifyDestroyed();
}

void QtForm::release(const Control& control) {
  auto at = std::find_if(children_.begin(), children_.end(),
                         [&](const Child& child) { return child.control.get() == &control; });
  if (at == children_.end()) return;
  // Keeps the control alive until the function returns, so its destructor runs when the list no
  // longer contains it.
  std::unique_ptr<Control> gone = std::move(at->control);
  children_.erase(at);
}

}  // namespace platform
