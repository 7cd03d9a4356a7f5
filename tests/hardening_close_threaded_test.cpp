// Closing the program at any moment: during a scan, during a download the
// server never answers, in the middle of a huge page and from inside a
// message box. Each run is the program's own run (build, notice, loop,
// teardown) on the headless layer with the real clock, closed at a random
// moment; the seed is printed, and LOOTMINE_HARDENING_SEED repeats it.
//
// Every run must end (no hang), free everything in reverse order, leave the
// list as a complete run would have begun it, and let at most the one
// request already on its way reach the site after the close. Under
// AddressSanitizer (leaks included) and ThreadSanitizer this also shows that
// no worker touches freed memory.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/headless/HeadlessCast.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/HardeningCloseSuite.h"
#include "tests/support/HardeningPlatform.h"
#include "tests/support/PlatformUser.h"

namespace {

using namespace std::chrono_literals;
using hardening::ClosePlan;
using hardening::CloseRecord;

class HardeningClose : public hardening::CloseSuite {
 protected:
  CloseRecord runOnce(const ClosePlan& plan, const std::string& what) override {
    platform::HeadlessPlatform platform{platform::HeadlessPlatform::Clock::Real};
    platform::testing::HeadlessUser user{platform};
    hardening::CloseRun run(platform, user, *internet_, *site_, plan,
                            [&](std::chrono::milliseconds span) { platform.waitUntil([] { return false; }, span); });
    platform.setMessageBoxHandler([&](const platform::MessageBoxRequest& request) { return run.answerBox(request); });
    platform.setFileDialogHandler(
        [&](const platform::FileDialogRequest& request) { return run.answerDialog(request); });
    {
      hardening::Watchdog watchdog(60s, what);
      run.run();
    }
    expectCleanEnd(run);
    site_->releaseStalled();
    return run.record();
  }
};

TEST_F(HardeningClose, DuringAScan) {
  Summary summary = repeat(120, {"1", "2", "3", "4", "5", "6"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.closeAfter = anyTimeUpTo(random, 120ms);
    return plan;
  });
  EXPECT_GT(summary.unfinished, 0) << "no run closed mid-scan";
}

TEST_F(HardeningClose, DuringADownloadTheServerNeverAnswers) {
  Summary summary = repeat(80, {"1", hardening::stalledId, "2"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.closeAfter = anyTimeUpTo(random, 60ms);
    return plan;
  });
  EXPECT_GT(summary.downloading, summary.runs / 3) << "too few runs closed while the server held the page";
}

// Closed while the request hangs: the teardown does not wait for the server,
// which still holds the request when the run is over.
TEST_F(HardeningClose, TeardownDoesNotWaitForAStalledServer) {
  ClosePlan plan;
  plan.basePath = baseOf({hardening::stalledId});
  plan.period = "10";
  plan.closeWhen = [] { return site_->stalling(); };
  platform::HeadlessPlatform platform{platform::HeadlessPlatform::Clock::Real};
  platform::testing::HeadlessUser user{platform};
  hardening::CloseRun run(platform, user, *internet_, *site_, plan, nullptr);
  platform.setFileDialogHandler([&](const platform::FileDialogRequest& request) { return run.answerDialog(request); });
  {
    hardening::Watchdog watchdog(60s, "closed while the server held the page");
    run.run();
  }
  EXPECT_TRUE(site_->stalling());
  expectCleanEnd(run);
  site_->releaseStalled();
}

// Closed while a worker is on its way into the layer's queue but not yet in
// it (drawn out here), its download cancelled by the close or superseded
// just before by an address typed: the teardown waits for the worker, which
// is refused once it gets there, instead of leaving it to reach a layer
// freed meanwhile.
TEST_F(HardeningClose, TeardownWaitsForAWorkerOnItsWayToTheLoop) {
  const struct {
    const char* name;
    std::function<void()> beforeClose;
  } cases[] = {
      {"closed", nullptr},
      {"superseded, then closed", [] { platform::asHeadless(*ClassMainForm_1FEA490->UrlEdit->edit()).type("x"); }},
  };
  for (const auto& worker : cases) {
    SCOPED_TRACE(worker.name);
    platform::HeadlessPlatform headless{platform::HeadlessPlatform::Clock::Real};
    platform::testing::HeadlessUser user{headless};
    hardening::SlowDoorPlatform layer(headless);
    layer.holdNextCaller(300ms);
    ClosePlan plan;
    plan.basePath = baseOf({"1"});
    plan.period = "10";
    plan.closeWhen = [&] { return layer.callerAtTheDoor(); };
    plan.beforeClose = worker.beforeClose;
    hardening::CloseRun run(layer, user, *internet_, *site_, plan, nullptr);
    headless.setFileDialogHandler(
        [&](const platform::FileDialogRequest& request) { return run.answerDialog(request); });
    {
      hardening::Watchdog watchdog(60s, std::string("a worker on its way to the loop, ") + worker.name);
      run.run();
    }
    EXPECT_EQ(layer.callersInside(), 0) << "a worker outlives the program's run";
    expectCleanEnd(run);
    while (layer.callersInside() > 0) std::this_thread::sleep_for(1ms);
  }
}

// Closed from inside the chain at a random row of the huge page, or by a
// close that comes while the page is still arriving.
TEST_F(HardeningClose, DuringAHugePage) {
  Summary summary = repeat(60, {"1", hardening::hugeId, "2"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    if (std::bernoulli_distribution(0.5)(random))
      plan.closeAtRow = std::uniform_int_distribution<int>(1, 1 + hardening::hugePageRows)(random);
    else
      plan.closeAfter = anyTimeUpTo(random, 150ms);
    return plan;
  });
  EXPECT_GT(summary.downloading, summary.runs / 3) << "too few runs closed while the page was on its way";
}

// The notice comes in the tick that asked for the last page, so the box can
// close the window while that page is still on its way.
TEST_F(HardeningClose, FromInsideTheEndNotice) {
  Summary summary = repeat(60, {"1", "2", "3"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.closeInEndNotice = true;
    plan.boxLoop = anyBoxLoop(random);
    return plan;
  });
  EXPECT_GT(summary.downloading, 0) << "no run closed while the last page was on its way";
}

TEST_F(HardeningClose, FromInsideTheStartUpNoticeOrTheOpenDialog) { expectCloseInsideNoticeOrDialogChangesNothing(); }

TEST_F(HardeningClose, FromInsideTheInfoBox) {
  repeat(60, {"1", "2", "3", "4", "5", "6"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.clickInfoAfter = anyTimeUpTo(random, 80ms);
    plan.boxLoop = anyBoxLoop(random);
    return plan;
  });
}

}  // namespace
