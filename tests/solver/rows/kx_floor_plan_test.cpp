/*
 * Checks the floor-plan builders on a region 300 wide, 500 deep and 100 high, mostly with 100-unit
 * cubes. kxPlace takes a BorderRows plan (a border with a protruding band and a dent, a mirror tag
 * and its boxes) and returns successor plans that add a count of one type's boxes, while kxRows,
 * kxRowsAt and kxRowOptions build starting rows. The tests check the successors' borders, tags and
 * boxes, and that no box with a count of zero or less is kept.
 */
#include <gtest/gtest.h>

#include "solver/recipes/recipes_fixture.h"
#include "solver/rows/kx_floor_plan.h"

namespace {

class KxFloorPlanTest : public RecipesTest {
protected:
    void SetUp() override {
        RecipesTest::SetUp();
        // Every test here runs with spaceFillDepth at zero; it is set after the base SetUp, so
        // this value wins over whatever that sets.
        theSettings.spaceFillDepth = 0;
    }
};

// True as soon as any box of any plan counts zero or less; an empty list of plans gives false.
bool anyEmptyBlock(const std::vector<BorderRows>& plans) {
    for (const BorderRows& p : plans)
        for (const KxBox& b : p.boxes)
            if (b.count <= 0) return true;
    return false;
}

// The start protrudes 200 wide to depth 100, with a 100-wide dent at depth 0. The dent at x
// 200..300 takes two 100-deep boxes to depth 200, so it becomes the 100-wide protrusion and the
// 200-wide rest sits at depth 100.
TEST_F(KxFloorPlanTest, TwoPocketSuccessorsDropEmptyBandsAndSwapRoles) {
    T& t = type(100, 100, 100);
    const BorderRows plan(L2kBorder(200, 100, 100, 0), 1, {});
    const std::vector<BorderRows> next = kxPlace(t, Xzy(300, 500, 100), plan, 2, 100);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_FALSE(anyEmptyBlock(next));
    // C = 0: nothing in front of the protruding band; the dent takes both
    // boxes and becomes the protruding band, so the frame flips.
    EXPECT_EQ(next[0].border, L2kBorder(100, 200, 200, 100));
    EXPECT_EQ(next[0].tag, 0);
    ASSERT_EQ(next[0].boxes.size(), 1u);
    EXPECT_EQ(next[0].boxes[0], KxBox(Cuboid(200, 0, 0, 300, 200, 100), {t.jt, 2}));
    // C = 100: the band in front of the protruding part takes both.
    EXPECT_EQ(next[1].border, L2kBorder(200, 200, 100, 0));
    EXPECT_EQ(next[1].tag, 1);
    ASSERT_EQ(next[1].boxes.size(), 1u);
    EXPECT_EQ(next[1].boxes[0], KxBox(Cuboid(0, 100, 0, 200, 200, 100), {t.jt, 2}));
}

// One box fills the 100-wide dent flush with the protrusion. Both successors hold the same box and
// differ only in the border: either the dent is deepened to 100, or there is one 300-wide band at
// 100 with no dent.
TEST_F(KxFloorPlanTest, PocketThatHoldsEverythingGoesDeeperThenWider) {
    T& t = type(100, 100, 100);
    const std::vector<BorderRows> next = kxPlace(t, Xzy(300, 500, 100), BorderRows(L2kBorder(200, 100, 100, 0), 1, {}), 1, 100);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].border, L2kBorder(200, 100, 100, 100));
    EXPECT_EQ(next[0].boxes[0], KxBox(Cuboid(200, 0, 0, 300, 100, 100), {t.jt, 1}));
    EXPECT_EQ(next[1].border, L2kBorder(300, 100, 0, 0));
    EXPECT_EQ(next[1].boxes[0], KxBox(Cuboid(200, 0, 0, 300, 100, 100), {t.jt, 1}));
}

TEST_F(KxFloorPlanTest, MirroredPlansMirrorTheirNewBlocks) {
    T& t = type(100, 100, 100);
    // Tag 0 puts the dent at low x, so the same box lands at x 0..100 instead of 200..300.
    const std::vector<BorderRows> next = kxPlace(t, Xzy(300, 500, 100), BorderRows(L2kBorder(200, 100, 100, 0), 0, {}), 1, 100);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].tag, 0);
    EXPECT_EQ(next[0].boxes[0].box, Cuboid(0, 0, 0, 100, 100, 100));
}

