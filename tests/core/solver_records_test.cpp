/*
 * Exercises small solver-record helpers: side-code arithmetic and triples, removal of empty box
 * allocations, and narrow and wide integer arithmetic. It also covers a light-option code switch
 * and a check for maps with no flagged entry.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/solver_records.h"

namespace {

TEST(SideCodes, AxesAndOppositeSides) {
    // Side codes pair up by axis. Code 5 is on axis 2, codes 2 and 3 are each other's opposite, 4
    // reads as low and 1 as high.
    EXPECT_EQ(sideAxis(5), 2);
    EXPECT_EQ(oppositeSide(2), 3);
    EXPECT_EQ(oppositeSide(3), 2);
    EXPECT_EQ(sideIsHigh(4), 0);
    EXPECT_EQ(sideIsHigh(1), 1);
    const SideTriple t{{2, 1, 4}};
    EXPECT_EQ(SideTriple::axes(t), (SideTriple{{1, 0, 2}}));
    EXPECT_EQ(SideTriple::opposite(t), (SideTriple{{3, 0, 5}}));
}

TEST(BoxAllocs, DropEmptyKeepsTheOrder) {
    // Each BoxAlloc's second value of 0 or -1 counts as empty. The survivors, types 1 and 4, keep
    // their relative order.
    std::vector<BoxAlloc> v = {BoxAlloc(Cuboid(), {1, 3}), BoxAlloc(Cuboid(), {2, 0}), BoxAlloc(Cuboid(), {3, -1}),
                               BoxAlloc(Cuboid(), {4, 1})};
    dropEmptyAllocs(v);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].type, 1u);
    EXPECT_EQ(v[1].type, 4u);
}

TEST(SmallFunctions, ArithmeticAndSwitches) {
    // quot16 truncates toward zero, so -7/2 is -3. excess16 never goes below zero, while prod16
    // and mulWide return values wider than their operands.
    EXPECT_EQ(quot16(-7, 2), -3);
    EXPECT_EQ(prod16(30000, 30000), 900000000);
    EXPECT_EQ(excess16(5, 9), 0);
    EXPECT_EQ(excess16(9, 5), 4);
    EXPECT_EQ(mulWide(2000000000, 3), 6000000000);
    EXPECT_DOUBLE_EQ(millions(2500000), 2.5);
    // true turns the unset code 255 into 4 but leaves an already chosen code 2 alone. false resets
    // the code to 255.
    uint8_t code = 255;
    setLightOption(code, true);
    EXPECT_EQ(code, 4);
    code = 2;
    setLightOption(code, true);
    EXPECT_EQ(code, 2);
    setLightOption(code, false);
    EXPECT_EQ(code, 255);
    EXPECT_TRUE(noneFlagged(std::map<int, uint8_t>{}));
    EXPECT_TRUE(noneFlagged(std::map<int, uint8_t>{{1, 0}, {2, 0}}));
    EXPECT_FALSE(noneFlagged(std::map<int, uint8_t>{{1, 0}, {2, 1}}));
}

}  // namespace
