#pragma once

// One run of the program, closed at a moment chosen by a plan: the program's
// own run (build, start with the notice, message loop, teardown in reverse
// order) on any window layer, with the base loaded, the period typed and the
// scan started from inside the loop, and the main window closed while the
// scan, a download, a page or a message box is under way.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "internet/Internet.h"
#include "platform/Platform.h"
#include "tests/support/HardeningSite.h"
#include "tests/support/PlatformUser.h"
#include "tests/support/SchemeFixture.h"

namespace hardening {

using Clock = std::chrono::steady_clock;

// When and how a run closes the main window. Every plan closes it sooner or
// later: by a message from another thread, from inside the page chain, or
// from inside a message box.
struct ClosePlan {
  std::string basePath;  // answered by the open dialog
  std::string period;    // typed into IntervalEdit before the start
  // From the click on the start button, a close arrives from another thread
  // after this long; none: no such close.
  std::optional<std::chrono::microseconds> closeAfter;
  // A close arrives from another thread as soon as this holds (asked on
  // that thread, after the start).
  std::function<bool()> closeWhen;
  // The chain closes the window as it is about to format row n (from 1).
  int closeAtRow = 0;
  // The start-up notice, the open dialog or the end-of-scan notice closes
  // the window from inside.
  bool closeInStartUpNotice = false;
  bool closeInOpenDialog = false;
  bool closeInEndNotice = false;
  // From the click on start, INFO is clicked after this long; its box closes
  // the window from inside.
  std::optional<std::chrono::microseconds> clickInfoAfter;
  // Done on the user-interface thread right before the close.
  std::function<void()> beforeClose;
  // How long a box runs its own loop before it closes the window; 0: it
  // closes the window at once, its loop not run at all.
  std::chrono::milliseconds boxLoop{0};
};

// What a run saw.
struct CloseRecord {
  bool closed = false;
  bool downloadingAtClose = false;
  std::vector<std::string> linesAtClose;
  size_t requestsAtClose = 0;
  size_t requestsAtEnd = 0;
  Clock::duration runTime{};
};

// Runs the layer's loop (a box's own loop) for a while.
using LoopRunner = std::function<void(std::chrono::milliseconds)>;

class CloseRun {
 public:
  // user: the user of the layer's backend, who clicks, types and closes.
  CloseRun(platform::Platform& platform, platform::testing::PlatformUser& user, platform::Internet& internet,
           const StallingSite& site, ClosePlan plan, LoopRunner runLoopFor);
  CloseRun(const CloseRun&) = delete;
  CloseRun& operator=(const CloseRun&) = delete;

  // The program's run, from building the scheme to freeing it.
  void run();

  // For the layer's box and dialog handlers.
  int answerBox(const platform::MessageBoxRequest& request);
  std::optional<platform::Bytes> answerDialog(const platform::FileDialogRequest& request);

  const CloseRecord& record() const { return record_; }
  const schemetest::SchemeRecorder& lifecycle() const { return lifecycle_; }

 private:
  // Counts the rows the chain formats and closes at the planned one.
  class RowTap {
   public:
    RowTap(CloseRun& run, int closeAt) : run_(run), closeAt_(closeAt) {}
    void insertInto(TLink& link);
    void Pass(TData& data, uint16_t index);

   private:
    CloseRun& run_;
    int closeAt_;
    int rows_ = 0;
    TLink onward_;
  };

  void setUpScan();
  void runOwnLoop();
  void close();
  void closeFromOtherThread();
  void waitForStart();
  // Runs action on the user-interface thread when due; false when the run
  // ended first.
  bool callAt(Clock::time_point due, const std::function<void()>& action);

  platform::Platform& platform_;
  platform::testing::PlatformUser& user_;
  platform::Internet& internet_;
  const StallingSite& site_;
  ClosePlan plan_;
  LoopRunner runLoopFor_;
  RowTap rowTap_;
  schemetest::SchemeRecorder lifecycle_;
  CloseRecord record_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> scanStarted_;
  bool over_ = false;
};

// Ends the process with a message when a run has not ended in time: a hang
// shows with its seed instead of as a silent time-out.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds limit, std::string what);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;
};

// The seed of a test's random timing: LOOTMINE_HARDENING_SEED when set,
// otherwise a fresh one. Printed, so that a failing run can be repeated.
uint32_t timingSeed();
// The generator of run number run of a test with seed.
std::mt19937 runRandom(uint32_t seed, int run);

// Whether whole begins with (or is) prefix.
bool isPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& whole);

}  // namespace hardening
