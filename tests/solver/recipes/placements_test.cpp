#include <gtest/gtest.h>

#include "solver/recipes/box_type.h"
#include "solver/recipes/placements.h"
#include "solver/recipes/type_master_fixture.h"
#include "solver/stacks/d_master.h"
#include "support/layout_checker.h"

namespace {

using PlacementsTest = TypeMasterTest;

// A block is its units: every one inside the space, none overlapping, each
// the type's oriented size.
testing::AssertionResult blockIsPacking(const Cuboid& space, const T& t, const TPlacement& p) {
    const Cuboid block = Cuboid::fromCorners(space.lo(), Xzy::plus(space.lo(), p.extent()));
    const std::vector<Cuboid> units = layout::unitsOfBlock(block, Xzy(p.nx, p.nz, p.ny));
    layout::Expectation e{space, {{Xzy(t.l, t.w, t.h), t.orientSet, p.count()}}, p.count()};
    return layout::check(e, layout::asBoxes(units, 0, p.orientation));
}

TEST_F(PlacementsTest, StackingLimitOfTheBottomBox) {
    struct Case {
        int32_t weight, topLoad;
        int16_t expectedY;
    };
    const Case cases[] = {
        {0, 0, 127},                 // weightless boxes stack to the limit
        {10000, 30000000, 127},      // unlimited load: 127, not 3001
        {10000, 5000, 1},            // carries less than one box
        {10000, 20000, 3},           // carries two
        {10000, 1259999, 126},
    };
    for (const Case& c : cases) {
        const TOrientRec rec(Xzy(10, 10, 10), c.weight, c.topLoad);
        EXPECT_EQ(stackedGridCounts(Xzy(100, 55, 32000), rec), Xzy(10, 5, c.expectedY)) << c.weight << " " << c.topLoad;
    }
    // A space of negative height keeps its negative count.
    EXPECT_EQ(stackedGridCounts(Xzy(100, 100, -20), TOrientRec(Xzy(10, 10, 10), 0, 0)).y, -2);
}

TEST_F(PlacementsTest, OrientedSizesAndPlacementFigures) {
    const std::array<Xzy, 6> s = orientedSizes(600, 400, 300);
    EXPECT_EQ(s[3], Xzy(300, 600, 400));
    EXPECT_EQ(s[5], Xzy(300, 400, 600));
    const uint32_t jt = theTMaster.intern(T(600, 400, 300, 12000, 30000000, OrientSet(63)));
    const TPlacement p = makeTPlacement(jt, 2, Xzy(2, 3, 4));
    EXPECT_EQ(gTOrientedSize(p), Xzy(600, 300, 400));
    EXPECT_EQ(p.extent(), Xzy(1200, 900, 1600));
    EXPECT_EQ(p.count(), 24);
    EXPECT_EQ(p.height(), 1600);
    EXPECT_EQ(p.volume(), 24 * int64_t{72000000});
    EXPECT_EQ(p.weight(), 24 * 12000);
    EXPECT_EQ(makeTPlacement(jt, 0, Xzy(2000, 2000, 2000)).count(), 1073741823);
    EXPECT_TRUE(blockIsPacking(Cuboid::fromSize(1200, 900, 1600), type(jt), p));
}

TEST_F(PlacementsTest, BestPlacementTakesMostBoxesThenTheLowerBlock) {
    // Orientations 0 and 2 both hold 6; the block lying on its side is lower.
    const uint32_t jt = theTMaster.internSize(300, 200, 100, OrientSet(1 | 4));
    const Xzy space(600, 300, 300);
    const TPlacement p = bestPlacement(space, jt);
    EXPECT_EQ(p.orientation, 2);
    EXPECT_EQ(Xzy(p.nx, p.nz, p.ny), Xzy(2, 3, 1));
    EXPECT_EQ(p.count(), 6);
    EXPECT_TRUE(blockIsPacking(Cuboid::fromSize(space), type(jt), p));
    // With every orientation the most boxes win.
    const uint32_t all = theTMaster.internSize(300, 200, 100, OrientSet(63));
    const TPlacement most = bestPlacement(space, all);
    EXPECT_EQ(most.count(), 9);
    EXPECT_TRUE(blockIsPacking(Cuboid::fromSize(space), type(all), most));
    // Nothing fits: count 0.
    EXPECT_EQ(bestPlacement(Xzy(50, 50, 50), all).count(), 0);
    // A heavy carton stacks only as its top load allows.
    const uint32_t heavy = theTMaster.intern(T(600, 400, 300, 20000, 40000, OrientSet(3)));
    const TPlacement low = bestPlacement(Xzy(1200, 800, 3000), heavy);
    EXPECT_EQ(low.ny, 3);
    EXPECT_EQ(low.count(), 12);
    EXPECT_TRUE(blockIsPacking(Cuboid::fromSize(1200, 800, 3000), type(heavy), low));
}

TEST_F(PlacementsTest, BestPlacementInAContainer) {
    // 300 x 200 x 180 in 2350 x 12000 x 2390: orientations 1 (11 x 40 x 13,
    // 2340 high) and 3 (13 x 40 x 11, 2200 high) both hold 5720; the lower
    // wins. A 50 g box under an unlimited top load stacks as high as a
    // weightless one.
    const Xzy space(2350, 12000, 2390);
    for (const int32_t weight : {0, 50}) {
        const uint32_t jt = internTKey(tKeyOf(300, 200, 180, weight, false));
        const TPlacement p = bestPlacement(space, jt);
        EXPECT_EQ(p.orientation, 3) << weight;
        EXPECT_EQ(Xzy(p.nx, p.nz, p.ny), Xzy(13, 40, 11)) << weight;
        EXPECT_EQ(p.count(), 5720) << weight;
    }
    // Small cartons pass 32767: 17 x 115 x 21 of 150 mm cubes.
    const TPlacement small = bestPlacement(Xzy(2650, 17300, 3200), internTKey(tKeyOf(150, 150, 150, 0, false)));
    EXPECT_EQ(Xzy(small.nx, small.nz, small.ny), Xzy(17, 115, 21));
    EXPECT_EQ(small.count(), 41055);
}

TEST_F(PlacementsTest, SubBlocks) {
    const uint32_t jt = theTMaster.intern(T(600, 400, 300, 1000, 2500, OrientSet(3)));
    EXPECT_TRUE(type(jt).subBlocks(Xzy(300, 300, 300)).empty());
    const std::vector<SubBlock> blocks = type(jt).subBlocks(Xzy(1200, 800, 2000));
    // Orientation 0: 2 x 2 x 3 (load 2500 carries two more); orientation 1: 3 x 1 x 3.
    ASSERT_EQ(blocks.size(), 12u + 9u);
    EXPECT_EQ(blocks.front(), (SubBlock{1, 1, 1, Xzy(600, 400, 300), 2500}));
    EXPECT_EQ(blocks[1], (SubBlock{1, 1, 2, Xzy(600, 400, 600), 1500}));
    EXPECT_EQ(blocks[11], (SubBlock{2, 2, 3, Xzy(1200, 800, 900), 500 * 4}));
    EXPECT_EQ(blocks[12], (SubBlock{1, 1, 1, Xzy(400, 600, 300), 2500}));
    for (const SubBlock& b : blocks) {
        const Cuboid space = Cuboid::fromSize(1200, 800, 2000);
        const Xzy unit(b.extent.x / b.nx, b.extent.z / b.nz, b.extent.y / b.ny);
        const std::vector<Cuboid> units = layout::unitsOfBlock(Cuboid::fromSize(b.extent), Xzy(b.nx, b.nz, b.ny));
        EXPECT_TRUE(layout::check({space, {{Xzy(600, 400, 300), OrientSet(3), b.nx * b.nz * b.ny}}, -1}, units))
            << testing::PrintToString(unit);
    }
}

// Two bands side by side: i columns of turned footprints, the rest unturned.
std::vector<Cuboid> twoBands(int x, int z, int a, int b, int turnedColumns) {
    std::vector<Cuboid> out = layout::gridOfUnits(Cuboid::fromSize(turnedColumns * b, z, 1), Xzy(b, a, 1));
    const std::vector<Cuboid> rest = layout::gridOfUnits(Cuboid(turnedColumns * b, 0, 0, x, z, 1), Xzy(a, b, 1));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

TEST_F(PlacementsTest, TwoBlockAndTwoTurnCounts) {
    EXPECT_EQ(twoBlockCount(1000, 17300, 600, 400), 71);
    EXPECT_EQ(twoTurnCount(Xz(1000, 17300), Xz(600, 400)), 56);
    // 43 unturned in a 600-wide band, 28 turned in a 400-wide band.
    EXPECT_TRUE(layout::check({Cuboid::fromSize(1000, 17300, 1), {{Xzy(600, 400, 1), OrientSet(3), 71}}, 71},
                              twoBands(1000, 17300, 600, 400, 1)));
    EXPECT_EQ(twoBlockCount(500, 500, 600, 400), 0);
    EXPECT_EQ(twoBlockCount(1200, 800, 600, 400), 4);
}

TEST_F(PlacementsTest, FitCountOnAFloor) {
    const T& upright = type(theTMaster.internSize(600, 400, 300, OrientSet(3)));
    EXPECT_EQ(upright.fitCount(Xz(1000, 17300)), 71);
    // Lying orientations allowed, upright only turned: one footprint.
    const T& turnedOnly = type(theTMaster.internSize(600, 400, 300, OrientSet(63 - 1)));
    EXPECT_EQ(turnedOnly.fitCount(Xz(1000, 17300)), (17300 / 600) * (1000 / 400));
    const T& lwhOnly = type(theTMaster.internSize(600, 400, 300, OrientSet(63 - 2)));
    EXPECT_EQ(lwhOnly.fitCount(Xz(1000, 17300)), (17300 / 400) * (1000 / 600));
    const T& lyingOnly = type(theTMaster.internSize(600, 400, 300, OrientSet(60)));
    EXPECT_EQ(lyingOnly.fitCount(Xz(1000, 17300)), 0);
}

}  // namespace
