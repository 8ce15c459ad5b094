#include <gtest/gtest.h>

#include <cstdint>

#include "framework/app.h"

namespace {

// The generator's recurrence, computed independently of the framework.
float reference_value(uint32_t& seed) {
    seed = static_cast<uint32_t>((static_cast<uint64_t>(seed) * 1664525 + 1013904223) % 4294967296ull);
    return static_cast<float>(seed / 256) / 16777216.0f;
}

TEST(Random, FollowsTheFixedSeedSequence) {
    randomSeed = 1234;
    uint32_t seed = 1234;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random(), reference_value(seed)) << i;
}

TEST(Random, RangesScaleTheSameDraw) {
    randomSeed = 1234;
    uint32_t seed = 1234;
    float first = reference_value(seed);
    float second = reference_value(seed);
    EXPECT_FLOAT_EQ(Random(10), 10 * first);
    EXPECT_FLOAT_EQ(Random(-5, 5), -5 + 10 * second);
}

TEST(Random, NeverReachesOne) {
    // Choose the seed whose successor is 0xFFFFFFFF: the largest value the
    // generator can ever produce.
    uint32_t inverse = 1664525;
    for (int i = 0; i < 5; ++i) inverse *= 2 - 1664525u * inverse;
    randomSeed = (0xFFFFFFFFu - 1013904223u) * inverse;
    float largest = Random();
    EXPECT_EQ(randomSeed, 0xFFFFFFFFu);
    EXPECT_LT(largest, 1.0f);
    EXPECT_FLOAT_EQ(largest, 16777215.0f / 16777216.0f);
}

}  // namespace
