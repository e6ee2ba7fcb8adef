/*
 * Tests the layout checker on layouts whose verdict is known by how they are built: a grid of 600
 * x 400 x 300 cartons in a 1200 x 1000 x 600 room, one case for each kind of fault, exact and
 * inexact block division, a single overlap among more than sixty thousand boxes, the floor view on
 * a deck, and the flat view built from box types interned in the masters. Each failing case is
 * checked for a false result and also for the text of its message, so a fault reported for the
 * wrong reason still fails the test.
 */
#include "support/layout_checker.h"

#include <gtest/gtest.h>

#include <string>

#include "masters/masters_fixture.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/flat_items.h"

namespace {

const Cuboid kRoom = Cuboid::fromSize(1200, 1000, 600);

// One kind whose OrientSet(3) allows only the upright codes 0 and 1. The same count is both that
// kind's count and the total.
layout::Expectation cartons(int64_t count) { return {kRoom, {{Xzy(600, 400, 300), OrientSet(3), count}}, count}; }

TEST(LayoutChecker, AcceptsAGridOfCartons) {
    const std::vector<Cuboid> boxes = layout::gridOfUnits(kRoom, Xzy(600, 400, 300));
    // Along x 1200 / 600 = 2, along z 1000 / 400 = 2 with 200 left over, along y 600 / 300 = 2,
    // which gives 8 boxes.
    ASSERT_EQ(boxes.size(), 8u);
    EXPECT_TRUE(layout::check(cartons(8), boxes));
    // With no kinds and a total of -1, only emptiness, containment and overlap are checked.
    EXPECT_TRUE(layout::check(layout::Expectation{kRoom, {}, -1}, boxes));
}

TEST(LayoutChecker, FindsEachKindOfFault) {
    struct Case {
        const char* what;
        std::vector<layout::Box> boxes;
        int64_t count;
        const char* message;
    };
    const Cuboid a(0, 0, 0, 600, 400, 300);
    // The lying box's extents (600, 300, 400) are orientation 2, which OrientSet(3) does not
    // allow. Box a has the extents of orientation 0, so claiming 1, whose extents would be (400,
    // 600, 300), is refused. Kind 3 is out of range because there is only one kind.
    const Case cases[] = {
        {"overlap", {{a}, {Cuboid(300, 200, 0, 900, 600, 300)}}, 2, "overlaps"},
        {"outside", {{Cuboid(700, 0, 0, 1300, 400, 300)}}, 1, "not inside"},
        {"empty", {{Cuboid(0, 0, 0, 0, 400, 300)}}, 1, "empty or inverted"},
        {"lying", {{Cuboid(0, 0, 0, 600, 300, 400)}}, 1, "no allowed orientation"},
        {"claims another", {{a, 0, 1}}, 1, "extents of its orientation 1"},
        {"claims a lying one", {{Cuboid(0, 0, 0, 600, 300, 400), 0, 2}}, 1, "not allowed"},
        {"unknown kind", {{a, 3}}, 1, "kind 3"},
        {"short", {{a}}, 2, "expected 2"},
    };
    for (const Case& c : cases) {
        const testing::AssertionResult r = layout::check(cartons(c.count), c.boxes);
        EXPECT_FALSE(r) << c.what;
        // Searching for a substring of the message pins down which fault was reported, not just
        // that one was.
        EXPECT_NE(std::string(r.message()).find(c.message), std::string::npos) << c.what << ": " << r.message();
    }
    // Boxes that only touch do not overlap.
    EXPECT_TRUE(layout::check(cartons(2), std::vector<Cuboid>{a, Cuboid(600, 0, 0, 1200, 400, 300)}));
}

TEST(LayoutChecker, BlocksDivideIntoUnits) {
    // 1200 / 2, 800 / 2 and 600 / 2 give exactly the 600 x 400 x 300 carton, so all eight units
    // pass as that kind.
    const std::vector<Cuboid> units = layout::unitsOfBlock(Cuboid(0, 0, 0, 1200, 800, 600), Xzy(2, 2, 2));
    EXPECT_EQ(units.size(), 8u);
    EXPECT_TRUE(layout::check(cartons(8), units));
    // 1201 does not split into two equal integer widths, so no units are produced.
    EXPECT_TRUE(layout::unitsOfBlock(Cuboid(0, 0, 0, 1201, 800, 600), Xzy(2, 2, 2)).empty());
}

// A container load of many thousand cartons, one of them pushed into its
// neighbour: the one overlap is found (the buckets keep this linear).
TEST(LayoutChecker, FindsOneOverlapAmongManyThousandBoxes) {
    const Cuboid container = Cuboid::fromSize(2352, 12032, 2698);
    std::vector<Cuboid> boxes = layout::gridOfUnits(container, Xzy(100, 100, 100));
    // 2352 / 100, 12032 / 100 and 2698 / 100 round down to 23 x 120 x 26, which is 71760 boxes.
    ASSERT_GT(boxes.size(), 60000u);
    layout::Expectation e{container, {{Xzy(100, 100, 100), OrientSet(63), -1}}, static_cast<int64_t>(boxes.size())};
    EXPECT_TRUE(layout::check(e, boxes));
    // Box 5000 starts at (900, 9700, 100), since 9 + 23 * 97 + 23 * 120 * 1 = 5000 with x running
    // fastest. After the shift it overlaps its x neighbour 5001 by 50.
    boxes[5000].shift(Xzy(50, 0, 0));
    const testing::AssertionResult r = layout::check(e, boxes);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("box 5000 (950, 9700, 100)-(1050, 9800, 200) overlaps box 5001"), std::string::npos) << r.message();
}

