#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Runs routines of other threads on the user-interface thread and lets the
// caller wait for them. Once closed (the loop has ended) it refuses at once,
// and a caller still waiting is let go: no worker can hang at exit. A
// blocking queued Qt call would wait for ever once no loop runs.
class QtSynchroniser {
 public:
  // Made on the user-interface thread.
  QtSynchroniser();
  // Closes, then waits until every caller has left.
  ~QtSynchroniser();
  QtSynchroniser(const QtSynchroniser&) = delete;
  QtSynchroniser& operator=(const QtSynchroniser&) = delete;

  // Any thread: true when routine has run on the user-interface thread; false,
  // without running it, once closed.
  bool run(const std::function<void()>& routine);
  void close();
  // Callers from other threads inside run() now.
  int waitingCallers();

 private:
  enum class JobState { Pending, Running, Done };
  struct Job {
    const std::function<void()>* routine;
    JobState state = JobState::Pending;
    std::atomic<bool> done = false;  // Done, for a look without the lock
  };
  class Receiver final : public QObject {
   public:
    explicit Receiver(QtSynchroniser& owner) : owner_(owner) {}
    bool event(QEvent* event) override;

   private:
    QtSynchroniser& owner_;
  };

  bool runFromWorker(const std::function<void()>& routine);
  static void spinBriefly(const Job& job);
  void runPending();
  Job* takePending();
  void runJob(Job& job);
  void finish(Job& job);

  const std::thread::id userInterfaceThread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job*> pending_;
  bool closed_ = false;
  bool wakePosted_ = false;  // a wake event is on its way to the receiver
  int callers_ = 0;
  Receiver receiver_;
};

}  // namespace platform
