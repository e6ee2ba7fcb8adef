/*
 * Checks L2kBorder, a border made of a protruding band and a dent band, each with a width and a
 * depth along z, given in that order as protrudeW, protrudeZ, dentW, dentZ. The tests walk one
 * border through its moves and swaps, pin its depth step and its two orderings, then check the
 * beam helpers sortBorderRows and shiftBorderRows over BorderRows plans, and the KxBoxes list
 * helpers.
 */
#include <gtest/gtest.h>

#include "solver/rows/border_rows.h"
#include "solver/rows/profile.h"

namespace {

TEST(L2kBorder, TransitionsFollowOneBorderThroughEveryStep) {
    L2kBorder b(70, 40, 30, 30);
    // The dent depth is protrudeZ minus dentZ: 40 - 30 = 10.
    EXPECT_EQ(b.dentDepth(), 10);
    // Width moves from the dent band to the protruding band, so the total of 100 stays the same.
    b.transferWidth(10);
    EXPECT_EQ(b, L2kBorder(80, 40, 20, 30));
    b.shiftZ(5);
    EXPECT_EQ(b, L2kBorder(80, 45, 20, 35));
    b.advanceProtrude(5);
    EXPECT_EQ(b, L2kBorder(80, 50, 20, 35));
    // The dent reaches 50, level with the protruding band, and no swap happens yet.
    EXPECT_FALSE(b.advanceDent(15, 100));
    EXPECT_EQ(b, L2kBorder(80, 50, 20, 50));
    // Once the dent passes the protruding depth the bands swap: the old dent becomes the 20-wide
    // protruding band at 51.
    EXPECT_TRUE(b.advanceDent(1, 100));
    EXPECT_EQ(b, L2kBorder(20, 51, 80, 50));
}

TEST(L2kBorder, DentDepthIsTheStepBetweenTheBands) {
    struct Row {
        const char* name;
        L2kBorder border;
        int16_t depth;
    };
    const Row rows[] = {
        {"a dent 10 behind", L2kBorder(70, 40, 30, 30), 10},
        {"a flat border", L2kBorder::flat(100, 40), 0},
        {"a dent at the growth wall", L2kBorder(60, 25, 40, 0), 25},
        {"the second band deeper (mid-swap)", L2kBorder(80, 50, 20, 51), -1},
        {"16-bit like the fields", L2kBorder(10, 32000, 90, -1000), static_cast<int16_t>(-32536)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.border.dentDepth(), r.depth);
    }
}

TEST(L2kBorder, AdvanceBothSwapsAtTheNewProtrudingDepth) {
    L2kBorder b(70, 40, 30, 30);
    // Both bands land on 45, a tie, so there is no swap.
    EXPECT_FALSE(b.advanceBoth(5, 15, 100));
    EXPECT_EQ(b, L2kBorder(70, 45, 30, 45));
    // The dent reaches 55 and passes the protruding band at 46, so they swap widths and depths.
    EXPECT_TRUE(b.advanceBoth(1, 10, 100));
    EXPECT_EQ(b, L2kBorder(30, 55, 70, 46));
}

TEST(L2kBorder, RowsOnTheDentAndBehind) {
    const L2kBorder b(70, 40, 30, 30);
    // A row the full 30 width of the dent, 5 deep, only deepens the dent to 35.
    EXPECT_EQ(L2kBorder::placeOnDent(100, b, 30, 5), L2kBorder(70, 40, 30, 35));
    // A 10-deep row brings the dent level with the protruding band, and the border becomes flat at
    // 40.
    EXPECT_EQ(L2kBorder::placeOnDent(100, b, 30, 10), L2kBorder(100, 40, 0, 40));
    // A narrower row that rises past 40 becomes the new 20-wide protruding band at 45, and the
    // rest of the width is set to 40.
    EXPECT_EQ(L2kBorder::placeOnDent(100, b, 20, 15), L2kBorder(20, 45, 80, 40));
    // A row behind the 70-wide protruding band takes it to 55, and the other 30 of width is set to
    // 40, the old protruding depth.
    EXPECT_EQ(L2kBorder::placeBehind(100, b, 70, 15), L2kBorder(70, 55, 30, 40));
    EXPECT_EQ(L2kBorder::flat(100, 40), L2kBorder(100, 40, 0, 40));
    EXPECT_FALSE(L2kBorder::flat(100, 40).hasDent());
    EXPECT_TRUE(b.hasDent());
}

TEST(L2kBorder, EqualityAndOrdersIgnoreProtrudeWidthExceptByArea) {
    // With no dent, protrudeW does not matter to the shape.
    EXPECT_TRUE(L2kBorder::sameShape(L2kBorder::flat(100, 0), L2kBorder(7, 0, 0, 0)));
    // Neither border is less than the other, so keyLess ignores protrudeW.
    EXPECT_FALSE(L2kBorder::keyLess(L2kBorder(5, 40, 30, 30), L2kBorder(90, 40, 30, 30)));
    EXPECT_TRUE(L2kBorder::keyLess(L2kBorder(0, 40, 40, 30), L2kBorder(0, 40, 30, 30)));  // wider dent first
    // Area first, then smaller protrudeZ, greater dentW, smaller dentZ.
    EXPECT_TRUE(L2kBorder::kxLess(L2kBorder(10, 10, 0, 0), L2kBorder(10, 11, 0, 0)));
    EXPECT_TRUE(L2kBorder::kxLess(L2kBorder(20, 10, 0, 10), L2kBorder(10, 20, 10, 0)));
    EXPECT_TRUE(L2kBorder::kxLess(L2kBorder(10, 20, 20, 5), L2kBorder(10, 20, 10, 10)));
    // The same pair swapped is not less, so the order is strict here.
    EXPECT_FALSE(L2kBorder::kxLess(L2kBorder(10, 20, 10, 10), L2kBorder(10, 20, 20, 5)));
}

// boxZ goes only into the block's z1, so each plan can be told apart after sorting.
BorderRows planOf(L2kBorder b, int16_t boxZ) {
    return BorderRows(b, 1, {KxBox(Cuboid(0, 0, 0, 10, boxZ, 10), {0, 1})});
}

TEST(BorderRowsBeam, SameShapesSurviveUnlessOverTheCap) {
    std::vector<BorderRows> four;
    for (int16_t i = 0; i < 4; ++i) four.push_back(planOf(L2kBorder(10 + i, 50, 0, 50), i));
    std::vector<BorderRows> kept = four;
    // The cap of 4 is not exceeded, so no plan is dropped.
    sortBorderRows(kept, 4);
    EXPECT_EQ(kept.size(), 4u);
    // protrudeW differs, so the area orders them.
    EXPECT_EQ(kept[0].boxes[0].box.z1, 0);

    std::vector<BorderRows> same;
    for (int16_t i = 0; i < 4; ++i) same.push_back(planOf(L2kBorder(10, 50, 0, 50), i));
    std::vector<BorderRows> all = same;
    sortBorderRows(all, 4);
    EXPECT_EQ(all, same);  // ties keep their order
    // Four same-shape plans over a cap of 3 fold into one, and the first one stays.
    sortBorderRows(same, 3);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].boxes[0].box.z1, 0);
}

