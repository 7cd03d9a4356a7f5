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

CallQueue::CallQueue() : core_(std::make_shared<Core>()) {}

bool CallQueue::callAndWait(const std::function<void()>& routine) {
  std::shared_ptr<Core> core = core_;
  auto call = std::make_shared<Call>();
  call->borrowed = &routine;
  std::unique_lock lock(core->mutex);
  if (core->closed) return false;
  core->queue.push_back(call);
  core->arrived.notify_one();
  call->finished.wait(lock, [&] { return call->state != Call::State::Waiting; });
  return call->state == Call::State::Done;
}

bool CallQueue::post(std::function<void()> routine) {
  auto call = std::make_shared<Call>();
  call->owned = std::move(routine);
  std::lock_guard lock(core_->mutex);
  if (core_->closed) return false;
  core_->queue.push_back(std::move(call));
  core_->arrived.notify_one();
  return true;
}

size_t CallQueue::runQueued() {
  size_t queued;
  {
    std::lock_guard lock(core_->mutex);
    queued = core_->queue.size();
  }
  size_t ran = 0;
  while (ran < queued && runOne()) ++ran;
  return ran;
}

bool CallQueue::runOne() {
  std::shared_ptr<Call> call;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->queue.empty()) return false;
    call = std::move(core_->queue.front());
    core_->queue.pop_front();
  }
  if (!call->borrowed) {
    if (call->owned) call->owned();
    return true;
  }
  // The caller is released even when the routine throws; the exception goes
  // on through the user-interface thread.
  struct Release {
    Core& core;
    Call& call;
    ~Release() {
      {
        std::lock_guard lock(core.mutex);
        call.state = Call::State::Done;
      }
      call.finished.notify_one();
    }
  } release{*core_, *call};
  if (*call->borrowed) (*call->borrowed)();
  return true;
}

void CallQueue::waitForCall(std::optional<Moment> until, bool wakeOnQuit) {
  std::unique_lock lock(core_->mutex);
  auto ready = [&] { return !core_->queue.empty() || (wakeOnQuit && core_->quit); };
  if (until)
    core_->arrived.wait_until(lock, *until, ready);
  else
    core_->arrived.wait(lock, ready);
}

void CallQueue::requestQuit() {
  std::lock_guard lock(core_->mutex);
  core_->quit = true;
  core_->arrived.notify_all();
}

bool CallQueue::quitRequested() const {
  std::lock_guard lock(core_->mutex);
  return core_->quit;
}

void CallQueue::close() {
  std::deque<std::shared_ptr<Call>> refused;
  {
    std::lock_guard lock(core_->mutex);
    core_->closed = true;
    refused.swap(core_->queue);
    for (auto& call : refused) call->state = Call::State::Refused;
    core_->arrived.notify_all();
  }
  for (auto& call : refused) call->finished.notify_one();
}

bool CallQueue::closed() const {
  std::lock_guard lock(core_->mutex);
  return core_->closed;
}

size_t CallQueue::waitingCallers() const {
  std::lock_guard lock(core_->mutex);
  return std::count_if(core_->queue.begin(), core_->queue.end(),
                       [](const auto& call) { return call->borrowed != nullptr; });
}

}  // namespace platform
