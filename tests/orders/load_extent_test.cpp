// The box a 3-D view of a load is fitted around.
#include "orders/load_extent.h"

#include <gtest/gtest.h>

#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "support/world_state_scope.h"

namespace {

// The block-model world's container: 12000 wide, 24000 long, 4000 high.
// Its double UTBASE block is 200 high (two units of 100).
class LoadExtentTest : public BModelWorldTest {
protected:
    // Copies the fixture's double base block and places it over footprint r at height y, so the
    // block fills y up to y + 200 and rises above the 4000 roof only from y = 3801.
    Ba doubleBaseAt(const Rect4& r, int16_t y) const {
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        ba.pos() = BlockPos::fromRect(r, y);
        return ba;
    }
};

// With an empty block map the box is just the container's inner space, from the origin out to
// width, length and height.
TEST_F(LoadExtentTest, WithoutBlocksItIsTheInnerBox) {
    CtrLoad load;
    EXPECT_EQ(extentBox(load), Cuboid(0, 0, 0, 12000, 24000, 4000));
}

TEST_F(LoadExtentTest, BlocksInsideTheContainerChangeNothing) {
    CtrLoad load;
    baMapInsert(load.baMap, doubleBaseAt(Rect4(0, 0, 300, 100), 0));
    // This block touches the far corner exactly (x 12000, y 24000, top 3800 + 200 = 4000), so an
    // edge lying on a wall does not widen the box.
    baMapInsert(load.baMap, doubleBaseAt(Rect4(11700, 23900, 12000, 24000), 3800));
    EXPECT_EQ(extentBox(load), Cuboid(0, 0, 0, 12000, 24000, 4000));
}

// One block past one wall moves that side of the box and no other.
TEST_F(LoadExtentTest, ABlockSticksOutOnOneSide) {
    struct Case {
        const char* name;
        Rect4 footprint;
        int16_t y;
        Cuboid expected;
    };
    // Each case adds its block next to one at the origin corner that stays inside; through the
    // roof, 3900 + 200 = 4100 raises only the top.
    const Case cases[] = {
        {"past the wall x = width", Rect4(11900, 500, 12200, 600), 0, Cuboid(0, 0, 0, 12200, 24000, 4000)},
        {"past the wall x = 0", Rect4(-150, 500, 150, 600), 0, Cuboid(-150, 0, 0, 12000, 24000, 4000)},
        {"past the door", Rect4(500, 23950, 800, 24050), 0, Cuboid(0, 0, 0, 12000, 24050, 4000)},
        {"in front of the nose", Rect4(500, -40, 800, 60), 0, Cuboid(0, -40, 0, 12000, 24000, 4000)},
        {"through the roof", Rect4(500, 500, 800, 600), 3900, Cuboid(0, 0, 0, 12000, 24000, 4100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtrLoad load;
        baMapInsert(load.baMap, doubleBaseAt(Rect4(0, 0, 300, 100), 0));
        baMapInsert(load.baMap, doubleBaseAt(c.footprint, c.y));
        EXPECT_EQ(extentBox(load), c.expected);
    }
}

TEST_F(LoadExtentTest, BlocksOutOnSeveralSidesWidenEachOfThem) {
    CtrLoad load;
    baMapInsert(load.baMap, doubleBaseAt(Rect4(-100, 1000, 200, 1100), 0));
    baMapInsert(load.baMap, doubleBaseAt(Rect4(5000, 23950, 5300, 24050), 3950));
    // The first block lowers x to -100, and the second raises the length to 24050 and the top to
    // 3950 + 200 = 4150; the untouched sides stay on the walls.
    EXPECT_EQ(extentBox(load), Cuboid(-100, 0, 0, 12000, 24050, 4150));
}

}  // namespace
