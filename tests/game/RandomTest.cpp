#include "Random.h"

#include <gtest/gtest.h>

namespace {

// The draws after the stage seed 19, worked out from the generator's definition:
// 19 * 1103515245 + 12345 = 20966802000, which is 3786932816 in 32 bits and 1639449168 in 31.
constexpr int kSeededDraws[] = {1639449168, 1173195849, 811149646, 14715503, 178451324, 2071569413};

TEST(RandomTest, DrawsAfterTheStageSeedFollowTheGenerator) {
    Random::setSeed(19);
    for (int expected : kSeededDraws)
        EXPECT_EQ(Random::next(), expected);
}

TEST(RandomTest, GetRandUsesTheTensDigitBitForTwoAndTheRemainderOtherwise) {
    // For n == 2 the answer is (draw / 10) & 1, not draw % 2 (which would alternate 0, 1, 0, ...).
    const struct {
        int n;
        int expected[6];
    } cases[] = {
        {2, {0, 0, 0, 0, 0, 1}},
        {3, {0, 0, 1, 2, 2, 2}},
        {255, {108, 9, 1, 218, 29, 158}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Random::setSeed(19);
        for (int expected : c.expected)
            EXPECT_EQ(Random::getRand(c.n), expected);
    }
}

TEST(RandomTest, SeedIsKeptInThirtyOneBits) {
    Random::setSeed(19 | static_cast<int>(0x80000000u));
    EXPECT_EQ(Random::getSeed(), 19);
    EXPECT_EQ(Random::next(), kSeededDraws[0]);
    Random::setSeed(-1);
    EXPECT_EQ(Random::getSeed(), 0x7fffffff);
}

TEST(RandomTest, NonPositiveRangeGivesZeroAndStillDraws) {
    Random::setSeed(19);
    EXPECT_EQ(Random::getRand(0), 0);
    EXPECT_EQ(Random::next(), kSeededDraws[1]);
}

} // namespace
