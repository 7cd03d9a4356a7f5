// The hand-over from a worker to the user-interface thread on the Qt
// backend, measured as on the headless one (synchronise_bench): a
// synchronise round trip, the user-interface thread asleep in
// QApplication::exec between two, and a posted burst of a download's reads'
// worth of routines with one synchronise behind them. Medians of the
// repetitions are the figures.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/qt/QtPlatform.h"

namespace {

// The reads of a 1 MiB page.
constexpr int burst = 1024;

// Runs handOver(qt) on a worker while the benchmark's own thread runs the
// loop, as the program's main thread does.
void onWorkerWithTheLoopRunning(const std::function<void(platform::QtPlatform&)>& handOver) {
  // The loop needs no screen; a display named by the caller is used as it is.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char name[] = "synchronise_qt_bench";
  char* argv[] = {name, nullptr};
  platform::QtPlatform qt(1, argv);
  std::thread worker([&] {
    handOver(qt);
    qt.synchronise([&qt] { qt.quit(); });
  });
  qt.runLoop();
  worker.join();
}

void BM_QtSynchroniseRoundTrip(benchmark::State& state) {
  int served = 0;  // touched only on the user-interface thread
  const std::function<void()> routine = [&served] { ++served; };
  onWorkerWithTheLoopRunning([&](platform::QtPlatform& qt) {
    for (auto _ : state) {
      if (!qt.synchronise(routine)) {
        state.SkipWithError("the loop refused the routine");
        break;
      }
    }
  });
  benchmark::DoNotOptimize(served);
}
BENCHMARK(BM_QtSynchroniseRoundTrip)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_QtPostedBurst(benchmark::State& state) {
  int served = 0;  // touched only on the user-interface thread
  onWorkerWithTheLoopRunning([&](platform::QtPlatform& qt) {
    for (auto _ : state) {
      bool accepted = true;
      for (int i = 0; i < burst; ++i) accepted = qt.post([&served] { ++served; }) && accepted;
      if (!accepted || !qt.synchronise([] {})) {
        state.SkipWithError("the loop refused the routine");
        break;
      }
    }
  });
  state.SetItemsProcessed(state.iterations() * burst);
  benchmark::DoNotOptimize(served);
}
BENCHMARK(BM_QtPostedBurst)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