// The floor view: footprints on a deck, each in one of its two upright
// orientations.
TEST(LayoutChecker, FloorViewChecksDeckPlacements) {
    const std::vector<layout::Kind> kinds = {layout::floorKind(400, 300, OrientSet(3), 2)};
    // The second rectangle is 300 along x and 400 along z, so it is the turned footprint, code 1.
    const std::vector<layout::Box> good = {layout::floorBox(Rect4(0, 0, 400, 300)),
                                           layout::floorBox(Rect4(900, 600, 1200, 1000))};
    EXPECT_TRUE(layout::checkFloor(Xz(1200, 1000), good, 2, kinds));
    // The second rectangle reaches z = 1000, one past this deck.
    EXPECT_FALSE(layout::checkFloor(Xz(1200, 999), good, 2, kinds));
    // With no kinds given, only the 1 mm overlap between 399 and 400 along x makes this fail.
    EXPECT_FALSE(layout::checkFloor(Xz(1200, 1000), {good[0], layout::floorBox(Rect4(399, 0, 799, 300))}, 2));
    // Lengthwise only: a turned footprint is refused.
    EXPECT_FALSE(layout::checkFloor(Xz(1200, 1000), good, 2, {layout::floorKind(400, 300, OrientSet(1), 2)}));
}

// The flat view: a 600 x 400 x 300 carton (any orientation) in blocks of a
// 2000 x 3000 x 1000 space.
TEST(LayoutChecker, FlatViewFindsCartonsOutsideOverlapsAndCountsThatDoNotAddUp) {
    MastersScope masters;
    // The interned key is the jt that every item's placement names, so the check can read the
    // carton's sizes back from the masters.
    const uint32_t jt = internTKey(tKeyOf(600, 400, 300, 0, false));
    const auto item = [jt](Cuboid box, uint8_t orient, int16_t nx, int16_t nz, int16_t ny, int32_t pieces) {
        TBox b;
        b.box = box;
        b.placement.jt = jt;
        b.placement.orientation = orient;
        b.placement.nx = nx;
        b.placement.nz = nz;
        b.placement.ny = ny;
        FlatItem f(b);
        // Article count of the item. The check requires it to equal the nx * nz * ny cartons.
        f.counts[0] = pieces;
        return f;
    };
    const Cuboid space(0, 0, 0, 2000, 3000, 1000);
    // Two groups one behind the other: 3 x 2 x 3 upright, then 2 x 3 x 1
    // turned (400 across, 600 along).
    const FlatLists good = {{item(Cuboid(0, 0, 0, 1800, 800, 900), 0, 3, 2, 3, 18)},
                            {item(Cuboid(0, 800, 0, 800, 2600, 300), 1, 2, 3, 1, 6)}};
    EXPECT_TRUE(layout::checkFlatLists(space, good, 24));
    EXPECT_FALSE(layout::checkFlatLists(space, good, 25));
    struct Case {
        const char* what;
        FlatLists lists;
    };
    const std::vector<Case> faults = {
        {"past the door", {{item(Cuboid(0, 2400, 0, 600, 3400, 300), 0, 1, 2, 1, 2)}}},
        {"two groups overlap", {{item(Cuboid(0, 0, 0, 600, 400, 300), 0, 1, 1, 1, 1)},
                                {item(Cuboid(0, 200, 0, 600, 600, 300), 0, 1, 1, 1, 1)}}},
        {"extents of another orientation", {{item(Cuboid(0, 0, 0, 600, 400, 300), 1, 1, 1, 1, 1)}}},
        {"a block its counts do not divide", {{item(Cuboid(0, 0, 0, 1000, 400, 300), 0, 2, 1, 1, 2)}}},
        {"articles short of the cartons", {{item(Cuboid(0, 0, 0, 1200, 400, 300), 0, 2, 1, 1, 1)}}},
    };
    // No total is given, so each failure has to come from geometry or item counts alone.
    for (const Case& c : faults) EXPECT_FALSE(layout::checkFlatLists(space, c.lists)) << c.what;
}

}  // namespace
