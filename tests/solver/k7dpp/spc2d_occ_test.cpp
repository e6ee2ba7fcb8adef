/*
 * Checks a two-dimensional occupancy made of deck rectangles and occupied rectangles on them.
 * buildGrids turns the deck and occupied rectangles into sorted distinct x and z edge lists;
 * openings lists, at a point, the corner quadrants that are on the deck and not inside an occupied
 * rectangle; accepts tells whether a rectangle lies wholly on the deck and overlaps nothing
 * occupied. From the cases, Corner's first field is 1 toward larger x and 0 toward smaller x, and
 * its second is 3 toward larger z and 2 toward smaller z.
 */
#include "solver/k7dpp/spc2d_occ.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 40 x 40 deck with A = (0, 20)-(10, 30) on the left wall and
// B = (20, 0)-(30, 10) on the nose wall.
Spc2dOcc twoBlocks() {
    Spc2dOcc occ;
    occ.deck = {Rect4(0, 0, 40, 40)};
    occ.occupied = {Rect4(0, 20, 10, 30), Rect4(20, 0, 30, 10)};
    // The grids are built from deck and occupied, so both must be set before this call.
    occ.buildGrids();
    return occ;
}

TEST(Spc2dOccTest, GridsAreTheSortedDistinctEdges) {
    const Spc2dOcc occ = twoBlocks();
    // Deck edges 0 and 40, A at x 0 and 10, B at x 20 and 30 give 0, 10, 20, 30, 40; z is
    // symmetric.
    EXPECT_EQ(occ.xs, (std::vector<int16_t>{0, 10, 20, 30, 40}));
    EXPECT_EQ(occ.zs, (std::vector<int16_t>{0, 10, 20, 30, 40}));

    Spc2dOcc two;
    two.deck = {Rect4(0, 0, 50, 20), Rect4(10, 20, 40, 60)};
    two.buildGrids();
    // x edges 0, 50, 10, 40 sort to 0, 10, 40, 50; the z edge 20 shared by both rectangles appears
    // once.
    EXPECT_EQ(two.xs, (std::vector<int16_t>{0, 10, 40, 50}));
    EXPECT_EQ(two.zs, (std::vector<int16_t>{0, 20, 60}));

    Spc2dOcc none;
    none.buildGrids();
    EXPECT_TRUE(none.xs.empty());
    EXPECT_TRUE(none.zs.empty());
}

TEST(Spc2dOccTest, OpeningsAtAPoint) {
    const Spc2dOcc occ = twoBlocks();
    struct Case {
        Xz p;
        std::vector<Corner> open;
    };
    const std::vector<Case> cases = {
        {Xz(0, 0), {Corner{1, 3}}},                                              // deck corner
        {Xz(40, 40), {Corner{0, 2}}},                                            // far deck corner
        {Xz(10, 10), {Corner{1, 3}, Corner{1, 2}, Corner{0, 3}, Corner{0, 2}}},  // free crossing
        {Xz(10, 20), {Corner{1, 3}, Corner{1, 2}, Corner{0, 2}}},                // A's corner: (9, 21) is inside A
        {Xz(20, 10), {Corner{1, 3}, Corner{0, 3}, Corner{0, 2}}},                // B's corner: (21, 9) is inside B
        {Xz(5, 25), {}},                                                         // inside A
        {Xz(50, 50), {}},                                                        // off the deck
    };
    // Openings come in a fixed order, {1,3}, {1,2}, {0,3}, {0,2}, with blocked quadrants left out.
    for (const Case& c : cases) EXPECT_EQ(occ.openings(c.p), c.open) << c.p.x << ", " << c.p.z;
}

TEST(Spc2dOccTest, AcceptsWhatLiesOnTheDeckAndOverlapsNothing) {
    const Spc2dOcc occ = twoBlocks();
    struct Case {
        const char* name;
        Rect4 r;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"touching A and B", Rect4(10, 10, 30, 30), true},
        {"1 mm into A", Rect4(9, 10, 29, 30), false},
        {"1 mm into B", Rect4(10, 9, 30, 29), false},
        {"free, touching nothing", Rect4(14, 15, 34, 35), true},
        {"the deck's far corner", Rect4(30, 30, 40, 40), true},
        {"1 mm past the deck", Rect4(31, 31, 41, 41), false},
        {"on the occupied rectangle itself", Rect4(0, 20, 10, 30), false},
    };
    for (const Case& c : cases) EXPECT_EQ(occ.accepts(c.r), c.accepted) << c.name;
}

TEST(Spc2dOccTest, DeckRectanglesThatTouchMakeOneFloor) {
    Spc2dOcc occ;
    occ.deck = {Rect4(0, 0, 20, 40), Rect4(20, 0, 40, 40)};
    // The rectangle spans the seam at x 20 and is accepted because the two deck rectangles meet
    // there.
    EXPECT_TRUE(occ.accepts(Rect4(10, 0, 30, 10)));
    // 10 apart, a corner in the gap is off the deck.
    occ.deck = {Rect4(0, 0, 20, 40), Rect4(30, 0, 50, 40)};
    EXPECT_FALSE(occ.accepts(Rect4(10, 0, 25, 10)));
    // (25, 20) lies in the gap between the decks, so no quadrant opens there.
    EXPECT_EQ(occ.openings(Xz(25, 20)), std::vector<Corner>{});
    // On the right edge of the left deck only the two quadrants toward smaller x are open.
    EXPECT_EQ(occ.openings(Xz(20, 20)), (std::vector<Corner>{Corner{0, 3}, Corner{0, 2}}));
}

}  // namespace
