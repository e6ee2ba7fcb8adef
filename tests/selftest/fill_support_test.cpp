// Which blocks of a fill rest fully on the blocks below them.
#include <gtest/gtest.h>

#include <vector>

#include "selftest/fill_support.h"
#include "solver/recipes/box_type.h"

namespace {

class FillSupportTest : public testing::Test {
protected:
    void SetUp() override {
        theTMaster.clear();
        jt = internTKey(tKeyOf(100, 50, 40, 0, false));  // 100 x 50 x 40 lengthwise
    }
    void TearDown() override { theTMaster.clear(); }

    // nx x nz x ny boxes lengthwise from (x, z, y).
    TBox block(int x, int z, int y, int16_t nx, int16_t nz, int16_t ny) const {
        TBox b;
        b.box = Cuboid(x, z, y, x + 100 * nx, z + 50 * nz, y + 40 * ny);
        b.placement = TPlacement{jt, 0, nx, nz, ny};
        return b;
    }

    uint32_t jt = 0;
};

TEST_F(FillSupportTest, FloorBlocksAndFullyCoveredBlocksAreSupported) {
    EXPECT_EQ(countUnsupportedFillBlocks({}), 0);
    EXPECT_EQ(countUnsupportedFillBlocks({block(0, 0, 0, 2, 2, 1), block(300, 0, 0, 1, 1, 1)}), 0);
    // One base two layers high carrying a block of its whole footprint.
    EXPECT_EQ(countUnsupportedFillBlocks({block(0, 0, 0, 2, 2, 2), block(0, 0, 80, 2, 2, 1)}), 0);
    // Two side-by-side bases carrying one block across both.
    EXPECT_EQ(countUnsupportedFillBlocks({block(0, 0, 0, 1, 2, 1), block(100, 0, 0, 1, 2, 1),
                                          block(0, 0, 40, 2, 2, 1)}),
              0);
}

TEST_F(FillSupportTest, OverhangsAndGapsCountOncePerBlock) {
    // Half of the top block overhangs the base.
    EXPECT_EQ(countUnsupportedFillBlocks({block(0, 0, 0, 1, 2, 1), block(0, 0, 40, 2, 2, 1)}), 1);
    // A block floating above a base that is one layer short.
    EXPECT_EQ(countUnsupportedFillBlocks({block(0, 0, 0, 2, 2, 1), block(0, 0, 80, 2, 2, 1)}), 1);
    // The extent comes from the type and counts, not from the cuboid's high corner.
    TBox thin = block(0, 0, 0, 2, 2, 1);
    thin.box.x1 = 400;
    thin.placement.nx = 1;
    EXPECT_EQ(countUnsupportedFillBlocks({thin, block(0, 0, 40, 2, 2, 1)}), 1);
}

TEST_F(FillSupportTest, OverlappingSupportersAddUp) {
    // Two bases that overlap each other cover half the top block twice.
    EXPECT_EQ(countUnsupportedFillBlocks({block(0, 0, 0, 1, 2, 1), block(0, 0, 0, 1, 2, 1),
                                          block(0, 0, 40, 2, 2, 1)}),
              0);
}

}  // namespace
