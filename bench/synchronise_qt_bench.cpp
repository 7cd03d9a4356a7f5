// A Synchronise round trip from a worker on the Qt backend: the worker queues
// a routine, the user-interface thread (asleep in QApplication::exec) wakes,
// runs it and releases the worker. The median of the repetitions is the
// figure (target: at most 20 microseconds).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/qt/QtPlatform.h"

namespace {

void BM_QtSynchroniseRoundTrip(benchmark::State& state) {
  // The loop needs no screen; a display named by the caller is used as it is.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char name[] = "synchronise_qt_bench";
  char* argv[] = {name, nullptr};
  platform::QtPlatform qt(1, argv);
  int served = 0;  // touched only on the user-interface thread
  const std::function<void()> routine = [&served] { ++served; };
  // The measured thread is the worker; the benchmark's own thread runs the
  // loop, as the program's main thread does.
  std::thread worker([&] {
    for (auto _ : state) {
      if (!qt.synchronise(routine)) {
        state.SkipWithError("the loop refused the routine");
        break;
      }
    }
    qt.synchronise([&qt] { qt.quit(); });
  });
  qt.runLoop();
  worker.join();
  benchmark::DoNotOptimize(served);
}
BENCHMARK(BM_QtSynchroniseRoundTrip)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
