#pragma once

// What wakes the headless layer's sleeping loop: the hand-over telling it of
// a queued routine, or the quit request. Any thread may wake it; only the
// user-interface thread waits on it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace platform {

class LoopSignal {
 public:
  using Moment = std::chrono::steady_clock::time_point;

  void wake();
  void requestQuit();
  // Read after every routine: no lock.
  bool quitRequested() const { return quit_.load(std::memory_order_acquire); }
  // Waits until woken since the last wait (or quit is asked for, if
  // wakeOnQuit), or until the given moment; with none, without limit.
  void wait(std::optional<Moment> until, bool wakeOnQuit);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
  std::atomic<bool> quit_ = false;
};

}  // namespace platform
