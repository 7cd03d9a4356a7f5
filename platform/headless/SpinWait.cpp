/*
 * Tells a spinning thread whether the other side last marked itself on the same processor, and
 * pauses it between looks accordingly.
 */
#include "platform/headless/SpinWait.h"

#include <sched.h>

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// -1 where the system does not tell.
int currentProcessor() {
#if defined(__linux__)
  return sched_getcpu();
#else
  return -1;
#endif
}

}  // namespace

void ProcessorMark::markHere() { processor_.store(currentProcessor(), std::memory_order_relaxed); }

namespace spin {

Other whereRuns(const ProcessorMark& other) {
  const int mine = currentProcessor();
  const int theirs = other.processor();
  // Tested before the comparison: two unknown processors, both -1, would otherwise count as the
  // same one and end the spin at once.
  if (mine < 0 || theirs < 0) return Other::Unknown;
  return mine == theirs ? Other::Here : Other::Elsewhere;
}

void pause(Other other) {
#if defined(__x86_64__) || defined(__i386__)
  if (other == Other::Elsewhere) {
    _mm_pause();
    return;
  }
#endif
  std::this_thread::yield();
}

}  // namespace spin

}  // namespace platform
