/*
 * Exercises the per-type counts on T: countInSpace at depths 0 to 3, the gnDepth1 and gnDepth2
 * entry points, countPlain and splitCount, and layoutAnchored, which turns a request into blocks
 * that toTBoxes and check can verify. Worked cases pin exact numbers, and seeded random cases
 * check that counts never fall with depth, stay under volumeBound and match what the layouts
 * really hold. A spent TimeBudget shows which counts stop on a time limit.
 */
#include <random>
#include <thread>

#include "core/time_budget.h"
#include "solver/recipes/block_layout.h"
#include "solver/recipes/recipes_fixture.h"
#include "solver/recipes/single_type_fill.h"

namespace {

using Counts = RecipesTest;

TEST_F(Counts, WorkedExamples) {
    const struct {
        int l, w, h;
        OrientSet set;
        int x, z, y;
        int depth0, depth1, depth2;
    } cases[] = {
        {400, 300, 200, kAllOrients, 2400, 1200, 1000, 120, 120, 120},  // an exact grid
        {600, 400, 300, kUprightOrients, 1000, 1000, 300, 2, 3, 3},     // two blocks; no guillotine cut gives 4
        {600, 500, 100, kAllOrients, 1100, 1000, 100, 2, 3, 3},
        {600, 400, 300, kAllOrients, 300, 300, 300, 0, 0, 0},           // too large in every orientation
    };
    for (const auto& c : cases) {
        const T& t = type(c.l, c.w, c.h, c.set);
        SCOPED_TRACE(std::to_string(c.l) + "x" + std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(t.countInSpace(key(c.x, c.z, c.y, 0)), c.depth0);
        EXPECT_EQ(t.countInSpace(key(c.x, c.z, c.y, 1)), c.depth1);
        EXPECT_EQ(t.countInSpace(key(c.x, c.z, c.y, 2)), c.depth2);
        // gnDepth1 gets a depth-3 key and gnDepth2 a depth-0 key, yet each returns its own depth's
        // count, so neither reads the key's depth.
        EXPECT_EQ(t.gnDepth1(key(c.x, c.z, c.y, 3)), c.depth1);
        EXPECT_EQ(t.gnDepth2(key(c.x, c.z, c.y, 0)), c.depth2);
    }
}

TEST_F(Counts, DepthsOutsideZeroToThreeCountNothing) {
    const T& t = type(600, 400, 300);
    // 128 and 255 show that the high values of the depth byte also count nothing.
    for (int depth : {4, 127, 128, 200, 255}) EXPECT_EQ(t.countInSpace(key(2400, 2400, 2400, depth)), 0) << depth;
}

TEST_F(Counts, NeverFallAsTheDepthGrows) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 80; ++i) {
        theTMaster.clear();
        const T& t = type(pick(80, 700), pick(80, 700), pick(80, 700), i % 3 == 0 ? kUprightOrients : kAllOrients);
        const int x = pick(100, 1600), z = pick(100, 2200), y = pick(100, 1400);
        int32_t previous = 0;
        for (int depth = 0; depth <= 3; ++depth) {
            const int32_t c = t.countInSpace(key(x, z, y, depth));
            EXPECT_GE(c, previous) << t.l << "x" << t.w << "x" << t.h << " in " << x << "," << z << "," << y
                                   << " depth " << depth;
            // The depth-3 count must stay under the volume bound, as every lower depth must.
            EXPECT_LE(c, t.volumeBound(Xzy(x, z, y)));
            previous = c;
        }
    }
}

TEST_F(Counts, SpentBudgetStopsEveryDirectCountButThePlainOne) {
    const T& t = type(600, 400, 300);
    // A zero budget has run out once the sleep is over.
    TimeBudget budget(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int depth : {0, 1, 2, 3, 4})
        EXPECT_THROW(t.countInSpace(key(2400, 2400, 2400, depth)), G7SearchTimeLimitExpired) << depth;
    // countPlain runs with the budget spent and matches the best plain grid.
    EXPECT_EQ(t.countPlain(key(2400, 2400, 2400, 2)), t.bestGridCount(Xzy(2400, 2400, 2400)));
}

TEST_F(Counts, ModeOneWithAllOrientationsUsesTheTurnedRuns) {
    const T& t = type(600, 500, 100);
    // The fifth key argument sets mode 1; the same box and space give 3 at depth 1 in the worked
    // examples.
    EXPECT_EQ(t.countInSpace(key(1100, 1000, 100, 1, 1)), 3);
}

TEST_F(Counts, LayersAtDepthOneCarryAnotherHeightOnTheirFootprint) {
    // 3 layers of 300 fit 1000 high with 100 left; mode 0 keeps any box
    // above inside the layers' footprint.
    const T& t = type(500, 400, 300);
    const SpaceFillKey k = key(1000, 800, 1000, 1);
    EXPECT_GE(t.splitCount(k, 2), t.countPlain(k));
}

TEST_F(Counts, LayoutsRealiseTheirCountInsideTheSpace) {
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const SideTriple anchors[] = {{{2, 0, 4}}, {{3, 1, 4}}, {{4, 2, 0}}, {{0, 2, 4}}};
    for (int i = 0; i < 60; ++i) {
        theTMaster.clear();
        const T& t = type(pick(100, 600), pick(100, 600), pick(100, 600), i % 4 == 0 ? kUprightOrients : kAllOrients);
        // Spaces start up to 50 off the origin in x and z, so the layouts must honour the space
        // corner and not only its size.
        const Cuboid space(pick(0, 50), pick(0, 50), 0, pick(900, 1600), pick(900, 2000), pick(500, 1300));
        for (int depth = 0; depth <= 3; ++depth) {
            const SpaceFillReq req(space, anchors[static_cast<size_t>(i % 4)], 0, static_cast<uint8_t>(depth));
            const TBoxes blocks = toTBoxes(layoutAnchored(req, t), t.jt);
            int64_t units = 0;
            ASSERT_EQ(check(blocks, space, t, &units), "") << "depth " << depth;
            // Each layout holds exactly the count countInSpace promised for its request.
            EXPECT_EQ(units, t.countInSpace(req.key())) << "depth " << depth;
        }
    }
}

TEST_F(Counts, HighAnchorsPushTheLayoutToTheirFaces) {
    const T& t = type(600, 400, 300);
    const Cuboid space(0, 0, 0, 1300, 1300, 700);
    for (int depth : {0, 1, 3}) {
        // Anchor faces 3, 1, 4 pin the layout to high z, high x and the floor.
        const auto blocks = layoutAnchored(SpaceFillReq(space, SideTriple{{3, 1, 4}}, 0, static_cast<uint8_t>(depth)), t);
        Cuboid u = blocks.front().box;
        for (const auto& b : blocks) u.grow(b.box);
        EXPECT_EQ(u.x1, 1300) << depth;
        EXPECT_EQ(u.z1, 1300) << depth;
        EXPECT_EQ(u.y0, 0) << depth;
        // Anchor faces 2, 0, 4 pin it to the low corner instead.
        const auto low = layoutAnchored(SpaceFillReq(space, SideTriple{{2, 0, 4}}, 0, static_cast<uint8_t>(depth)), t);
        Cuboid v = low.front().box;
        for (const auto& b : low) v.grow(b.box);
        EXPECT_EQ(v.lo(), Xzy(0, 0, 0)) << depth;
    }
}

}  // namespace
