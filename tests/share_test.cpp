#include "elements/Share.h"

#include <gtest/gtest.h>

TEST(ShareSmoke, Builds) { EXPECT_EQ(realToText(0.5), "0.5"); }
