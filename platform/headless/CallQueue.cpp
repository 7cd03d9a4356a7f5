#include "platform/headless/CallQueue.h"

#include <algorithm>

namespace platform {

struct CallQueue::Call {
  enum class State { Waiting, Done, Refused };
  const std::function<void()>* borrowed = nullptr;  // callAndWait: the caller's routine
  std::function<void()> owned;                      // post: a copy
  State state = State::Waiting;
  std::condition_variable finished;
};

bool CallQueue::callAndWait(const std::function<void()>& routine) {
  auto call = std::make_shared<Call>();
  call->borrowed = &routine;
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  queue_.push_back(call);
  arrived_.notify_one();
  call->finished.wait(lock, [&] { return call->state != Call::State::Waiting; });
  return call->state == Call::State::Done;
}

bool CallQueue::post(std::function<void()> routine) {
  auto call = std::make_shared<Call>();
  call->owned = std::move(routine);
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  queue_.push_back(std::move(call));
  arrived_.notify_one();
  return true;
}

size_t CallQueue::runQueued() {
  size_t queued;
  {
    std::lock_guard lock(mutex_);
    queued = queue_.size();
  }
  size_t ran = 0;
  while (ran < queued && runOne()) ++ran;
  return ran;
}

bool CallQueue::runOne() {
  std::shared_ptr<Call> call;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    call = std::move(queue_.front());
    queue_.pop_front();
  }
  if (!call->borrowed) {
    if (call->owned) call->owned();
    return true;
  }
  // The caller is released even when the routine throws; the exception goes
  // on through the user-interface thread.
  struct Release {
    CallQueue& queue;
    Call& call;
    ~Release() {
      {
        std::lock_guard lock(queue.mutex_);
        call.state = Call::State::Done;
      }
      call.finished.notify_one();
    }
  } release{*this, *call};
  if (*call->borrowed) (*call->borrowed)();
  return true;
}

void CallQueue::waitForCall(std::optional<Moment> until, bool wakeOnQuit) {
  std::unique_lock lock(mutex_);
  auto ready = [&] { return !queue_.empty() || (wakeOnQuit && quit_); };
  if (until)
    arrived_.wait_until(lock, *until, ready);
  else
    arrived_.wait(lock, ready);
}

void CallQueue::requestQuit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  arrived_.notify_all();
}

bool CallQueue::quitRequested() const {
  std::lock_guard lock(mutex_);
  return quit_;
}

void CallQueue::close() {
  std::deque<std::shared_ptr<Call>> refused;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    refused.swap(queue_);
    for (auto& call : refused) call->state = Call::State::Refused;
    arrived_.notify_all();
  }
  for (auto& call : refused) call->finished.notify_one();
}

bool CallQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

size_t CallQueue::waitingCallers() const {
  std::lock_guard lock(mutex_);
  return std::count_if(queue_.begin(), queue_.end(), [](const auto& call) { return call->borrowed != nullptr; });
}

}  // namespace platform
