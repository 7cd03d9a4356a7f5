/*
 * Tells time from a counter moved by hand or from the real time elapsed since construction.
 */
#include "platform/headless/HeadlessClock.h"

namespace platform {

HeadlessClock::HeadlessClock(ClockKind kind) : kind_(kind), origin_(std::chrono::steady_clock::now()) {}

int64_t HeadlessClock::nowMs() const {
  if (kind_ == ClockKind::Manual) return manualNowMs_;
  auto elapsed = std::chrono::steady_clock::now() - origin_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void HeadlessClock::moveTo(int64_t ms) {
  if (kind_ == ClockKind::Manual && ms > manualNowMs_) manualNowMs_ = ms;
}

// The inverse of nowMs on a real clock; manual moves do not enter into it.
std::chrono::steady_clock::time_point HeadlessClock::realMomentOf(int64_t ms) const {
  return origin_ + std::chrono::milliseconds(ms);
}

}  // namespace platform
