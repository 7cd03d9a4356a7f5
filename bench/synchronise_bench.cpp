// The hand-over from a worker to the user-interface thread on the headless
// backend. A synchronise round trip: the worker queues a routine, the
// user-interface thread (asleep in its message loop) wakes, runs it and
// releases the worker. A posted burst: the worker posts a download's reads'
// worth of routines without waiting, then one synchronise behind them, as a
// download posts its Progress events and waits for Downloaded. The Qt
// backend is measured beside this, in a program of its own. Last, the
// processor time of an idle loop.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/headless/HeadlessPlatform.h"

namespace {

// A headless platform whose message loop runs on a thread of its own, on the
// real clock, as in the batch tool.
class HeadlessUiThread {
 public:
  HeadlessUiThread() : thread_([this] { run(); }) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return platform_ != nullptr; });
  }
  ~HeadlessUiThread() {
    platform_->quit();
    thread_.join();
  }
  HeadlessUiThread(const HeadlessUiThread&) = delete;
  HeadlessUiThread& operator=(const HeadlessUiThread&) = delete;

  platform::HeadlessPlatform& platform() { return *platform_; }

 private:
  void run() {
    platform::HeadlessPlatform headless(platform::HeadlessPlatform::Clock::Real);
    {
      std::lock_guard lock(mutex_);
      platform_ = &headless;
    }
    ready_.notify_one();
    headless.runLoop();
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  platform::HeadlessPlatform* platform_ = nullptr;
  std::thread thread_;
};

void BM_HeadlessSynchroniseRoundTrip(benchmark::State& state) {
  HeadlessUiThread ui;
  int served = 0;  // touched only on the user-interface thread
  const std::function<void()> routine = [&served] { ++served; };
  for (auto _ : state)
    if (!ui.platform().synchronise(routine)) state.SkipWithError("the loop refused the routine");
  benchmark::DoNotOptimize(served);
}
BENCHMARK(BM_HeadlessSynchroniseRoundTrip)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The reads of a 1 MiB page.
constexpr int burst = 1024;

void BM_HeadlessPostedBurst(benchmark::State& state) {
  HeadlessUiThread ui;
  int served = 0;  // touched only on the user-interface thread
  for (auto _ : state) {
    bool accepted = true;
    for (int i = 0; i < burst; ++i) accepted = ui.platform().post([&served] { ++served; }) && accepted;
    if (!accepted || !ui.platform().synchronise([] {})) {
      state.SkipWithError("the loop refused the routine");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * burst);
  benchmark::DoNotOptimize(served);
}
BENCHMARK(BM_HeadlessPostedBurst)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The loop idling for 50 ms with a scan timer armed: the CPU column is the
// processor time the sleeping loop used, which should be next to nothing.
void BM_HeadlessIdleLoop(benchmark::State& state) {
  platform::HeadlessPlatform headless(platform::HeadlessPlatform::Clock::Real);
  auto timer = headless.createTimer();
  timer->start(6000);
  for (auto _ : state) headless.advance(50);
}
BENCHMARK(BM_HeadlessIdleLoop)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
