#include "platform/qt/QtSynchroniser.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>

#if defined(__SANITIZE_THREAD__)
#define LOOTMINE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LOOTMINE_THREAD_SANITIZER 1
#endif
#endif

#ifdef LOOTMINE_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform {
namespace {

// Qt's queue of posted events orders an event's making on the posting thread
// before its delivery, but Qt is not built for ThreadSanitizer, which cannot
// see that order: these two tell it.
void handOver([[maybe_unused]] QEvent* event) {
#ifdef LOOTMINE_THREAD_SANITIZER
  __tsan_release(event);
#endif
}
void takeOver([[maybe_unused]] QEvent* event) {
#ifdef LOOTMINE_THREAD_SANITIZER
  __tsan_acquire(event);
#endif
}

// The event only wakes the user-interface thread; the routines themselves
// wait in the queue, under the synchroniser's own lock. Only the receiver
// gets it, so the number need not be registered.
constexpr QEvent::Type wakeEvent = QEvent::User;

}  // namespace

QtSynchroniser::QtSynchroniser() : userInterfaceThread_(std::this_thread::get_id()), receiver_(*this) {}

QtSynchroniser::~QtSynchroniser() {
  close();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return callers_ == 0; });
}

bool QtSynchroniser::run(const std::function<void()>& routine) {
  if (std::this_thread::get_id() != userInterfaceThread_) return runFromWorker(routine);
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
  }
  routine();
  return true;
}

void QtSynchroniser::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

// Most routines are short: watching for the end a little while before
// sleeping on the condition saves the wake-up of a sleeping thread, which is
// most of a round trip's time. The spell is longer than a round trip on an
// idle machine and far shorter than a scheduler's time slice.
void QtSynchroniser::spinBriefly(const Job& job) {
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(30);
  while (!job.done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
}

int QtSynchroniser::waitingCallers() {
  std::lock_guard lock(mutex_);
  return callers_;
}

bool QtSynchroniser::runFromWorker(const std::function<void()>& routine) {
  Job job{&routine};
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  pending_.push_back(&job);
  ++callers_;
  // One wake event at a time, posted under the lock: the receiver empties the
  // whole queue, and Qt's own queue then never sees two workers at once (its
  // locking is invisible to ThreadSanitizer, Qt not being built for it).
  if (!wakePosted_) {
    wakePosted_ = true;
    auto* wake = new QEvent(wakeEvent);
    handOver(wake);
    QCoreApplication::postEvent(&receiver_, wake);
  }
  lock.unlock();
  spinBriefly(job);
  lock.lock();
  changed_.wait(lock, [&] { return job.state == JobState::Done || (closed_ && job.state == JobState::Pending); });
  if (job.state == JobState::Pending) pending_.erase(std::find(pending_.begin(), pending_.end(), &job));
  --callers_;
  if (callers_ == 0) changed_.notify_all();
  return job.state == JobState::Done;
}

bool QtSynchroniser::Receiver::event(QEvent* event) {
  takeOver(event);
  if (event->type() != wakeEvent) return QObject::event(event);
  owner_.runPending();
  return true;
}

void QtSynchroniser::runPending() {
  {
    // A routine queued from now on needs a wake event of its own.
    std::lock_guard lock(mutex_);
    wakePosted_ = false;
  }
  while (Job* job = takePending()) runJob(*job);
}

QtSynchroniser::Job* QtSynchroniser::takePending() {
  std::lock_guard lock(mutex_);
  if (closed_ || pending_.empty()) return nullptr;
  Job* job = pending_.front();
  pending_.pop_front();
  job->state = JobState::Running;
  return job;
}

void QtSynchroniser::runJob(Job& job) {
  // Done even when the routine throws, so that its caller is let go.
  struct Finish {
    QtSynchroniser& owner;
    Job& job;
    ~Finish() { owner.finish(job); }
  } finish{*this, job};
  (*job.routine)();
}

void QtSynchroniser::finish(Job& job) {
  {
    std::lock_guard lock(mutex_);
    job.state = JobState::Done;
    job.done.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

}  // namespace platform
