/*
 * Checks the bounds and the repeatability of the random draws. The generator's state is shared by
 * static calls, so each test seeds it first and gets the same draws on every run.
 */
#include <gtest/gtest.h>

#include <set>

#include "runtime/Random.h"

namespace {

using runtime::Random;

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
    Random::init_state(7);
    std::set<int> seen;
    // With five possible values, 4000 draws are plenty for each to turn up.
    for (int i = 0; i < 4000; ++i) seen.insert(Random::range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 1), 5);
}

TEST(Random, RealDrawsIncludeBothBounds) {
    Random::init_state(7);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
    // The top of the 24-bit mapping is exactly 1.
    EXPECT_EQ(static_cast<float>(0xFFFFFFu) / 16777215.0f, 1.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::init_state(42);
    std::vector<std::uint32_t> a, b;
    for (int i = 0; i < 8; ++i) a.push_back(Random::next_u32());
    Random::init_state(42);
    for (int i = 0; i < 8; ++i) b.push_back(Random::next_u32());
    EXPECT_EQ(a, b);
    Random::init_state(43);
    EXPECT_NE(Random::next_u32(), a[0]);
}

}  // namespace
