#include "platform/qt/QtFormWidget.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <algorithm>

namespace platform {

void QtFormWidget::setOuterGeometry(const Rect& rect) {
  outer_ = rect;
  outerSet_ = true;
  applyOuterGeometry();
}

Rect QtFormWidget::outerGeometry() const {
  QRect frame = frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void QtFormWidget::applyOuterGeometry() {
  // The frame is known once the window system has framed the window; before
  // that it counts as none.
  frameApplied_ = frameGeometry().size() - size();
  sizeApplied_ = {std::max(0, outer_.width - frameApplied_.width()),
                  std::max(0, outer_.height - frameApplied_.height())};
  move(outer_.left, outer_.top);
  resize(sizeApplied_);
}

// A window manager that frames a window after it is mapped tells the frame
// with a move or a resize: the client size is worked out again for it, unless
// the window has been sized otherwise since (by the user, or maximised).
void QtFormWidget::followFrame() {
  if (!shownOnce_ || size() != sizeApplied_ || windowState() != Qt::WindowNoState) return;
  if (frameGeometry().size() - size() != frameApplied_) applyOuterGeometry();
}

void QtFormWidget::closeEvent(QCloseEvent* event) {
  // A copy: the handler may replace itself.
  auto handler = closeHandler_;
  if (handler) handler();
  event->accept();
}

bool QtFormWidget::focusNextPrevChild(bool next) {
  // Before navigation is on, Tab moves nothing (and is not passed on).
  if (!focusNavigation_) return true;
  return QWidget::focusNextPrevChild(next);
}

void QtFormWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  followFrame();
}

void QtFormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followFrame();
}

void QtFormWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_ || !outerSet_) return;
  shownOnce_ = true;
  applyOuterGeometry();
}

}  // namespace platform
