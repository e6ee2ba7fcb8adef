#include "drawing/viz3d_order.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <numeric>

namespace {

Viz3dItem item(int x0, int z0, int y0, int x1, int z1, int y1, uint32_t id, int32_t kind = 0) {
    return Viz3dItem{Cuboid(x0, z0, y0, x1, z1, y1), kind, id, u""};
}

TEST(Viz3dPairOrder, OcclusionTable) {
    const ViewDir3d v = ViewDir3d::fromAngles(45, 25);
    const ViewDir3d alongX = ViewDir3d::fromAngles(90, 0);  // (1, ~0, 0)
    const struct {
        const char* name;
        Viz3dItem a, b;
        ViewDir3d dir;
        int expected;
    } rows[] = {
        {"side by side, a lower x", item(0, 0, 0, 100, 100, 100, 0), item(100, 0, 0, 200, 100, 100, 1), v, 0},
        {"side by side, a higher x", item(100, 0, 0, 200, 100, 100, 0), item(0, 0, 0, 100, 100, 100, 1), v, 1},
        {"stacked, a below", item(0, 0, 0, 100, 100, 100, 0), item(0, 0, 100, 100, 100, 200, 1), v, 0},
        {"stacked, a above", item(0, 0, 100, 100, 100, 200, 0), item(0, 0, 0, 100, 100, 100, 1), v, 1},
        {"far apart across the view", item(0, 500, 0, 100, 600, 100, 0), item(500, 0, 0, 600, 100, 100, 1), v, 2},
        {"interpenetrating", item(0, 0, 0, 100, 100, 100, 0), item(50, 50, 50, 150, 150, 150, 1), v, 3},
        {"touching on a flat axis overlaps", item(0, 0, 0, 100, 100, 100, 0), item(100, 100, 0, 200, 200, 100, 1),
         alongX, 0},
        {"a gap on a flat axis is apart", item(0, 0, 0, 100, 100, 100, 0), item(100, 101, 0, 200, 200, 100, 1),
         alongX, 2},
    };
    for (const auto& r : rows) EXPECT_EQ(viz3dPairOrder(r.a, r.b, r.dir), r.expected) << r.name;
}

TEST(Viz3dSort, ViewDirectionOfTheDrawings) {
    const ViewDir3d v = ViewDir3d::fromAngles(45, 25);
    // cos 25 sin 45, cos 25 cos 45, sin 25.
    EXPECT_NEAR(v.dx, 0.6408563820557885, 1e-12);
    EXPECT_NEAR(v.dz, 0.6408563820557885, 1e-12);
    EXPECT_NEAR(v.dy, 0.42261826174069944, 1e-12);
}

TEST(Viz3dSort, OrdersBackToFront) {
    const ViewDir3d v = ViewDir3d::fromAngles(45, 25);
    EXPECT_TRUE(gViz3dSortedIs({}, v).empty());
    EXPECT_EQ(gViz3dSortedIs({item(0, 0, 0, 1, 1, 1, 7)}, v), std::vector<uint32_t>{0});
    // The demonstration's three boxes, given front first. The back box
    // (index 2) is behind both others; the front and the top box touch
    // along one edge only, and the pair test then puts the first of the
    // pair behind: front (0) before top (1).
    const std::vector<Viz3dItem> three = {item(0, 200, 0, 200, 400, 100, 2), item(0, 0, 100, 200, 200, 200, 1),
                                          item(0, 0, 0, 200, 200, 100, 0)};
    EXPECT_EQ(gViz3dSortedIs(three, v), (std::vector<uint32_t>{2, 0, 1}));
    // No occlusion: the key alone, smaller depth first.
    const std::vector<Viz3dItem> apart = {item(500, 0, 0, 700, 100, 100, 0), item(0, 500, 0, 100, 600, 100, 1)};
    EXPECT_EQ(gViz3dSortedIs(apart, v), (std::vector<uint32_t>{1, 0}));
    // Equal depth and no occlusion (the same box four times): honeycomb,
    // cargo, dunnage, corner.
    std::vector<Viz3dItem> same;
    for (auto [id, kind] : {std::pair{0u, 3}, {1u, 0}, {2u, 2}, {3u, 1}}) same.push_back(item(0, 0, 0, 100, 100, 100, id, kind));
    EXPECT_EQ(gViz3dSortedIs(same, v), (std::vector<uint32_t>{2, 1, 3, 0}));
}

TEST(Viz3dSort, CyclesArePaintedTogetherInKeyOrder) {
    // 0 -> 1 -> 2 -> 0 and 2 -> 3; keys by id, but node 1 has the smallest.
    const std::vector<std::vector<uint32_t>> succ = {{1}, {2}, {0, 3}, {}};
    std::vector<Viz3dSortKey> keys(4);
    const uint32_t ids[] = {5, 1, 9, 0};
    for (int i = 0; i < 4; ++i) keys[i].id = ids[i];
    std::vector<uint32_t> in = {1, 1, 1, 1};
    EXPECT_EQ(topoSortKahnStable(4, succ, in, keys).size(), 0u);
    EXPECT_EQ(topoSortBySccStable(4, succ, keys), (std::vector<uint32_t>{1, 0, 2, 3}));
    // Components close in visiting order: {0, 1} first, then {2}; the edge
    // from {2} puts it first although its key is larger.
    const std::vector<std::vector<uint32_t>> succ2 = {{1}, {0}, {0}};
    std::vector<Viz3dSortKey> keys2(3);
    keys2[0].id = 2;
    keys2[1].id = 0;
    keys2[2].id = 9;
    EXPECT_EQ(topoSortBySccStable(3, succ2, keys2), (std::vector<uint32_t>{2, 1, 0}));
}

// One cycle through 8191 nodes runs on a 256 KiB thread stack: the search
// for components keeps its path on the heap.
TEST(Viz3dSort, LongCycleRunsOnASmallStack) {
    struct Job {
        uint32_t n = 8191;
        std::vector<std::vector<uint32_t>> succ;
        std::vector<Viz3dSortKey> keys;
        std::vector<uint32_t> order;
    } job;
    job.succ.resize(job.n);
    job.keys.resize(job.n);
    for (uint32_t i = 0; i < job.n; ++i) {
        job.succ[i].push_back((i + 1) % job.n);
        job.keys[i].id = job.n - i;  // the last node has the smallest key
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      Job& j = *static_cast<Job*>(p);
                      j.order = topoSortBySccStable(j.n, j.succ, j.keys);
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(job.order.size(), job.n);
    EXPECT_EQ(job.order.front(), job.n - 1);
    EXPECT_EQ(job.order.back(), 0u);
    std::vector<uint32_t> sorted = job.order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> all(job.n);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(sorted, all);
}

TEST(Viz3dSort, StackedGridGivesEveryIndexOnceBelowFirst) {
    const ViewDir3d v = ViewDir3d::fromAngles(45, 25);
    std::vector<Viz3dItem> items;
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            for (int y = 0; y < 3; ++y)
                items.push_back(item(x * 100, z * 100, y * 100, x * 100 + 100, z * 100 + 100, y * 100 + 100,
                                     static_cast<uint32_t>(items.size())));
    const auto order = gViz3dSortedIs(items, v);
    ASSERT_EQ(order.size(), items.size());
    std::vector<size_t> pos(items.size());
    for (size_t k = 0; k < order.size(); ++k) pos[order[k]] = k;
    // Every pair with an occlusion is painted behind first.
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            const int r = viz3dPairOrder(items[i], items[j], v);
            if (r == 0) { EXPECT_LT(pos[i], pos[j]) << i << " " << j; }
            if (r == 1) { EXPECT_LT(pos[j], pos[i]) << i << " " << j; }
        }
    // The lowest box of the far corner column is first, the top front one last.
    EXPECT_EQ(order.front(), 0u);
    EXPECT_EQ(order.back(), items.size() - 1);
}

TEST(Viz3dSort, PairsLeftOutOfTheShadowGridAreApart) {
    // Random boxes, touching, apart and interpenetrating, some far larger
    // than the rest, seen from the drawings' directions, along the axes and
    // with components below the pair test's threshold.
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    std::vector<Viz3dItem> items;
    for (uint32_t i = 0; i < 400; ++i) {
        const int x0 = next(30) * 50, z0 = next(60) * 50, y0 = next(10) * 50;
        const int big = i % 97 == 0 ? 20 : 1;
        items.push_back(item(x0, z0, y0, x0 + (1 + next(4)) * 50 * big, z0 + (1 + next(4)) * 50, y0 + (1 + next(4)) * 50,
                             i));
    }
    const ViewDir3d views[] = {ViewDir3d::fromAngles(45, 25), ViewDir3d::fromAngles(-30, 60), ViewDir3d{0, 1, 0},
                               ViewDir3d{0, 0, 1}, ViewDir3d{0.0005, 0.8, 0.6}, ViewDir3d{0, 0, 0}};
    for (const ViewDir3d& v : views) {
        std::vector<std::pair<uint32_t, uint32_t>> pairs = viz3dFacingPairs(items, v);
        std::sort(pairs.begin(), pairs.end());
        ASSERT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end());
        for (const auto& [i, j] : pairs) ASSERT_LT(i, j);
        size_t facing = 0;
        for (uint32_t i = 0; i < items.size(); ++i)
            for (uint32_t j = i + 1; j < items.size(); ++j) {
                if (viz3dPairOrder(items[i], items[j], v) == 2) continue;
                ++facing;
                EXPECT_TRUE(std::binary_search(pairs.begin(), pairs.end(), std::make_pair(i, j)))
                    << v.dx << " " << v.dz << " " << v.dy << ": " << i << " " << j;
            }
        // The grid leaves most of the apart pairs out.
        EXPECT_LT(pairs.size(), items.size() * (items.size() - 1) / 8) << v.dx << " " << v.dz << " " << v.dy;
        EXPECT_GE(pairs.size(), facing);
    }
}

}  // namespace
