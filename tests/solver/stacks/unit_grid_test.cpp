/*
 * Tests U::ofGrid, which builds a unit of columns by layers from one unit. It multiplies height,
 * weight and top load into the packed word and holds each within its field's range. Also tests the
 * layer bound of a unit under a space's limits, and the spaces left above a unit, which are
 * memoised per footprint and height.
 */
#include <gtest/gtest.h>

#include "solver/stacks/stack_fixture.h"

namespace {

using UnitGridTest = StackTest;

TEST_F(UnitGridTest, OneByOneGridIsTheUnitItself) {
    const U& one1 = theUeMaster.get(unit(600, 400, 500, 20000, 60000)).u;
    const U one = U::ofGrid(one1, nlwos::make(1, 1, OrientSet(3)), 1);
    EXPECT_EQ(one.jd, one1.jd);
    EXPECT_EQ(one.word, one1.word);
    EXPECT_EQ(one.layers, 1);
}

TEST_F(UnitGridTest, GridWordMultipliesHeightWeightAndColumns) {
    const U& one1 = theUeMaster.get(unit(600, 400, 500, 20000, 60000)).u;
    // With 2 x 2 columns of 3 layers, height is 3 x 500 = 1500 and weight is 4 x 3 x 20000 =
    // 240000. Each column's bottom unit carries 60000 less the 40000 above it, so the top load is
    // 4 x 20000 = 80000.
    const U grid = U::ofGrid(one1, nlwos::make(2, 2, OrientSet(1)), 3);
    EXPECT_EQ(gHeightOfPacked(grid), 1500);
    EXPECT_EQ(gWeightOfPacked(grid), 240000);
    EXPECT_EQ(gTopLoadOfPacked(grid), 80000);
    EXPECT_EQ(grid.layers, 3);
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(grid.jd)).area, 4 * 600 * 400);
    EXPECT_EQ(grid.area(), 960000);
    EXPECT_EQ(grid.volume(), int64_t{960000} * 1500);
}

TEST_F(UnitGridTest, GridTopLoadIsHeldWithinItsField) {
    // 60,000,000 x 100 passes 32 bits and the 26-bit field: held at
    // its top. More layers than a column carries: held at 0.
    const U& strong = theUeMaster.get(unit(100, 100, 100, 1000, 60000000)).u;
    // Each of the 100 columns carries 60000000, so the sum passes 32 bits and reads 67108863.
    EXPECT_EQ(gTopLoadOfPacked(U::ofGrid(strong, nlwos::make(10, 10, OrientSet(1)), 1)), 67108863);
    const U& weak = theUeMaster.get(unit(100, 120, 100, 1000, 500)).u;
    // Three layers put 2000 g on a unit that carries 500, which reads 0 rather than a negative
    // load.
    EXPECT_EQ(gTopLoadOfPacked(U::ofGrid(weak, nlwos::make(1, 1, OrientSet(1)), 3)), 0);
}

// Layers whose heights add up past 4095 mm read 4095, not the low twelve
// bits of the sum.
TEST_F(UnitGridTest, GridHeightIsHeldWithinItsField) {
    const U& one1 = theUeMaster.get(unit(1000, 1000, 1500, 240000, 1000000)).u;
    const struct {
        uint16_t layers;
        int16_t expected;
    } cases[] = {{1, 1500}, {2, 3000}, {3, 4095}, {5, 4095}};
    for (const auto& c : cases)
        EXPECT_EQ(gHeightOfPacked(U::ofGrid(one1, nlwos::make(1, 1, OrientSet(3)), c.layers)), c.expected)
            << c.layers << " layers";
}

struct LayerCase {
    int16_t h;
    int32_t weight, capacity;
    HeightWeight limit;
    int16_t expected;
};

TEST_F(UnitGridTest, MaxLayersIsTheSmallestBound) {
    // The result is the smallest bound. In the first case the top load lets 60000 / 20000 = 3
    // units stand on the bottom one, giving 4 layers, while height 2700 / 500 and weight 100000 /
    // 20000 each allow 5.
    const LayerCase cases[] = {
        {500, 20000, 60000, {2700, 100000}, 4},       // top load 4, height 5, weight 5
        {500, 20000, 600000, {2700, 100000}, 5},      // height and weight 5
        {500, 20000, 600000, {2700, 50000}, 2},       // weight 2
        {500, 0, 60000, {2700, 100000}, 5},           // weightless: top load 127, no weight bound
        {500, 0, 2147483647, {400, 100000}, 0},       // the space is lower than one unit
    };
    int16_t l = 300;
    for (const LayerCase& c : cases) {
        const U& u = theUeMaster.get(unit(l++, 200, c.h, c.weight, c.capacity)).u;
        EXPECT_EQ(u.maxLayers(c.limit), c.expected) << c.h << " " << c.weight << " " << c.capacity;
    }
}

TEST_F(UnitGridTest, SpacesAboveFollowTheFootprintsThatFit) {
    const U& u = theUeMaster.get(unit(600, 400, 500, 20000, 60000)).u;
    // A 1000 x 500 space takes only the 600 x 400 turn. The space above is 2000 - 500 = 1500 mm
    // high, with the unit's own top load of 60000, which is below the space's 1000000 less the
    // unit's 20000.
    const std::vector<L3v> narrow = u.l3vsAbove(L3v{1000, 500, 2000, 1000000});
    EXPECT_EQ(narrow, (std::vector<L3v>{{600, 400, 1500, 60000}}));
    const std::vector<L3v> wide = u.l3vsAbove(L3v{1000, 1000, 2000, 50000});
    // The space's load left (50,000 - 20,000) is below the unit's own top load.
    EXPECT_EQ(wide, (std::vector<L3v>{{600, 400, 1500, 30000}, {400, 600, 1500, 30000}}));
}

TEST_F(UnitGridTest, SpacesAboveAreMemoisedUntilTheFootprintReset) {
    CensusScope census;
    const uint32_t jue = unit(600, 400, 500, 20000, 60000);
    const L3v space{1000, 1000, 2000, 1000000};
    const std::vector<L3v>* first = &theUeMaster.get(jue).u.l3vsAbove(space);
    // The second call returns the same memoised vector. The census records one entry, sampled by
    // footprint id and the height left.
    EXPECT_EQ(&theUeMaster.get(jue).u.l3vsAbove(space), first);
    EXPECT_EQ(CensusScope::count("U.l3vsAboveMemo"), 1);
    EXPECT_EQ(theCacheFamilies.families["U.l3vsAboveMemo"].samples[0],
              u"jd=" + intText64(theUeMaster.get(jue).u.jd, false, 1) + u" h=1500");
    const U copy = theUeMaster.get(jue).u;
    // The reset and the re-added footprint make the copy's lookup miss, which adds a second memo
    // entry.
    theDMaster.reset();
    theDMaster.findOrAdd(OrientedFootprint(600, 400, OrientSet(3)));
    copy.l3vsAbove(space);
    EXPECT_EQ(CensusScope::count("U.l3vsAboveMemo"), 2);
}

}  // namespace
