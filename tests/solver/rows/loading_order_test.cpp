#include "solver/rows/loading_order.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingOrder, Table) {
    using In = std::vector<std::pair<Rect4, uint32_t>>;
    const struct {
        const char* name;
        In blocks;
        std::vector<uint32_t> expected;
    } rows[] = {
        {"empty", {}, {}},
        // Ids given out of order. 7 at the origin is preceded by none; then
        // 1 (the others start at x 1200, not below its x1); then 4 (2 starts
        // at z 1000, not below its z1), then 2.
        {"two rows", {{Rect4(0, 1000, 1200, 2000), 1}, {Rect4(1200, 0, 2400, 1000), 4}, {Rect4(0, 0, 1200, 1000), 7},
                      {Rect4(1200, 1000, 2400, 2000), 2}},
         {7, 1, 4, 2}},
        // 2 starts at x 0 below 1's x1 and at z 300 below its z1: it precedes
        // 1, while 1 (x0 1000, not below 2's x1 1000) does not precede 2.
        {"staggered", {{Rect4(1000, 0, 2000, 500), 1}, {Rect4(0, 300, 1000, 800), 2}}, {2, 1}},
        // Each precedes the other (overlap): the nearest low corner to
        // (0, 0) goes first; equal distances by lower id.
        {"overlap", {{Rect4(100, 0, 500, 500), 3}, {Rect4(0, 100, 400, 600), 5}}, {3, 5}},
        {"overlap, farther", {{Rect4(150, 0, 500, 500), 3}, {Rect4(0, 100, 400, 600), 5}}, {5, 3}},
        // Blocks at one place all precede each other: every step takes the
        // nearest corner, all equal, so the lowest id.
        {"three at one place", {{Rect4(0, 0, 800, 1200), 9}, {Rect4(0, 0, 800, 1200), 2}, {Rect4(0, 0, 800, 1200), 5}},
         {2, 5, 9}},
        // 1 is preceded by both 3 and 5, which precede each other: 3 goes
        // first by the nearest corner (a tie with 5, lower id); then 5 has no
        // block left before it (1's x0 1000 is not below its x1 400), and 1
        // comes last.
        {"a taken block frees the next",
         {{Rect4(1000, 0, 1500, 500), 1}, {Rect4(100, 0, 500, 500), 3}, {Rect4(0, 100, 400, 600), 5}},
         {3, 5, 1}},
    };
    for (const auto& r : rows) EXPECT_EQ(loadingOrder(r.blocks), r.expected) << r.name;
}

}  // namespace
