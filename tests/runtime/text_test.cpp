#include <gtest/gtest.h>

#include "runtime/array.h"
#include "runtime/text.h"

TEST(Text, SliceFromEnd) { EXPECT_EQ(String(U"abcde").Slice(-2), String(U"de")); }
