#pragma once

// The hand-over of routines to the user-interface thread: one queue, in the
// order the routines were handed over, served by that thread's message loop.
// synchronise queues a routine and waits until it has run; post queues it
// and returns at once. Once closed (the loop has ended) both refuse at once
// and a caller still waiting is let go, so that no worker hangs at exit.
//
// A backend gives only the wake-up: wake is called when a routine is queued
// while no wake-up is on its way yet, and the loop it wakes calls
// runQueued(). It is called under the hand-over's lock, so that two workers
// never meet inside the backend's own wake-up (one at a time, and none
// after close()); it must not call back into the hand-over.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class HandOver {
 public:
  // Made on the user-interface thread.
  explicit HandOver(std::function<void()> wake);
  // Closes, then waits until every caller of synchronise has left.
  ~HandOver();
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

  // Any thread: true once routine has run on the user-interface thread (on
  // that thread itself it runs at once); false without running it once
  // closed, also when closed while this waits.
  bool synchronise(const std::function<void()>& routine);
  // Any thread: queues routine without waiting; false (dropped) once closed.
  bool post(std::function<void()> routine);

  // User-interface thread: runs the routines queued now, oldest first (not
  // those they queue in turn); answers how many ran. A routine that throws
  // still releases its caller; the exception goes on from here.
  size_t runQueued();
  // Refuses every routine from now on: waiting callers are answered false,
  // queued posted routines are dropped.
  void close();
  bool closed() const;
  // Callers of synchronise whose routine is queued and has not run yet.
  size_t waitingCallers() const;

 private:
  enum class State { Waiting, Done, Refused };
  // A caller of synchronise: lives in the caller's frame, which it leaves
  // only once the state has changed under the lock.
  struct Caller {
    const std::function<void()>* routine = nullptr;
    State state = State::Waiting;
    std::condition_variable settled;
  };
  // A queued routine: a caller's own, or a posted one the queue owns.
  struct Entry {
    Caller* caller = nullptr;
    std::function<void()> posted;
  };

  // Under the lock.
  void queue(Entry entry);
  void wakeOnce();
  void settle(Caller& caller, State state);
  bool runOne();

  const std::thread::id userInterfaceThread_;
  const std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::condition_variable left_;  // a caller has left after close()
  std::deque<Entry> queue_;
  size_t waitingCallers_ = 0;  // entries of queue_ with a caller
  size_t callersInside_ = 0;   // callers of synchronise from other threads
  bool wakePending_ = false;   // woken, and runQueued has not begun since
  // Written under the lock; read without it, so that the user-interface
  // thread's own synchronise calls take no lock.
  std::atomic<bool> closed_ = false;
};

}  // namespace platform
