#include "platform/HandOver.h"

#include <utility>
#include <vector>

namespace platform {

HandOver::HandOver(std::function<void()> wake)
    : userInterfaceThread_(std::this_thread::get_id()), wake_(std::move(wake)) {}

HandOver::~HandOver() {
  close();
  std::unique_lock lock(mutex_);
  left_.wait(lock, [this] { return callersInside_ == 0; });
}

bool HandOver::synchronise(const std::function<void()>& routine) {
  if (std::this_thread::get_id() == userInterfaceThread_) {
    if (closed()) return false;
    if (routine) routine();
    return true;
  }
  Caller caller;
  caller.routine = &routine;
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  queue({&caller, nullptr});
  ++waitingCallers_;
  ++callersInside_;
  caller.settled.wait(lock, [&caller] { return caller.state != State::Waiting; });
  if (--callersInside_ == 0 && closed_) left_.notify_all();
  return caller.state == State::Done;
}

bool HandOver::post(std::function<void()> routine) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  queue({nullptr, std::move(routine)});
  return true;
}

void HandOver::queue(Entry entry) {
  queue_.push_back(std::move(entry));
  wakeOnce();
}

void HandOver::wakeOnce() {
  if (wakePending_) return;
  wakePending_ = true;
  wake_();
}

// Told under the lock: the caller cannot leave (and take its condition with
// it) before the lock is free.
void HandOver::settle(Caller& caller, State state) {
  caller.state = state;
  caller.settled.notify_one();
}

size_t HandOver::runQueued() {
  size_t queued;
  {
    // A routine queued from now on needs a wake-up of its own.
    std::lock_guard lock(mutex_);
    wakePending_ = false;
    queued = queue_.size();
  }
  size_t ran = 0;
  try {
    while (ran < queued && runOne()) ++ran;
  } catch (...) {
    // The routines behind the one that threw are not left waiting for the
    // next hand-over to wake the loop.
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) wakeOnce();
    throw;
  }
  return ran;
}

bool HandOver::runOne() {
  Entry entry;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    entry = std::move(queue_.front());
    queue_.pop_front();
    if (entry.caller) --waitingCallers_;
  }
  if (!entry.caller) {
    if (entry.posted) entry.posted();
    return true;
  }
  // The caller is released even when the routine throws.
  struct Release {
    HandOver& handOver;
    Caller& caller;
    ~Release() {
      std::lock_guard lock(handOver.mutex_);
      handOver.settle(caller, State::Done);
    }
  } release{*this, *entry.caller};
  if (*entry.caller->routine) (*entry.caller->routine)();
  return true;
}

void HandOver::close() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (Entry& entry : queue_) {
      if (entry.caller)
        settle(*entry.caller, State::Refused);
      else
        dropped.push_back(std::move(entry.posted));
    }
    queue_.clear();
    waitingCallers_ = 0;
  }
  // Freed outside the lock: what a routine holds may hand over in turn.
}

bool HandOver::closed() const { return closed_; }

size_t HandOver::waitingCallers() const {
  std::lock_guard lock(mutex_);
  return waitingCallers_;
}

}  // namespace platform
