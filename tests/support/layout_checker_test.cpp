#include "support/layout_checker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const Cuboid kRoom = Cuboid::fromSize(1200, 1000, 600);

layout::Expectation cartons(int64_t count) { return {kRoom, {{Xzy(600, 400, 300), OrientSet(3), count}}, count}; }

TEST(LayoutChecker, AcceptsAGridOfCartons) {
    const std::vector<Cuboid> boxes = layout::gridOfUnits(kRoom, Xzy(600, 400, 300));
    ASSERT_EQ(boxes.size(), 8u);
    EXPECT_TRUE(layout::check(cartons(8), boxes));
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
        EXPECT_NE(std::string(r.message()).find(c.message), std::string::npos) << c.what << ": " << r.message();
    }
    // Boxes that only touch do not overlap.
    EXPECT_TRUE(layout::check(cartons(2), std::vector<Cuboid>{a, Cuboid(600, 0, 0, 1200, 400, 300)}));
}

TEST(LayoutChecker, BlocksDivideIntoUnits) {
    const std::vector<Cuboid> units = layout::unitsOfBlock(Cuboid(0, 0, 0, 1200, 800, 600), Xzy(2, 2, 2));
    EXPECT_EQ(units.size(), 8u);
    EXPECT_TRUE(layout::check(cartons(8), units));
    EXPECT_TRUE(layout::unitsOfBlock(Cuboid(0, 0, 0, 1201, 800, 600), Xzy(2, 2, 2)).empty());
}

// A container load of many thousand cartons, one of them pushed into its
// neighbour: the one overlap is found (the buckets keep this linear).
TEST(LayoutChecker, FindsOneOverlapAmongManyThousandBoxes) {
    const Cuboid container = Cuboid::fromSize(2352, 12032, 2698);
    std::vector<Cuboid> boxes = layout::gridOfUnits(container, Xzy(100, 100, 100));
    ASSERT_GT(boxes.size(), 60000u);
    layout::Expectation e{container, {{Xzy(100, 100, 100), OrientSet(63), -1}}, static_cast<int64_t>(boxes.size())};
    EXPECT_TRUE(layout::check(e, boxes));
    boxes[5000].shift(Xzy(50, 0, 0));
    const testing::AssertionResult r = layout::check(e, boxes);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("box 5000 (950, 9700, 100)-(1050, 9800, 200) overlaps box 5001"), std::string::npos) << r.message();
}

// The floor view: footprints on a deck, each in one of its two upright
// orientations.
TEST(LayoutChecker, FloorViewChecksDeckPlacements) {
    const std::vector<layout::Kind> kinds = {layout::floorKind(400, 300, OrientSet(3), 2)};
    const std::vector<layout::Box> good = {layout::floorBox(Rect4(0, 0, 400, 300)),
                                           layout::floorBox(Rect4(900, 600, 1200, 1000))};
    EXPECT_TRUE(layout::checkFloor(Xz(1200, 1000), good, 2, kinds));
    EXPECT_FALSE(layout::checkFloor(Xz(1200, 999), good, 2, kinds));
    EXPECT_FALSE(layout::checkFloor(Xz(1200, 1000), {good[0], layout::floorBox(Rect4(399, 0, 799, 300))}, 2));
    // Lengthwise only: a turned footprint is refused.
    EXPECT_FALSE(layout::checkFloor(Xz(1200, 1000), good, 2, {layout::floorKind(400, 300, OrientSet(1), 2)}));
}

}  // namespace
