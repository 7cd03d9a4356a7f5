#pragma once

// Short waits for another thread without a system call. A hand-over between
// the user-interface thread and a worker is quickest when the waiting side
// spins, but only while the other side runs on another processor: sharing
// one, the spinner would keep from it the very processor it needs. So each
// side marks where it runs, and a spinner that finds the other side on its
// own processor stops spinning, blocks, and leaves the processor to it (the
// wake-up then tends to put the two on different processors again).

#include <atomic>
#include <chrono>

namespace platform {

// Where one side of a hand-over last said it runs.
class ProcessorMark {
 public:
  void markHere();
  int processor() const { return processor_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> processor_{-1};
};

enum class SpinEnd { Done, TimeUp, SharingAProcessor };

namespace spin {

enum class Other { Elsewhere, Here, Unknown };
Other whereRuns(const ProcessorMark& other);
// One look's pause: a processor hint while the other side runs elsewhere, a
// yield when it is not known where it runs.
void pause(Other other);

}  // namespace spin

// Spins until done() holds or until giveUp, or until the other side turns out
// to run on this thread's processor.
template <class Done>
SpinEnd spinUntil(const Done& done, const ProcessorMark& other, std::chrono::steady_clock::time_point giveUp) {
  for (;;) {
    const spin::Other where = spin::whereRuns(other);
    if (where == spin::Other::Here) return SpinEnd::SharingAProcessor;
    for (int look = 0; look < 64; ++look) {
      if (done()) return SpinEnd::Done;
      spin::pause(where);
    }
    if (std::chrono::steady_clock::now() >= giveUp) return done() ? SpinEnd::Done : SpinEnd::TimeUp;
  }
}

}  // namespace platform
