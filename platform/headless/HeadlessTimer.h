#pragma once

// Window-message timers of the headless layer and the schedule the message
// loop takes their ticks from.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessClock.h"

namespace platform {

class TimerSchedule;

class HeadlessTimer final : public Timer {
 public:
  explicit HeadlessTimer(TimerSchedule& schedule);
  ~HeadlessTimer() override;
  HeadlessTimer(const HeadlessTimer&) = delete;
  HeadlessTimer& operator=(const HeadlessTimer&) = delete;

  void start(int periodMs) override;
  void stop() override;
  bool active() const override { return active_; }
  void setTickHandler(std::function<void()> handler) override { tickHandler_ = std::move(handler); }

  int64_t dueMs() const { return dueMs_; }
  uint64_t armOrder() const { return armOrder_; }
  // Delivers one tick at nowMs for every period missed up to then: the next
  // tick is due at the first point of the rhythm after nowMs.
  void fire(int64_t nowMs);
  // The schedule is gone: the timer never ticks again.
  void detach() { schedule_ = nullptr; }

 private:
  TimerSchedule* schedule_;
  std::function<void()> tickHandler_;
  bool active_ = false;
  int periodMs_ = 0;
  int64_t dueMs_ = 0;
  uint64_t armOrder_ = 0;
};

class TimerSchedule {
 public:
  explicit TimerSchedule(const HeadlessClock& clock) : clock_(clock) {}
  ~TimerSchedule();
  TimerSchedule(const TimerSchedule&) = delete;
  TimerSchedule& operator=(const TimerSchedule&) = delete;

  void add(HeadlessTimer& timer) { timers_.push_back(&timer); }
  void remove(HeadlessTimer& timer);
  int64_t nowMs() const { return clock_.nowMs(); }
  uint64_t nextArmOrder() { return ++armCount_; }
  // The active timer due first; of two due at once, the one armed first.
  HeadlessTimer* earliest() const;

 private:
  const HeadlessClock& clock_;
  std::vector<HeadlessTimer*> timers_;
  uint64_t armCount_ = 0;
};

}  // namespace platform
