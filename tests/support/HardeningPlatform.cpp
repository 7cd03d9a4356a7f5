/*
 * Forwards calls to the inner platform, counting in inside_ the worker threads currently within
 * one and, on request, delaying one before it synchronises. Calls from the UI thread pass straight
 * through, uncounted and without delay.
 */
#include "tests/support/HardeningPlatform.h"

namespace hardening {

// The constructing thread is taken as the UI thread, so build this there.
SlowDoorPlatform::SlowDoorPlatform(platform::Platform& inner) : inner_(inner), uiThread_(std::this_thread::get_id()) {}

void SlowDoorPlatform::holdNextCaller(std::chrono::milliseconds span) {
  std::lock_guard lock(mutex_);
  hold_ = span;
}

bool SlowDoorPlatform::synchronise(const std::function<void()>& routine) {
  if (std::this_thread::get_id() == uiThread_) return inner_.synchronise(routine);
  ++inside_;
  std::chrono::milliseconds hold;
  {
    std::lock_guard lock(mutex_);
    hold = hold_;
    // Read and cleared under one lock, so exactly one caller takes the hold. The sleep comes after
    // the lock is released, leaving other callers free to pass.
    hold_ = std::chrono::milliseconds{0};
  }
  if (hold.count() > 0) {
    atTheDoor_ = true;
    std::this_thread::sleep_for(hold);
    atTheDoor_ = false;
  }
  bool served = inner_.synchronise(routine);
  --inside_;
  return served;
}

bool SlowDoorPlatform::post(std::function<void()> routine) {
  if (std::this_thread::get_id() == uiThread_) return inner_.post(std::move(routine));
  ++inside_;
  bool queued = inner_.post(std::move(routine));
  --inside_;
  return queued;
}

}  // namespace hardening