TEST_F(KxFloorPlanTest, NarrowDentStartsRowsBehindTheProtrudingBand) {
    T& t = type(100, 100, 100);
    const KxBox old(Cuboid(0, 0, 0, 250, 100, 100), {t.jt, 2});
    // The 50-wide dent cannot take a 100-wide box, so all four new boxes must go at depth 100 or
    // more, after the old box.
    const std::vector<BorderRows> next =
        kxPlace(t, Xzy(300, 500, 100), BorderRows(L2kBorder(250, 100, 50, 0), 1, {old}), 4, 100);
    ASSERT_FALSE(next.empty());
    for (const BorderRows& p : next) {
        EXPECT_EQ(p.tag, 1);
        ASSERT_GE(p.boxes.size(), 2u);
        EXPECT_EQ(p.boxes[0], old);
        EXPECT_GE(p.border.dentZ, 100);
        int32_t placed = 0;
        for (size_t i = 1; i < p.boxes.size(); ++i) {
            EXPECT_GE(p.boxes[i].box.z0, 100);
            placed += p.boxes[i].count;
        }
        EXPECT_EQ(placed, 4);
    }
    EXPECT_FALSE(anyEmptyBlock(next));
}

TEST_F(KxFloorPlanTest, RowsNeedARegionThatHoldsEverything) {
    T& t = type(100, 100, 100);
    // The region holds 3 by 5 = 15 cubes in one layer, so a count of 16 gives no rows.
    EXPECT_TRUE(kxRows(t, Xzy(300, 500, 100), 16, 100).empty());
    const std::vector<BorderRows> rows = kxRows(t, Xzy(300, 500, 100), 7, 100);
    ASSERT_FALSE(rows.empty());
    for (const BorderRows& p : rows) {
        int32_t placed = 0;
        for (const KxBox& b : p.boxes) {
            placed += b.count;
            EXPECT_TRUE(b.box.within(Cuboid(0, 0, 0, 300, 500, 100)));
        }
        EXPECT_EQ(placed, 7);
        EXPECT_EQ(p.border.protrudeW + p.border.dentW, 300);
    }
    // The first band has depth 0 and holds nothing: a plan of the partial
    // row alone.
    bool rowAlone = false;
    for (const BorderRows& p : rows) rowAlone |= p.boxes.size() == 1 && p.boxes[0].box.z0 == 0;
    EXPECT_TRUE(rowAlone);
    EXPECT_FALSE(anyEmptyBlock(rows));
}

TEST_F(KxFloorPlanTest, RowOptionsAreUncoveredFootprintsThatHoldTheCount) {
    T& t = type(200, 100, 100, kUprightOrients);
    const std::vector<Xz> options = kxRowOptions(t, Xzy(400, 1000, 100), 4);
    ASSERT_FALSE(options.empty());
    for (const Xz& o : options) {
        EXPECT_GE(t.count(Xzy(o.x, o.z, 100)), 4) << o.x << " " << o.z;
        // The &o != &p test skips comparing an option with itself; no other option may lie at or
        // below this one in both x and z.
        for (const Xz& p : options) EXPECT_FALSE(&o != &p && p.x <= o.x && p.z <= o.z) << o.x << "x" << o.z << " " << p.x << "x" << p.z;
    }
    // 400 by 1000 has room for 20 footprints of 200 by 100, so a count of 21 gives no options.
    EXPECT_TRUE(kxRowOptions(t, Xzy(400, 1000, 100), 21).empty());
}

TEST_F(KxFloorPlanTest, ShiftedRowsLieBehindTheDepth) {
    T& t = type(100, 100, 100);
    const std::vector<BorderRows> rows = kxRowsAt(t, Xzy(300, 500, 100), 200, 3, 100);
    ASSERT_FALSE(rows.empty());
    for (const BorderRows& p : rows)
        for (const KxBox& b : p.boxes) EXPECT_GE(b.box.z0, 200);
}

}  // namespace
