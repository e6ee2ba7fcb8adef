#include <random>

#include "solver/recipes/recipes_fixture.h"

namespace {

using MinLength = RecipesTest;

TEST_F(MinLength, DirectLengthsHoldTheirCountAndNoShorterStopDoes) {
    const T& t = type(387, 253, 191);
    std::mt19937 rng(1);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 12; ++i) {
        const Xzy space(pick(600, 2352), pick(600, 4000), pick(400, 1500));
        const int32_t all = t.countInSpace(SpaceFillKey::fromSize(space));
        const int32_t need = pick(1, std::max(1, all));
        for (int axis = 0; axis < 3; ++axis) {
            const auto len = gLMinDirect0w(t, space, axis, need);
            ASSERT_TRUE(len.has_value());
            Xzy part = space;
            part.component(axis) = *len;
            EXPECT_GE(t.countInSpace(SpaceFillKey::fromSize(part)), need);
            const Quant& q = t.grid.quant(axis);
            const uint32_t j = q.toJ(*len);
            if (j > 0 && q.toL(j) == *len) {
                part.component(axis) = q.toL(j - 1);
                EXPECT_LT(t.countInSpace(SpaceFillKey::fromSize(part)), need);
            }
        }
        EXPECT_FALSE(gLMinDirect0w(t, space, 1, all + 1).has_value());
    }
}

TEST_F(MinLength, RecipeLengthsAgreeWithTheirCells) {
    theSettings.t.setComputeMode(1);
    T& t = type(600, 400, 300);
    const Xzy space(2352, 6000, 2393);
    const int32_t all = t.count(space);
    for (int32_t need : {1, 7, 100, all}) {
        for (int axis = 0; axis < 3; ++axis) {
            const auto len = t.gLMin(space, axis, need);
            ASSERT_TRUE(len.has_value()) << need << " axis " << axis;
            Xzy part = space;
            part.component(axis) = *len;
            EXPECT_GE(t.count(part), need);
            // And the stop below it holds fewer.
            const Quant& q = t.grid.quant(axis);
            const uint32_t j = q.toJ(*len);
            if (j > 0) {
                part.component(axis) = q.toL(j - 1);
                EXPECT_LT(t.count(part), need) << need << " axis " << axis;
            }
        }
    }
    EXPECT_FALSE(t.gLMin(space, 1, all + 1).has_value());
}

// Cartons 600 x 400 x 300 lying on their 400 side (600 x 300 or 300 x 600 on
// the floor, 400 high) in a space 900 wide and 400 high: along z a stretch of
// 600 holds three (300 x 600 side by side), 300 more holds one (600 x 300), and
// no stretch holds more than its floor area over 180,000. So the shortest
// lengths are 300 for 1, 600 for 2 and 3, 900 for 4, 1,200 for 5 and 6, 1,500
// for 7. The volume bound starts the search below these, and for 4 and 7 the
// one-orientation estimate (1,200 and 1,800) lies above them.
TEST_F(MinLength, RecipeLengthsAreTheShortestThatHoldTheCount) {
    theSettings.t.setComputeMode(1);
    T& t = type(600, 400, 300, OrientSet(0b001100));
    const Xzy space(900, 6000, 400);
    struct Case {
        int32_t need;
        int16_t z;
    };
    const Case cases[] = {{1, 300}, {2, 600}, {3, 600}, {4, 900}, {5, 1200}, {6, 1200}, {7, 1500}};
    for (const Case& c : cases) {
        const auto z = t.gLMin(space, 1, c.need);
        ASSERT_TRUE(z.has_value()) << c.need;
        EXPECT_EQ(*z, c.z) << c.need;
    }
}

TEST_F(MinLength, FrontierFallsInXAsZGrowsAndTheMemoFollowsTheSettings) {
    theSettings.spaceFillDepth = 1;
    T& t = type(600, 400, 300);
    const std::vector<Xz> frontier = t.footprintFrontier(Xzy(2352, 6000, 1200), 40, 15);
    ASSERT_FALSE(frontier.empty());
    std::vector<Xz> byZ = frontier;
    std::sort(byZ.begin(), byZ.end(), [](Xz a, Xz b) { return a.z < b.z; });
    for (size_t i = 1; i < byZ.size(); ++i) EXPECT_LT(byZ[i].x, byZ[i - 1].x);
    for (Xz f : frontier) EXPECT_GE(t.countInSpace(SpaceFillKey::fromSize(Xzy(f.x, f.z, 1200))), 40);

    const std::vector<Xz> first = gl2s(t, Xzy(2352, 6000, 1200), 40);
    const int32_t stamp = t.frontierStamp;
    theSettings.spaceFillDepth = 2;
    gl2s(t, Xzy(2352, 6000, 1200), 40);
    EXPECT_NE(t.frontierStamp, stamp);
    EXPECT_TRUE(gl2s(t, Xzy(300, 300, 1200), 40).empty());
    EXPECT_LE(first.size(), 7u);
}

}  // namespace
