/*
 * Tests PlacementPoint, an anchor on a level whose corner decides which way a footprint grows from
 * it. It also covers the helpers around it: rectangles and boxes placed from the point, pairs of
 * boxes set side by side, the four inward-facing corner points of a level rectangle, and a JSON
 * signature that round-trips the point. As the expected rectangles show, corner {1, 3} grows
 * toward +x and +z, and {0, 2} grows toward -x and -z.
 */
#include <gtest/gtest.h>

#include "solver/recipes/placement_point.h"

namespace {

TEST(PlacementPoint, FootprintsExtendTheWayTheSidesSay) {
    // The anchor is the low corner for {1, 3} and the high corner for {0, 2}.
    const PlacementPoint up(Anchor(100, 200, Corner{1, 3}), 0);
    EXPECT_EQ(up.rectOf(Xz(50, 30)), Rect4(100, 200, 150, 230));
    const PlacementPoint down(Anchor(100, 200, Corner{0, 2}), 0);
    EXPECT_EQ(down.rectOf(Xz(50, 30)), Rect4(50, 170, 100, 200));
    EXPECT_EQ(down.heightProfile(Xz(50, 30)), RectTag(Rect4(50, 170, 100, 200), 0));
    EXPECT_EQ(up.gXz(), Xz(100, 200));
    EXPECT_EQ(up.gCorner(), (Corner{1, 3}));
}

TEST(PlacementPoint, InnerPointAndText) {
    const PlacementPoint p(Anchor(100, 200, Corner{0, 3}), 500);
    // innerPoint steps one unit toward the side the corner opens on: {0, 3} moves x to 99 and z to
    // 201, and keeps the level 500 as y.
    EXPECT_EQ(p.innerPoint(), Xzy(99, 201, 500));
    EXPECT_EQ(p.text(), u"(100, 200, 500)");
    // The third argument becomes the tag. fromSlot takes y 300 and height 200, giving a range from
    // 300 to 500.
    EXPECT_EQ(rectTagFromLevelRect(10, 20, 300, 40, 50), RectTag(Rect4(10, 20, 40, 50), 300));
    EXPECT_EQ(Cuboid::fromSlot(10, 20, 40, 50, 300, 200), Cuboid(10, 20, 300, 40, 50, 500));
    const TaggedCuboid t(Cuboid(0, 0, 0, 1, 1, 1), -7);
    EXPECT_EQ(t.value, -7);
}

TEST(PlacementPoint, BoxesAndPairs) {
    const PlacementPoint p(Anchor(0, 0, Corner{1, 3}), 100);
    const std::vector<FootprintHeight> a{{Xz(600, 400), 300}};
    const std::vector<FootprintHeight> b{{Xz(500, 500), 200}};
    // The 300-high unit stands on the point's level, from 100 to 400.
    EXPECT_EQ(p.boxesOf(a), (std::vector<Cuboid>{Cuboid(0, 0, 100, 600, 400, 400)}));
    EXPECT_TRUE(p.pairBoxes({}, {}).empty());
    const auto pairs = p.pairBoxes(a, b);
    ASSERT_EQ(pairs.size(), 2u);
    // Beyond a along z, then beyond it along x; never overlapping a.
    EXPECT_EQ(pairs[0].second, Cuboid(0, 400, 100, 500, 900, 300));
    EXPECT_EQ(pairs[1].second, Cuboid(600, 0, 100, 1100, 500, 300));
    for (const auto& [first, second] : pairs) EXPECT_FALSE(first.overlaps(second));
    // Four pairs come back. From index 2, b is placed first at the anchor.
    const auto both = p.pairBoxesBothWays(a, b);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[2].first, Cuboid(0, 0, 100, 500, 500, 300));
}

TEST(PlacementPoint, CornerPointsPointInward) {
    // Points are ordered from the high corner (1000, 2000) down to (0, 0), each opening into the
    // rectangle.
    const std::vector<PlacementPoint> c = cornerPoints(LevelRect{0, 0, 1000, 2000, 700});
    ASSERT_EQ(c.size(), 4u);
    const Xz fp(100, 100);
    EXPECT_EQ(c[0].rectOf(fp), Rect4(900, 1900, 1000, 2000));
    EXPECT_EQ(c[1].rectOf(fp), Rect4(900, 0, 1000, 100));
    EXPECT_EQ(c[2].rectOf(fp), Rect4(0, 1900, 100, 2000));
    EXPECT_EQ(c[3].rectOf(fp), Rect4(0, 0, 100, 100));
    for (const PlacementPoint& p : c) EXPECT_EQ(p.y, 700);
}

}  // namespace

namespace {

// The placed footprint and box of each corner, and the signature that finds
// the point again: x, z, y and the corner's code (2 for +x, plus 1 for +z).
TEST(PlacementPoint, PlacedShapesAndSignature) {
    struct Row {
        Corner corner;
        Rect4 footprint;
        int code;
    };
    // The code adds 2 when the first corner value is 1 and adds 1 when the second is 3. The
    // footprint 600 x 800 then grows from (1000, 1000) accordingly.
    const Row rows[] = {{Corner{0, 2}, Rect4(400, 200, 1000, 1000), 0},
                        {Corner{0, 3}, Rect4(400, 1000, 1000, 1800), 1},
                        {Corner{1, 2}, Rect4(1000, 200, 1600, 1000), 2},
                        {Corner{1, 3}, Rect4(1000, 1000, 1600, 1800), 3}};
    for (const Row& r : rows) {
        const PlacementPoint p(Anchor(1000, 1000, r.corner), 900);
        EXPECT_EQ(p.placedFootprint(Xz(600, 800)), RectTag(r.footprint, 900));
        // The box rises from the level 900 by its 450 height to 1350.
        EXPECT_EQ(p.placedBox(Xzy(600, 800, 450)), Cuboid::fromRect(r.footprint, 900, 1350));
        const nlohmann::json sig = p.sig();
        EXPECT_EQ(sig, (nlohmann::json{{"x", 1000}, {"z", 1000}, {"y", 900}, {"jSide2", r.code}}));
        const std::optional<PlacementPoint> back = PlacementPoint::fromSig(sig);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(back->sameSig(p));
    }
    EXPECT_EQ(PlacementPoint(Anchor(-5, 7, Corner{1, 3}), 0).text(), u"(-5, 7, 0)");
}

TEST(PlacementPoint, SignatureRefusesWhatNamesNoPoint) {
    // Rejected: a missing jSide2, a code of 4, an x of 40000, a string x, and an array instead of
    // an object.
    const std::string bad[] = {R"({"x":1,"z":2,"y":3})", R"({"x":1,"z":2,"y":3,"jSide2":4})",
                               R"({"x":40000,"z":2,"y":3,"jSide2":0})", R"({"x":"1","z":2,"y":3,"jSide2":0})",
                               R"([1,2,3,0])"};
    for (const std::string& text : bad) EXPECT_FALSE(PlacementPoint::fromSig(nlohmann::json::parse(text))) << text;
    // sameSig also compares the corner, so matching x, z and y are not enough.
    EXPECT_FALSE(PlacementPoint(Anchor(1, 2, Corner{1, 3}), 3).sameSig(PlacementPoint(Anchor(1, 2, Corner{1, 2}), 3)));
}

}  // namespace
