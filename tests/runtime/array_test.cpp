#include <gtest/gtest.h>

#include "runtime/array.h"

TEST(Array, EmptyIsShared) { EXPECT_TRUE(Array<int>(0).SameBuffer(Array<int>(-1))); }
