#pragma once

#include <QTimer>

#include "platform/Platform.h"

namespace platform {

// A QTimer of the user-interface thread. Qt keeps a late timer's due ticks
// together as one, as window-message timers do.
class QtTimer final : public Timer {
 public:
  QtTimer();

  void start(int periodMs) override { timer_.start(effectiveTimerPeriod(periodMs)); }
  void stop() override { timer_.stop(); }
  bool active() const override { return timer_.isActive(); }
  void setTickHandler(std::function<void()> handler) override { tickHandler_ = std::move(handler); }

 private:
  QTimer timer_;
  std::function<void()> tickHandler_;
};

}  // namespace platform
