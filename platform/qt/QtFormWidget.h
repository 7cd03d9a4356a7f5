#pragma once

#include <QWidget>
#include <functional>

#include "platform/Platform.h"

namespace platform {

// The top-level window of a form: reports the user's close, keeps Tab to
// itself until focus navigation is on, and takes its geometry as the outer
// size, frame and title bar included.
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

 private:
  void applyOuterGeometry();

  std::function<void()> closeHandler_;
  bool focusNavigation_ = false;
  Rect outer_;
  bool outerSet_ = false;
  bool shownOnce_ = false;
};

}  // namespace platform
