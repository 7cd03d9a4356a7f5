/*
 * Calls into the headless platform from worker threads while the test's own thread plays the
 * user-interface thread. A worker inside synchronise waits until that thread serves its routine,
 * through waitUntil, processPending or the loop, or until the platform ends and refuses it with
 * false. Tests that need a worker to be waiting first poll waitingSynchroniseCalls, then act, and
 * join the workers before reading the results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Waits (in real time) until n callers wait inside synchronise.
bool waitForWaitingCallers(const HeadlessPlatform& headless, size_t n) {
  // The deadline turns a worker that never arrives into a failed test instead of a hang.
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (headless.waitingSynchroniseCalls() < n) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(HeadlessSynchronise, ManyWorkersAreServedOneAtATimeOnTheUiThread) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  constexpr int workers = 8, callsEach = 200;
  int counter = 0;  // touched only on the user-interface thread
  std::atomic<int> finished = 0;
  std::atomic<int> refused = 0;
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      for (int c = 0; c < callsEach; ++c)
        if (!headless.synchronise([&] { ++counter; })) ++refused;
      ++finished;
    });
  // Waiting here also serves the workers. A plain join would block this thread while they wait for
  // it.
  EXPECT_TRUE(headless.waitUntil([&] { return finished == workers; }, 10s));
  for (auto& thread : threads) thread.join();
  // The counter is a plain int, so routines run side by side could lose steps and miss 8 * 200 =
  // 1600.
  EXPECT_EQ(counter, workers * callsEach);
  EXPECT_EQ(refused, 0);
}

TEST(HeadlessSynchronise, ShutdownReleasesEveryWaitingWorkerWithFalse) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  constexpr int workers = 4;
  std::atomic<int> ran = 0, refused = 0;
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      if (!headless.synchronise([&] { ++ran; })) ++refused;
    });
  ASSERT_TRUE(waitForWaitingCallers(headless, workers));
  // Nothing has handled pending work so far, so all four routines are still unserved and must be
  // dropped, not run.
  headless.shutdown();
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(refused, workers);
  EXPECT_EQ(ran, 0);
}

TEST(HeadlessSynchronise, LoopEndReleasesAWaitingWorkerWithoutServingItAfterwards) {
  auto headless = std::make_unique<HeadlessPlatform>(HeadlessPlatform::Clock::Manual);
  std::atomic<bool> answer = true;
  std::thread worker([&] { answer = headless->synchronise([] {}); });
  // The worker must be inside the call before the pointer is reset, as it reaches the platform
  // through that same pointer.
  ASSERT_TRUE(waitForWaitingCallers(*headless, 1));
  headless.reset();  // the destructor ends the loop
  worker.join();
  EXPECT_FALSE(answer);
}

TEST(HeadlessSynchronise, RoutineThatThrowsStillReleasesItsCaller) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    headless.synchronise([] { throw std::runtime_error("routine failed"); });
    returned = true;
  });
  ASSERT_TRUE(waitForWaitingCallers(headless, 1));
  // The exception surfaces on the thread that runs the routine. The worker sees none and must
  // still be woken, or the join would hang.
  EXPECT_THROW(headless.processPending(), std::runtime_error);
  worker.join();
  EXPECT_TRUE(returned);
}

TEST(HeadlessRealLoop, ServesWorkersAndEndsOnQuitFromAnotherThread) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Real);
  Form* form = headless.createForm();
  Edit* edit = form->createEdit();
  edit->setText("http://host/?aion=npc_info&id=1");
  Bytes readByWorker;
  std::thread worker([&] {
    headless.synchronise([&] { readByWorker = edit->text(); });
    // Called from the worker, quit has to wake the sleeping loop as well as mark its end.
    headless.quit();
  });
  headless.runLoop();  // sleeps with no timer until the worker's routine and quit arrive
  worker.join();
  EXPECT_EQ(readByWorker, "http://host/?aion=npc_info&id=1");
  EXPECT_TRUE(headless.loopEnded());
}

TEST(HeadlessRealLoop, PostFromAWorkerWakesTheLoop) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Real);
  // The routine that quits runs on the loop's thread; the worker only queues it.
  std::thread worker([&] { headless.post([&] { headless.quit(); }); });
  headless.runLoop();
  worker.join();
  EXPECT_TRUE(headless.loopEnded());
}

}  // namespace
}  // namespace platform
