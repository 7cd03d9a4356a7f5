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
  QSize frameExtra = frameGeometry().size() - size();
  move(outer_.left, outer_.top);
  resize(std::max(0, outer_.width - frameExtra.width()), std::max(0, outer_.height - frameExtra.height()));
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

void QtFormWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_ || !outerSet_) return;
  shownOnce_ = true;
  applyOuterGeometry();
}

}  // namespace platform
