/*
 * Exercises the single-type fill recipes on the RecipesTest fixture. fillDepth1 and fillSpaceWithT
 * fill a space with blocks of one box type, and fillCountWithT stops at a requested count.
 * trimTBoxes and orderBySides reshape an existing block list. Every result goes through check,
 * which returns an empty string when it finds no fault with the blocks in the space and writes the
 * units they hold, so each test can compare that number with countInSpace for the same request.
 */
#include <random>

#include "solver/recipes/single_type_fill.h"
#include "solver/recipes/recipes_fixture.h"

namespace {

using SpaceFill = RecipesTest;

TEST_F(SpaceFill, DepthOneUprightSplitExample) {
    theSettings.spaceFillDepth = 1;
    // The space is exactly one box high, so only the floor plan matters: 1000 by 1000 takes two
    // 600 by 400 boxes in a plain grid, but a split does better.
    const T& t = type(600, 400, 300, kUprightOrients);
    const Cuboid space(0, 0, 0, 1000, 1000, 300);
    const TBoxes blocks = fillDepth1(space, t);
    ASSERT_EQ(blocks.size(), 2u);
    // The first block stands one box turned 400 along x and 600 along z; the second uses the
    // remaining 600 of x and holds two boxes 400 deep along z, 1 + 2 = 3 units.
    EXPECT_EQ(blocks[0].box, Cuboid(0, 0, 0, 400, 600, 300));
    EXPECT_EQ(blocks[1].box, Cuboid(400, 0, 0, 1000, 800, 300));
    int64_t units = 0;
    EXPECT_EQ(check(blocks, space, t, &units), "");
    EXPECT_EQ(units, 3);
}

TEST_F(SpaceFill, NothingFitsGivesNoBlockAtAnyDepth) {
    T& t = type(600, 400, 300);
    // The 250 extent of the space is below 300, the smallest side of the box, so no orientation
    // fits and every depth must come back empty.
    for (int depth = 0; depth <= 3; ++depth)
        EXPECT_TRUE(fillSpaceWithT(SpaceFillReq(Cuboid(0, 0, 0, 250, 2000, 2000), SideTriple{{2, 0, 4}}, 0,
                                                static_cast<uint8_t>(depth)),
                                   t)
                        .empty());
}

TEST_F(SpaceFill, FillsHoldTheirDepthsCount) {
    // Fixed seed, so the 60 random types and spaces repeat on every run.
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 60; ++i) {
        // Clearing the master first means each iteration registers a single fresh type.
        theTMaster.clear();
        T& t = type(pick(100, 700), pick(100, 700), pick(100, 700), i % 3 == 0 ? kUprightOrients : kAllOrients);
        const Cuboid space(0, 0, 0, pick(600, 2352), pick(600, 3000), pick(400, 2393));
        for (int depth = 0; depth <= 3; ++depth) {
            theSettings.spaceFillDepth = static_cast<uint8_t>(depth);
            const SpaceFillReq req(space, SideTriple{{2, 0, 4}}, 0, static_cast<uint8_t>(depth));
            const TBoxes blocks = fillSpaceWithT(req, t);
            int64_t units = 0;
            ASSERT_EQ(check(blocks, space, t, &units), "") << "depth " << depth;
            // Depth 1 and 2 fills may settle for a two-block split whose
            // count is the one they were promised.
            EXPECT_GE(units, t.countInSpace(SpaceFillReq(space, SideTriple{{2, 0, 4}}, 0, 0).key()));
            // The upper bound is the count promised for the request's own depth, so no depth may
            // overshoot its promise.
            EXPECT_LE(units, t.countInSpace(req.key())) << "depth " << depth;
        }
    }
}

TEST_F(SpaceFill, TrimKeepsSlicesThenRowsThenBoxes) {
    T& t = type(100, 100, 100);
    // One block of 4 x 3 x 2 = 24 unit cubes, asked to keep 17.
    const TBox block = makeTBox(Cuboid(0, 0, 0, 400, 300, 200), makeTPlacement(t.jt, 0, Xzy(4, 3, 2)));
    TBoxes list{block};
    trimTBoxes(list, 17, SideCodes{3, 1, 5});
    ASSERT_EQ(list.size(), 2u);
    // Two whole z slices of 4 x 2 = 8 units stay (16); the third slice is cut down to a single box
    // at its low x, floor corner.
    EXPECT_EQ(list[0].box, Cuboid(0, 0, 0, 400, 200, 200));
    EXPECT_EQ(list[0].unitCount(), 16);
    EXPECT_EQ(list[1].box, Cuboid(0, 200, 0, 100, 300, 100));
    EXPECT_EQ(list[1].unitCount(), 1);
}

TEST_F(SpaceFill, OrderBySidesAlongX) {
    T& t = type(100, 100, 100);
    TBoxes list;
    // The blocks are pushed out of x order so the sort has work to do.
    for (int x : {300, 0, 200, 100})
        list.push_back(makeTBox(Cuboid(x, 0, 0, x + 100, 100, 100), makeTPlacement(t.jt, 0, Xzy(1, 1, 1))));
    orderBySides(list, SideCodes{3, 1, 5});
    // After sorting, x0 rises 0, 100, 200, 300.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].box.x0, static_cast<int>(i) * 100);
}

TEST_F(SpaceFill, TrimNeverRemovesABlockThatCarriesAnother) {
    T& t = type(100, 100, 100);
    // A base block with a block on it, then a free block farther out.
    TBoxes list{makeTBox(Cuboid(0, 0, 0, 200, 200, 100), makeTPlacement(t.jt, 0, Xzy(2, 2, 1))),
                makeTBox(Cuboid(0, 0, 100, 200, 200, 200), makeTPlacement(t.jt, 0, Xzy(2, 2, 1))),
                makeTBox(Cuboid(0, 200, 0, 100, 300, 100), makeTPlacement(t.jt, 0, Xzy(1, 1, 1)))};
    // The list holds 4 + 4 + 1 = 9 units; trimming to 6 must drop 3.
    trimTBoxes(list, 6, SideCodes{3, 1, 5});
    int64_t units = 0;
    EXPECT_EQ(check(list, Cuboid(0, 0, 0, 300, 300, 300), t, &units), "");
    EXPECT_EQ(units, 6);
    // Any block lifted off the floor must still rest on some block that survived the trim.
    for (const TBox& upper : list)
        if (upper.box.y0 > 0) {
            bool supported = false;
            for (const TBox& lower : list) supported |= upper.box.restsOn(lower.box);
            EXPECT_TRUE(supported);
        }
}

TEST_F(SpaceFill, CountFillHoldsExactlyTheCountNearTheAnchor) {
    T& t = type(600, 400, 300);
    const Cuboid space(0, 0, 0, 2352, 5898, 2393);
    for (const SideTriple anchor : {SideTriple{{2, 0, 4}}, SideTriple{{3, 1, 4}}, SideTriple{{4, 2, 0}}}) {
        // 100000 is more than the space can hold, so that case checks the clamp to the full count.
        for (int n : {1, 17, 100, 150, 100000}) {
            const TBoxes blocks = fillCountWithT(SpaceFillReq(space, anchor, 0, 2), TCount(t.jt, n));
            int64_t units = 0;
            ASSERT_EQ(check(blocks, space, t, &units), "");
            const int32_t all = t.countInSpace(SpaceFillReq(space, anchor, 0, 2).key());
            // The fill gives exactly n when it fits and otherwise the depth-2 count of the whole
            // space.
            EXPECT_EQ(units, std::min(n, all));
        }
    }
}

}  // namespace
