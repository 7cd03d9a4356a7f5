/*
 * Each timer enters its schedule when built, and the schedule names the one to tick next.
 * Whichever of the two dies first unhooks itself from the other.
 */
#include "platform/headless/HeadlessTimer.h"

#include <algorithm>

namespace platform {

HeadlessTimer::HeadlessTimer(TimerSchedule& schedule) : schedule_(&schedule) { schedule.add(*this); }

HeadlessTimer::~HeadlessTimer() {
  if (schedule_) schedule_->remove(*this);
}

void HeadlessTimer::start(int periodMs) {
  periodMs_ = effectiveTimerPeriod(periodMs);
  active_ = schedule_ != nullptr;
  if (!schedule_) return;
  // Restarting a running timer counts a full period from now and puts it behind others due at the
  // same moment.
  dueMs_ = schedule_->nowMs() + periodMs_;
  armOrder_ = schedule_->nextArmOrder();
}

void HeadlessTimer::stop() { active_ = false; }

void HeadlessTimer::fire(int64_t nowMs) {
  // Whole periods are added, so the rhythm holds: due at 100 with period 50, a tick at 230 moves
  // it to 250.
  if (nowMs >= dueMs_) dueMs_ += int64_t(periodMs_) * ((nowMs - dueMs_) / periodMs_ + 1);
  // A copy: the handler may free this timer.
  auto handler = tickHandler_;
  if (handler) handler();
}

TimerSchedule::~TimerSchedule() {
  for (HeadlessTimer* timer : timers_) timer->detach();
}

void TimerSchedule::remove(HeadlessTimer& timer) { std::erase(timers_, &timer); }

HeadlessTimer* TimerSchedule::earliest() const {
  HeadlessTimer* first = nullptr;
  for (HeadlessTimer* timer : timers_) {
    if (!timer->active()) continue;
    if (!first || timer->dueMs() < first->dueMs() ||
        (timer->dueMs() == first->dueMs() && timer->armOrder() < first->armOrder()))
      first = timer;
  }
  return first;
}

}  // namespace platform
