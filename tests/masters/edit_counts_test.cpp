// The unit counts the add choices ask of the masters: the count of a unit
// type with an exact height, and the unit variant a remaining balance allows.
#include <gtest/gtest.h>

#include "masters/art_master.h"
#include "masters/ey.h"
#include "solver/skeleton/ba_world.h"

namespace {

TEST(EyCountForHeight, LargestOfferedStepOfExactlyThatHeight) {
    // Four steps over a 100 mm base: 325, 550, 775 and 1000 mm.
    const Ey ey(12, 1000, 500, 1000000, 100, 100, u"4", {});
    struct Case {
        uint8_t offered;
        int16_t height;
        uint8_t expected;
    };
    const Case cases[] = {
        {4, 550, 2}, {2, 550, 2}, {1, 550, 0}, {4, 1000, 4}, {3, 1000, 0},
        {9, 1000, 4},  // held to the full count
        {4, 551, 0},  {4, 325, 1}, {0, 325, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ey.countForHeight(c.offered, c.height), c.expected)
            << "offered " << int{c.offered} << ", height " << c.height;
}

class VariantForBalanceTest : public BaWorld {};

TEST_F(VariantForBalanceTest, TheStepARemainderOfPiecesAllows) {
    // The table is two halves of one piece each; sofa and stool are whole.
    JnMap remaining;
    remaining[static_cast<uint32_t>(table)] = 1;
    remaining[static_cast<uint32_t>(sofa)] = 3;
    remaining[static_cast<uint32_t>(stool)] = 0;
    remaining[static_cast<uint32_t>(chair)] = -2;
    const std::map<int32_t, uint8_t> got = theArtMaster.variantForBalance(remaining);
    const std::map<int32_t, uint8_t> expected{{table, 1}, {sofa, 1}, {stool, 0}, {chair, 0}};
    EXPECT_EQ(got, expected);
    JnMap whole;
    whole[static_cast<uint32_t>(table)] = 7;
    EXPECT_EQ(theArtMaster.variantForBalance(whole), (std::map<int32_t, uint8_t>{{table, 2}}));
}

}  // namespace
