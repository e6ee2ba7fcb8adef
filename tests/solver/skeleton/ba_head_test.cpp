/*
 * Checks that initPlaced takes a fresh iib from the counter nextIib draws on, clears the above and
 * below links, and stores jb and the footprint.
 */
#include <gtest/gtest.h>

#include "solver/skeleton/ba_head.h"

namespace {

TEST(BaHead, InitPlacedTakesTheNextBlockIdAndThePlacement) {
    BaHead head;
    head.above = {1, 2};
    head.below = {3};
    const DvFootprint placement{5, 1, BlockPos{0, 0, 1200, 1000, 150}};
    const uint32_t before = nextIib();
    head.initPlaced(9, placement);
    EXPECT_EQ(head.iib, before + 1);
    EXPECT_TRUE(head.above.empty());
    EXPECT_TRUE(head.below.empty());
    EXPECT_EQ(head.jb, 9u);
    EXPECT_EQ(head.footprint, placement);
    EXPECT_EQ(nextIib(), before + 2);
}

}  // namespace
