/*
 * Table-driven checks of two things: ratioOf, which reduces a fraction and moves any sign to the
 * numerator, and gcdOfAll, which folds a list of values into one divisor.
 */
#include "core/ratio.h"

#include <gtest/gtest.h>

namespace {

TEST(Ratio, ReducedWithTheSignInTheNumerator) {
    struct Case { int32_t a, b; Ratio want; };
    // A zero denominator is kept: 3/0 stays 3/0, while 0/0 and 0/-5 both become 0/1. INT32_MAX
    // over -1 shows the sign move stays inside int32.
    const Case cases[] = {
        {6, -4, {-3, 2}}, {-6, -4, {3, 2}}, {4, 8, {1, 2}}, {-6, 4, {-3, 2}},
        {0, -5, {0, 1}},  {0, 0, {0, 1}},   {3, 0, {3, 0}}, {-3, 0, {-3, 0}},
        {7, 7, {1, 1}},   {2147483647, -1, {-2147483647, 1}},
    };
    for (const Case& c : cases) {
        const Ratio r = ratioOf(c.a, c.b);
        EXPECT_EQ(r.num, c.want.num) << c.a << "/" << c.b;
        EXPECT_EQ(r.den, c.want.den) << c.a << "/" << c.b;
    }
}

TEST(Ratio, GcdOfAll) {
    struct Case { std::vector<int32_t> values; int32_t want; };
    // A single value comes back as is, even -6. Two negatives give a positive 3, and the empty
    // list gives 0.
    const Case cases[] = {
        {{12, 18, 8}, 2}, {{-6}, -6}, {{-6, 4}, 2}, {{0, 0}, 0},
        {{5, 0}, 5},      {{}, 0},    {{-9, -6}, 3}, {{7}, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(gcdOfAll(c.values), c.want) << testing::PrintToString(c.values);
}

}  // namespace
