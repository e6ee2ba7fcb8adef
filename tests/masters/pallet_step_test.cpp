#include <gtest/gtest.h>

#include "masters/pallet_step.h"

namespace {

TEST(PalletStep, StepsToTheNeighbouringWholePallets) {
    struct Case {
        int32_t n, p, up, down;
    };
    const Case cases[] = {
        {200, 100, 300, 100},  // whole pallets move by one pallet
        {160, 100, 200, 100},  // a part pallet goes to the whole pallets around it
        {60, 100, 100, 0},     // less than a pallet: one pallet up, none down
        {0, 100, 100, 0},      // nothing stays nothing downwards
        {100, 100, 200, 0},    // one pallet down is none
        {7, 1, 8, 6},          // single pieces
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepToWholePallets(c.n, c.p, true), c.up) << c.n << "/" << c.p;
        EXPECT_EQ(stepToWholePallets(c.n, c.p, false), c.down) << c.n << "/" << c.p;
    }
}

TEST(PalletStep, NoPalletSizeLeavesTheCountAlone) {
    EXPECT_EQ(stepToWholePallets(160, 0, true), 160);
    EXPECT_EQ(stepToWholePallets(160, -5, false), 160);
}

TEST(PalletStep, StepsUpNeverWrapPastTheLargestCount) {
    EXPECT_EQ(stepToWholePallets(INT32_MAX - 1, 1000, true), INT32_MAX);
}

}  // namespace
