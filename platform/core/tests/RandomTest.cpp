/*
 * Checks the random generator through its global seed, RandSeed. Each test sets the seed, directly
 * or from a virtual clock, before it draws or compares. The seed is shared state, so no test may
 * rely on the value an earlier one left.
 */
#include "platform/core/Random.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<Extended> Draw(int n)
{
    std::vector<Extended> values;
    for (int i = 0; i < n; ++i)
        values.push_back(Random());
    return values;
}

TEST(Random, ASeedRepeatsItsSequence)
{
    RandSeed = 42;
    const std::vector<Extended> first = Draw(100);
    RandSeed = 42;
    EXPECT_EQ(Draw(100), first);
    for (Extended v : first) {
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    RandSeed = 43;
    EXPECT_NE(Draw(100), first);
}

TEST(Random, IntegersStayInTheirRange)
{
    RandSeed = 7;
    // Counts the hits per value; 600 draws over six values average 100 each, and the fixed seed
    // makes the outcome repeatable.
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 600; ++i) {
        const Integer v = Random(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[static_cast<size_t>(v)];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
}

TEST(Random, RandomizeSeedsFromTheClock)
{
    plat::VirtualClockScope clock(45292.375);
    Randomize();
    const Integer seed = RandSeed;
    Randomize();
    EXPECT_EQ(RandSeed, seed);   // the clock stood still
    clock.Advance(1);
    Randomize();
    EXPECT_NE(RandSeed, seed);
}

} // namespace
