#include <gtest/gtest.h>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/PlatformBehaviour.h"

namespace platform::testing {

INSTANTIATE_TEST_SUITE_P(Headless, PlatformBehaviour, ::testing::Values(headlessDriverFactory()), driverName);

}  // namespace platform::testing
