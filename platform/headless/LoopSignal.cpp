#include "platform/headless/LoopSignal.h"

namespace platform {

void LoopSignal::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  // Told outside the lock, so that the woken thread does not block on it.
  changed_.notify_one();
}

void LoopSignal::requestQuit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_one();
}

void LoopSignal::wait(std::optional<Moment> until, bool wakeOnQuit) {
  std::unique_lock lock(mutex_);
  auto ready = [&] { return woken_ || (wakeOnQuit && quit_); };
  if (until)
    changed_.wait_until(lock, *until, ready);
  else
    changed_.wait(lock, ready);
  woken_ = false;
}

}  // namespace platform
