#pragma once

// The closing runs as a test suite, whatever the window layer: the stalling
// loopback site with its pages, base files, the list a complete run gives,
// and runs repeated with seeded random timing. A layer's suite says how one
// run of the program goes on it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "internet/CurlInternet.h"
#include "tests/support/HardeningRun.h"
#include "tests/support/HardeningSite.h"

namespace hardening {

using Lines = std::vector<std::string>;

// Pages 1 to 6 of one row each; this one never answers; a huge one: two
// megabytes of markup before a drop table of many rows, so that both its
// arrival (some two thousand reads) and its rows take a while.
inline const std::string stalledId = "500";
inline const std::string hugeId = "900";
inline constexpr int hugePageRows = 400;

class CloseSuite : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // One run of the program under plan, on a fresh window layer; checks that
  // it ended cleanly.
  virtual CloseRecord runOnce(const ClosePlan& plan, const std::string& what) = 0;
  static void expectCleanEnd(const CloseRun& run);

  // How the runs of a test went.
  struct Summary {
    int runs = 0;
    int downloading = 0;  // closed while a download ran
    int unfinished = 0;   // closed before the list was complete
    Clock::duration longest{};
  };
  using PlanMaker = std::function<ClosePlan(std::mt19937& random)>;
  // runs runs over a base of ids, each plan made with a generator of its own;
  // stops at the first failing run.
  Summary repeat(int runs, const Lines& ids, const PlanMaker& makePlan);
  // The window closed from inside the start-up notice (it never shows) or
  // from inside the open dialog (the scan never starts): the base chosen
  // there still loads, nothing else happens.
  void expectCloseInsideNoticeOrDialogChangesNothing();

  // The base file of the given ids, CR LF after each.
  std::string baseOf(const Lines& ids);
  // The list a run over ids ends with when nothing closes it early.
  static Lines completeList(const Lines& ids);
  static std::string anyPeriod(std::mt19937& random);
  static std::chrono::microseconds anyTimeUpTo(std::mt19937& random, std::chrono::milliseconds longest);
  // Half the time none: the box closes the window before anything else runs.
  static std::chrono::milliseconds anyBoxLoop(std::mt19937& random);

  static StallingSite* site_;
  static platform::CurlInternet* internet_;
  static uint32_t seed_;

 private:
  std::string folder_;
  int bases_ = 0;
};

}  // namespace hardening
