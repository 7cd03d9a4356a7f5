#include "platform/qt/QtTimer.h"

namespace platform {

QtTimer::QtTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A copy: the handler may replace itself.
    auto handler = tickHandler_;
    if (handler) handler();
  });
}

}  // namespace platform
