#pragma once

#include <gtest/gtest.h>

#include "elements/Share.h"

// The runtime's routines are live while a test of this fixture runs.
class LiveRuntime : public testing::Test {
 protected:
  void SetUp() override { goLive(); }
  void TearDown() override { goInert(); }
};
