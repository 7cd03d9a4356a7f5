#pragma once

#include <QWidget>
#include <functional>

#include "platform/Platform.h"

namespace platform {

// The top-level window of a form: reports the user's close, keeps Tab to
// itself until focus navigation is on, and takes its geometry as the outer
// size, frame and title bar included, also when the window manager frames
// the window only after it is shown.
class QtFormWidget final : public QWidget {
 public:
  QtFormWidget() = default;

  void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
  void enableFocusNavigation() { focusNavigation_ = true; }
  void setOuterGeometry(const Rect& rect);
  Rect outerGeometry() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyOuterGeometry();
  void followFrame();

  std::function<void()> closeHandler_;
  bool focusNavigation_ = false;
  Rect outer_;
  bool outerSet_ = false;
  bool shownOnce_ = false;
  QSize frameApplied_;  // the frame the client size was last worked out for
  QSize sizeApplied_;   // and that size
};

}  // namespace platform
