#pragma once

// The time of the headless window layer: a manual clock that tests move by
// hand (nothing waits, a scan of many periods runs at once), or the real
// monotonic clock for the batch tool.

#include <chrono>
#include <cstdint>

namespace platform {

enum class ClockKind { Manual, Real };

class HeadlessClock {
 public:
  explicit HeadlessClock(ClockKind kind);

  ClockKind kind() const { return kind_; }
  // Milliseconds since the clock was made.
  int64_t nowMs() const;
  // Manual clock: moves time forward to ms (never back). Real clock: no effect.
  void moveTo(int64_t ms);
  // The real moment at which the clock shows ms.
  std::chrono::steady_clock::time_point realMomentOf(int64_t ms) const;

 private:
  ClockKind kind_;
  std::chrono::steady_clock::time_point origin_;
  int64_t manualNowMs_ = 0;
};

}  // namespace platform
