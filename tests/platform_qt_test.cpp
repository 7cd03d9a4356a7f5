#include <gtest/gtest.h>

#include "tests/support/PlatformBehaviour.h"
#include "tests/support/QtDriver.h"

namespace platform::testing {

INSTANTIATE_TEST_SUITE_P(Qt, PlatformBehaviour, ::testing::Values(qtDriverFactory()), driverName);

}  // namespace platform::testing