TEST(BorderRowsBeam, PrunesToTheCapSmallestAreaFirst) {
    std::vector<BorderRows> plans = {planOf(L2kBorder(10, 30, 0, 30), 3), planOf(L2kBorder(10, 10, 0, 10), 1),
                                     planOf(L2kBorder(10, 20, 0, 20), 2), planOf(L2kBorder(10, 10, 0, 10), 4)};
    // The two plans with border 10 are the same shape; only the first survives, and then the next
    // smallest area fills the cap.
    sortBorderRows(plans, 2);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].boxes[0].box.z1, 1);
    EXPECT_EQ(plans[1].boxes[0].box.z1, 2);
}

TEST(BorderRowsBeam, ShiftMovesBordersAndBlocksDeeper) {
    std::vector<BorderRows> plans = {planOf(L2kBorder(6, 30, 4, 20), 5)};
    shiftBorderRows(plans, 100);
    // The shift adds 100 to both depths.
    EXPECT_EQ(plans[0].border, L2kBorder(6, 130, 4, 120));
    // Blocks move with their border along z only.
    EXPECT_EQ(plans[0].boxes[0].box, Cuboid(0, 100, 0, 10, 105, 10));
}

TEST(KxBoxes, WithBoxCopiesAndDropEmptyKeepsOrder) {
    const KxBoxes a = {KxBox(Cuboid(0, 0, 0, 1, 1, 1), {1, 2})};
    // withBox returns a new list, leaving a with its single box.
    const KxBoxes b = withBox(a, KxBox(Cuboid(), {2, 0}));
    EXPECT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    KxBoxes c = withBox(b, KxBox(Cuboid(), {3, 5}));
    // Only the two boxes with a default, empty Cuboid are dropped; the rest keep their order.
    dropEmptyBoxes(c);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].type, 1u);
    EXPECT_EQ(c[1].type, 3u);
    moveBoxes(c, Xzy(1, 2, 3));
    // The shift runs in x, z, y order: 1 along x, 2 along z, 3 along y.
    EXPECT_EQ(c[0].box, Cuboid(1, 2, 3, 2, 3, 4));
}

}  // namespace
