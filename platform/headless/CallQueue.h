#pragma once

// The message queue of the headless layer's user-interface thread: routines
// handed over by other threads (synchronise, post) and the quit request.
// Every member is safe to call from any thread; only the user-interface
// thread runs the routines.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/headless/SpinWait.h"

namespace platform {

class CallQueue {
 public:
  CallQueue();

  using Moment = std::chrono::steady_clock::time_point;

  // Queues routine and waits until the user-interface thread has run it
  // (true), or until the queue closes first (false: routine never runs).
  bool callAndWait(const std::function<void()>& routine);
  // Queues routine without waiting; false (dropped) once the queue is closed.
  bool post(std::function<void()> routine);

  // Runs the routines queued now, oldest first (not those they queue in
  // turn); answers how many ran.
  size_t runQueued();
  // Waits until a routine is queued (or quit is asked for, if wakeOnQuit),
  // or until the given moment; with none, without limit.
  void waitForCall(std::optional<Moment> until, bool wakeOnQuit);

  void requestQuit();
  bool quitRequested() const;
  // Refuses every routine from now on and answers every waiting caller false.
  void close();
  bool closed() const;
  // Callers of callAndWait whose routine has not run yet.
  size_t waitingCallers() const;

 private:
  struct Call;
  // Shared with every waiting caller, so that one released by the queue's
  // destruction still finds its lock.
  // What a spinning thread reads sits on cache lines of its own, so that the
  // other side taking the lock does not take those lines away from it.
  struct Core {
    ~Core();  // frees the posted calls that never ran

    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Call*> queue;  // a caller's own call, or a posted one the queue owns
    // The two flags are set under the lock and read without it: the loop
    // asks for quit after every routine, synchronise for closed on every
    // call from the user-interface thread itself.
    std::atomic<bool> quit = false;
    std::atomic<bool> closed = false;
    alignas(64) std::atomic<size_t> queued = 0;  // queue.size(), readable without the lock
    alignas(64) ProcessorMark server;            // where the user-interface thread last served or looked
    alignas(64) ProcessorMark caller;            // where the last caller of callAndWait queued its call
  };
  bool runOne();
  bool spinForCall(std::optional<Moment> until) const;

  std::shared_ptr<Core> core_;
  Moment lastServed_{};  // user-interface thread only
};

}  // namespace platform
