#include "platform/headless/CallQueue.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/headless/SpinWait.h"

namespace platform {

// A call of callAndWait lives in its caller's frame: the caller leaves as
// soon as it sees the state change, so the state is the last thing of it the
// user-interface thread touches, unless the caller sleeps on finished (then
// it cannot leave before the lock is free). A posted call lives on the heap,
// owned by the queue until it has run.
struct CallQueue::Call {
  enum class State { Waiting, Done, Refused };
  const std::function<void()>* borrowed = nullptr;  // callAndWait: the caller's routine
  std::function<void()> owned;                      // post: a copy
  // Changed under the core's lock (so a blocked caller misses no change),
  // read without it by a spinning one.
  std::atomic<State> state = State::Waiting;
  bool sleeping = false;  // under the lock: the caller waits on finished
  std::condition_variable finished;

  // Under the core's lock.
  void settle(State outcome) {
    const bool wake = sleeping;
    state.store(outcome, std::memory_order_release);
    if (wake) finished.notify_one();
  }
};

CallQueue::Core::~Core() {
  for (Call* call : queue)
    if (!call->borrowed) delete call;
}

namespace {

// A caller first spins this long for its routine to finish before it blocks:
// waking a blocked thread costs more than most routines take.
constexpr auto callerSpin = std::chrono::microseconds(50);
// Right after serving a call the user-interface thread looks this long for
// the next one before it blocks: a worker handing over one call after the
// other (a download's reads) is then served without a wake-up each time,
// while an idle loop blocks after one such look.
constexpr auto serverSpin = std::chrono::microseconds(100);

}  // namespace

CallQueue::CallQueue() : core_(std::make_shared<Core>()) {}

bool CallQueue::callAndWait(const std::function<void()>& routine) {
  std::shared_ptr<Core> core = core_;
  Call call;
  call.borrowed = &routine;
  core->caller.markHere();
  {
    std::lock_guard lock(core->mutex);
    if (core->closed) return false;
    core->queue.push_back(&call);
    core->queued.store(core->queue.size(), std::memory_order_release);
  }
  // Told outside the lock, so that the woken thread does not block on it.
  core->arrived.notify_one();
  auto settled = [&call] { return call.state.load(std::memory_order_acquire) != Call::State::Waiting; };
  if (spinUntil(settled, core->server, std::chrono::steady_clock::now() + callerSpin) != SpinEnd::Done) {
    std::unique_lock lock(core->mutex);
    call.sleeping = true;
    call.finished.wait(lock, settled);
  }
  return call.state.load(std::memory_order_acquire) == Call::State::Done;
}

bool CallQueue::post(std::function<void()> routine) {
  auto call = std::make_unique<Call>();
  call->owned = std::move(routine);
  std::lock_guard lock(core_->mutex);
  if (core_->closed) return false;
  core_->queue.push_back(call.release());
  core_->queued.store(core_->queue.size(), std::memory_order_release);
  core_->arrived.notify_one();
  return true;
}

size_t CallQueue::runQueued() {
  const size_t queued = core_->queued.load(std::memory_order_acquire);
  size_t ran = 0;
  while (ran < queued && runOne()) ++ran;
  return ran;
}

bool CallQueue::runOne() {
  Call* call;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->queue.empty()) return false;
    call = core_->queue.front();
    core_->queue.pop_front();
    core_->queued.store(core_->queue.size(), std::memory_order_release);
  }
  lastServed_ = std::chrono::steady_clock::now();
  core_->server.markHere();
  if (!call->borrowed) {
    std::unique_ptr<Call> posted(call);
    if (posted->owned) posted->owned();
    return true;
  }
  // The caller is released even when the routine throws; the exception goes
  // on through the user-interface thread.
  struct Release {
    Core& core;
    Call& call;
    ~Release() {
      std::lock_guard lock(core.mutex);
      call.settle(Call::State::Done);
    }
  } release{*core_, *call};
  if (*call->borrowed) (*call->borrowed)();
  return true;
}

bool CallQueue::spinForCall(std::optional<Moment> until) const {
  auto now = std::chrono::steady_clock::now();
  if (now - lastServed_ > serverSpin) return false;
  auto giveUp = now + serverSpin;
  if (until && *until < giveUp) giveUp = *until;
  core_->server.markHere();
  auto arrived = [this] { return core_->queued.load(std::memory_order_acquire) > 0; };
  return spinUntil(arrived, core_->caller, giveUp) == SpinEnd::Done;
}

void CallQueue::waitForCall(std::optional<Moment> until, bool wakeOnQuit) {
  if (spinForCall(until)) return;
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

bool CallQueue::quitRequested() const { return core_->quit.load(std::memory_order_acquire); }

void CallQueue::close() {
  std::deque<Call*> refused;
  {
    std::lock_guard lock(core_->mutex);
    core_->closed = true;
    refused.swap(core_->queue);
    core_->queued.store(0, std::memory_order_release);
    // A caller may leave as soon as its call is settled: it is forgotten here.
    for (Call*& call : refused) {
      if (!call->borrowed) continue;
      call->settle(Call::State::Refused);
      call = nullptr;
    }
    core_->arrived.notify_all();
  }
  for (Call* posted : refused) delete posted;
}

bool CallQueue::closed() const { return core_->closed.load(std::memory_order_acquire); }

size_t CallQueue::waitingCallers() const {
  std::lock_guard lock(core_->mutex);
  return std::count_if(core_->queue.begin(), core_->queue.end(),
                       [](const Call* call) { return call->borrowed != nullptr; });
}

}  // namespace platform
