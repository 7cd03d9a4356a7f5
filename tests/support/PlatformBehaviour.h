#pragma once

// The behaviour every backend of the window layer shares, as one
// value-parameterised suite. A backend's test program instantiates it with
// its driver:
//
//   INSTANTIATE_TEST_SUITE_P(Qt, PlatformBehaviour, ::testing::Values(qtDriverFactory()),
//                            platform::testing::driverName);

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/PlatformDriver.h"

namespace platform::testing {

class PlatformBehaviour : public ::testing::TestWithParam<PlatformDriverFactory> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A tick count: exact on a simulated clock, within one tick in real time.
  void expectTicks(int counted, int expected) const;

  std::unique_ptr<PlatformDriver> driver;
  Platform* platform = nullptr;
  Form* form = nullptr;  // made by SetUp and shown
};

std::string driverName(const ::testing::TestParamInfo<PlatformDriverFactory>& info);

}  // namespace platform::testing
