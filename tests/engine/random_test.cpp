// The seeded random generator.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/world.h"

using namespace horde;

TEST(Random, FloatRangesIncludeBothEnds) {
    RandomGenerator r(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float x = r.range(-2.0f, 3.0f);
        ASSERT_GE(x, -2.0f);
        ASSERT_LE(x, 3.0f);
    }
    // With 100000 draws, some should fall within 0.001 of each end; hitting an end exactly is
    // allowed but not demanded.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    float reversed = r.range(5.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 5.0f);
}

TEST(Random, IntegerRangesExcludeTheTop) {
    RandomGenerator r(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(r.range(5, 5), 5);
    // Empty and reversed integer ranges both return the first argument.
    EXPECT_EQ(r.range(5, 1), 5);
    // The lowest int is written as a subtraction because 2147483648 itself does not fit in an int.
    // The width of this range does not fit either.
    int wide = r.range(-2147483647 - 1, 2147483647);
    EXPECT_LT(wide, 2147483647);
}

TEST(Random, SameSeedSameDraws) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // Stops drawing from c after the first difference, as one is enough.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
    // Reseeding must restart the sequence even after 100 draws.
    a.reseed(42);
    RandomGenerator fresh(42);
    EXPECT_EQ(a.next(), fresh.next());
}
