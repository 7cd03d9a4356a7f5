// Synchronise on the Qt backend under several workers at once, inside a modal
// box's loop, and at teardown; the ThreadSanitizer run takes these.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/QtDriver.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

// The test's own thread is the user-interface thread: it pumps the loop while six workers call
// synchronise, so the routines and the workers really overlap.
TEST(QtSynchronise, ManyWorkersEachHaveEveryRoutineRunOnTheUiThread) {
  QtDriver driver;
  QtPlatform& qt = driver.qtPlatform();
  const auto uiThread = std::this_thread::get_id();
  constexpr int workers = 6, callsEach = 200;
  int ran = 0;  // touched on the user-interface thread only
  int elsewhere = 0;
  // Atomic because the workers raise these themselves, while the pumping thread reads finished.
  std::atomic<int> refused = 0, finished = 0;
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (int call = 0; call < callsEach; ++call) {
        bool answered = qt.synchronise([&] {
          ++ran;
          if (std::this_thread::get_id() != uiThread) ++elsewhere;
        });
        if (!answered) ++refused;
      }
      ++finished;
    });
  }
  // Pumping has to come before the joins: a worker blocked in synchronise cannot finish while this
  // thread sits in join.
  bool allDone = driver.pumpUntil([&] { return finished == workers; }, 30s);
  if (!allDone) driver.endLoop();  // lets every worker go before the join
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(allDone);
  // 6 workers times 200 calls make 1200 runs; a lost or doubled routine changes the sum.
  EXPECT_EQ(ran, workers * callsEach);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(refused, 0);
}

TEST(QtSynchronise, WorkerIsServedWhileAModalBoxIsOpen) {
  QtDriver driver;
  QtPlatform& qt = driver.qtPlatform();
  std::atomic<bool> served = false;
  bool ran = false;
  std::thread worker;
  // Queued before the box exists, the timer fires from the box's own loop, so the worker starts
  // while showMessageBox is still on the stack.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    worker = std::thread([&] { served = qt.synchronise([&] { ran = true; }); });
    driver.pumpUntil([&] { return served.load(); }, 5s);
    // Clicked even when the wait timed out, since showMessageBox returns only once the box is
    // closed.
    box->button(QMessageBox::Ok)->click();
  });
  qt.showMessageBox(nullptr, {"busy", "", 0, MessageIcon::None, 0, false});
  if (!served) driver.endLoop();
  worker.join();
  EXPECT_TRUE(served);
  EXPECT_TRUE(ran);
}

TEST(QtSynchronise, TeardownLetsWaitingWorkersGoUnserved) {
  auto driver = std::make_unique<QtDriver>();
  QtPlatform& qt = driver->qtPlatform();
  constexpr int workers = 4;
  std::atomic<int> refused = 0;
  std::atomic<bool> ran = false;
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      if (!qt.synchronise([&] { ran = true; })) ++refused;
    });
  }
  // The loop never runs: they all wait until the platform goes.
  while (qt.waitingSynchroniseCalls() < workers) std::this_thread::sleep_for(1ms);
  // Destroys the platform while all four workers are counted as waiting, so none starts a call on
  // a dead object. From here on qt dangles.
  driver.reset();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(refused, workers);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace platform::testing
