// Closing the real window at any moment, on Qt's offscreen platform: the
// program's own run on the Qt layer, closed during a scan, during a download
// the server never answers, during a huge page and from inside the end notice
// and the INFO box, whose own loops run meanwhile. Fewer runs than on the
// headless layer: each one brings up a Qt application of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/HardeningCloseSuite.h"
#include "tests/support/QtDriver.h"

namespace {

using namespace std::chrono_literals;
using hardening::ClosePlan;
using hardening::CloseRecord;

class HardeningCloseQt : public hardening::CloseSuite {
 protected:
  CloseRecord runOnce(const ClosePlan& plan, const std::string& what) override {
    platform::testing::QtDriver driver;
    hardening::CloseRun run(driver.platform(), driver, *internet_, *site_, plan,
                            [&](std::chrono::milliseconds span) { driver.pump(span); });
    driver.answerMessageBoxes([&](const platform::MessageBoxRequest& request) { return run.answerBox(request); });
    driver.answerFileDialogs([&](const platform::FileDialogRequest& request) { return run.answerDialog(request); });
    {
      hardening::Watchdog watchdog(60s, what);
      run.run();
    }
    expectCleanEnd(run);
    EXPECT_TRUE(driver.qtPlatform().loopEnded());
    site_->releaseStalled();
    return run.record();
  }
};

TEST_F(HardeningCloseQt, DuringAScan) {
  repeat(25, {"1", "2", "3", "4", "5", "6"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.closeAfter = anyTimeUpTo(random, 150ms);
    return plan;
  });
}

TEST_F(HardeningCloseQt, DuringADownloadTheServerNeverAnswers) {
  repeat(20, {"1", hardening::stalledId, "2"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.closeAfter = anyTimeUpTo(random, 80ms);
    return plan;
  });
}

TEST_F(HardeningCloseQt, DuringAHugePage) {
  repeat(20, {"1", hardening::hugeId, "2"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    if (std::bernoulli_distribution(0.5)(random))
      plan.closeAtRow = std::uniform_int_distribution<int>(1, 1 + hardening::hugePageRows)(random);
    else
      plan.closeAfter = anyTimeUpTo(random, 200ms);
    return plan;
  });
}

TEST_F(HardeningCloseQt, FromInsideTheEndNotice) {
  repeat(20, {"1", "2", "3"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.closeInEndNotice = true;
    plan.boxLoop = anyBoxLoop(random);
    return plan;
  });
}

TEST_F(HardeningCloseQt, FromInsideTheStartUpNoticeOrTheOpenDialog) { expectCloseInsideNoticeOrDialogChangesNothing(); }

TEST_F(HardeningCloseQt, FromInsideTheInfoBox) {
  repeat(20, {"1", "2", "3", "4", "5", "6"}, [](std::mt19937& random) {
    ClosePlan plan;
    plan.period = anyPeriod(random);
    plan.clickInfoAfter = anyTimeUpTo(random, 100ms);
    plan.boxLoop = anyBoxLoop(random);
    return plan;
  });
}

}  // namespace
