/*
 * addQBr counts kinds 1 to 3 in their own buckets and folds every other kind into None. A read of
 * an out-of-range kind also gives the None count. clear zeroes the four branch counters along with
 * plus1, attempt and pass.
 */
#include "orders/side_avoid_stats.h"

#include <gtest/gtest.h>

namespace {

TEST(SideAvoidStats, KindsOneToThreeCountApartAnyOtherCountsAsNone) {
    SideAvoidStats s;
    // 0, 7 and -1 all land in None, which is why it reads 3.
    for (int kind : {0, 1, 2, 2, 3, 3, 3, 7, -1}) s.addQBr(kind);
    EXPECT_EQ(s.qBr(SideAvoidStats::None), 3);
    EXPECT_EQ(s.qBr(SideAvoidStats::PoolProbe), 1);
    EXPECT_EQ(s.qBr(SideAvoidStats::E8PostUse), 2);
    EXPECT_EQ(s.qBr(SideAvoidStats::BhrFill), 3);
    EXPECT_EQ(s.qBr(9), 3);  // read as None too
}

TEST(SideAvoidStats, ClearZeroesAllSevenCounters) {
    SideAvoidStats s;
    s.addQBr(2);
    s.addPlus1();
    s.addAttempt();
    s.addAttempt();
    s.addPass();
    EXPECT_EQ(s.plus1, 1);
    EXPECT_EQ(s.attempt, 2);
    EXPECT_EQ(s.pass, 1);
    s.clear();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.qBr(k), 0);
    EXPECT_EQ(s.plus1 + s.attempt + s.pass, 0);
}

}  // namespace
