/*
 * Checks the floor geometry helpers: profiles of width/depth bands and their greatest depth, the
 * beam that keeps the shallowest profile's slot, cut lines, the order in which floor rectangles
 * are drawn, points on blocks and small comparisons. The legacy cases hold legacyStepOf to stepN0
 * on the same step. The beam case builds a ProfileBeam from a PieceSet.
 */
#include "solver/rows/floor_geometry.h"

#include <gtest/gtest.h>

#include "masters/ctr_fixture.h"
#include "masters/ey.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/rows/n0_step.h"

namespace {

// A profile with one band; its other four fields are zero, which ends the profile after that band.
Profile oneBand(int16_t w, int16_t d) { return Profile{w, d, 0, 0, 0, 0}; }

// An empty list yields depth 30000 with slot 0, the no-solution value.
TEST(FloorGeometryTest, LzMinOfEmptyListIsNoSolution) {
    EXPECT_EQ(lzMinOf({}), std::make_pair(int16_t{30000}, int32_t{0}));
}

TEST(FloorGeometryTest, LzMinOfTakesTheFirstSmallestGreatestDepth) {
    // Greatest depths 900, 700, 700: the depth of a later band counts too.
    const std::vector<Profile> ps = {oneBand(100, 900), Profile{50, 300, 50, 700, 0, 0}, oneBand(100, 700)};
    // Profile 1 reaches 700 in its second band, so it ties profile 2 and wins by coming first.
    EXPECT_EQ(lzMinOf(ps), std::make_pair(int16_t{700}, int32_t{1}));
    // Bands after the end of a profile do not count.
    EXPECT_EQ(floorLengthOf(Profile{100, 400, 0, 999, 20, 999}), 400);
}

TEST(FloorGeometryTest, BeamKeepsItsLengthAndEstimatesMemory) {
    ProfileBeam beam;
    beam.profiles = {oneBand(10, 500), oneBand(10, 300)};
    beam.handles = {7, 9};
    beam.updateLzMin();
    EXPECT_EQ(beam.lzMin, 300);
    EXPECT_EQ(beam.lzMinSlot, 1);
    // memBytes counts 12 bytes per profile (six 16-bit fields) and 4 bytes per handle: 2 × 12 + 2
    // × 4.
    EXPECT_EQ(beam.memBytes(), 12u * 2 + 4u * 2);
}

// addRect appends x0, x1 and z0, z1 as they come, without sorting or merging, so the shared x 10
// appears twice.
TEST(FloorGeometryTest, CutLinesKeepOrderAndDuplicates) {
    CutLines c;
    c.addRect(Rect4(0, 5, 10, 20));
    c.addRect(Rect4(10, 5, 30, 8));
    EXPECT_EQ(c.xs, (std::vector<int16_t>{0, 10, 10, 30}));
    EXPECT_EQ(c.zs, (std::vector<int16_t>{5, 20, 5, 8}));
}

struct DrawCase {
    const char* name;
    std::vector<std::pair<Rect4, int32_t>> items;
    std::vector<int32_t> order;
};

// floorDrawOrder returns the ids in draw order. Rectangles apart along x or z go lower first.
// Overlapping ones go by the nearer low corner, then by the smaller id. A repeated id is drawn
// once, at its later rectangle.
TEST(FloorGeometryTest, FloorDrawOrderCases) {
    const std::vector<DrawCase> cases = {
        {"side by side along x: lower x first whatever the ids",
         {{Rect4(10, 0, 20, 10), 1}, {Rect4(0, 0, 10, 10), 2}},
         {2, 1}},
        {"one behind the other along z", {{Rect4(0, 10, 10, 20), 1}, {Rect4(0, 0, 10, 10), 5}}, {5, 1}},
        {"overlapping: nearer low corner first", {{Rect4(2, 2, 10, 10), 1}, {Rect4(0, 1, 8, 8), 2}}, {2, 1}},
        {"overlapping at equal distance: smaller id first",
         {{Rect4(1, 0, 10, 10), 4}, {Rect4(0, 1, 10, 10), 3}},
         {3, 4}},
        {"a repeated id keeps its later rectangle",
         {{Rect4(0, 0, 10, 10), 1}, {Rect4(10, 0, 20, 10), 2}, {Rect4(20, 0, 30, 10), 1}},
         {2, 1}},
        {"empty", {}, {}},
    };
    for (const DrawCase& c : cases) EXPECT_EQ(floorDrawOrder(c.items), c.order) << c.name;
}

TEST(FloorGeometryTest, PointLiesOnBlockEdgesButNotAtAnotherHeight) {
    // liesOn takes the block's rectangle with its edges included and needs the point's y to equal
    // the block's y.
    const BlockPos b{0, 0, 100, 50, 20};
    EXPECT_TRUE(liesOn(Xzy(100, 50, 20), b));
    EXPECT_TRUE(liesOn(Xzy(40, 0, 20), b));
    EXPECT_FALSE(liesOn(Xzy(100, 50, 21), b));
    EXPECT_FALSE(liesOn(Xzy(101, 10, 20), b));
}

TEST(FloorGeometryTest, SmallComparisons) {
    // covers fails when either value of the other pair is greater: 6 > 5 in the first place, 11 >
    // 10 in the second.
    EXPECT_TRUE((LimitPair{5, 10}.covers(LimitPair{5, 9})));
    EXPECT_FALSE((LimitPair{5, 10}.covers(LimitPair{6, 1})));
    EXPECT_FALSE((LimitPair{5, 10}.covers(LimitPair{1, 11})));
    EXPECT_EQ(Pair16(10, 25).span(), 15);
    // span is second minus first in unsigned 16 bits, so 10 − 25 wraps to 65536 − 15 = 65521.
    EXPECT_EQ(Pair16(25, 10).span(), 65521);  // taken as unsigned 16 bits
    EXPECT_TRUE(EySubUnit::equals(EySubUnit{1, 2, 3}, EySubUnit{1, 2, 3}));
    EXPECT_FALSE(EySubUnit::equals(EySubUnit{1, 2, 3}, EySubUnit{1, 2, 4}));
}

}  // namespace

namespace legacy {

// Sets a single small container row, so spec() reads the only specification.
class LegacyStepTest : public testing::Test {
protected:
    void SetUp() override { setCtrRows({smallCtrRow()}); }
    const CtrSpec& spec() const { return theCtrSpecMaster.at(0); }
    CtrMastersScope scope_;
};

TEST_F(LegacyStepTest, RouteAndSideOfTheStep) {
    struct Case {
        const char* name;
        L2kBorder from;
        int a, b;
        bool doorFirst;
        uint8_t route, side;
    };
    const std::vector<Case> cases = {
        {"empty floor", L2kBorder{}, 40, 30, false, 0, 2},
        {"one band, beside at the step depth, nose-first", L2kBorder{60, 30, 40, 0}, 20, 30, false, 0, 2},
        {"one band, beside at the step depth, door-first", L2kBorder{60, 30, 40, 0}, 20, 30, true, 0, 3},
        {"one band, beside and deeper", L2kBorder{60, 30, 40, 0}, 20, 40, false, 0, 3},
        {"one band, on top", L2kBorder{60, 30, 40, 0}, 50, 20, false, 1, 2},
        {"two bands, beside and deeper", L2kBorder{60, 50, 40, 40}, 20, 20, false, 0, 1},
        {"two bands, beside, not deeper", L2kBorder{60, 50, 40, 40}, 20, 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        LegacyStep out;
        // Each case needs legacyStepOf to succeed, then compares its child border and annotation
        // with stepN0 given the same arguments. Route 1 marks the step placed on top and 0 a step
        // beside. The side changes with depth and with door-first.
        ASSERT_TRUE(legacyStepOf(c.from, DV(0, 0, 1), Xz(c.a, c.b), c.doorFirst, spec(), out)) << c.name;
        L2kBorder child;
        uint8_t annotation = 0;
        stepN0(spec(), c.from, DV(0, 0, 1), Xz(c.a, c.b), c.doorFirst, child, annotation);
        EXPECT_EQ(out.child, child) << c.name;
        EXPECT_EQ(out.annotation, annotation) << c.name;
        EXPECT_EQ(out.route, c.route) << c.name;
        EXPECT_EQ(out.side, c.side) << c.name;
    }
}

TEST_F(LegacyStepTest, InfeasibleStepLeavesTheRecord) {
    LegacyStep out;
    out.reserved = 5;
    // The step fails, and out is left as it was: the reserved field keeps its 5.
    EXPECT_FALSE(legacyStepOf(L2kBorder{100, 190, 0, 0}, DV(0, 0, 1), Xz(50, 20), false, spec(), out));
    EXPECT_EQ(out.reserved, 5);
}

}  // namespace legacy

namespace beams {

// fromDppBeam orders the profiles by area: 20 × 80 + 80 × 5 = 2000 for the second inserted,
// against 3400 for the first. Each profile keeps the source handle of its insertion index, so the
// handles read 101 then 100. lzMin is the first inserted profile's greatest depth, 50, which now
// sits in slot 1.
TEST(ProfileBeamTest, FromDppBeamReindexesTheSourceHandles) {
    PieceSet set(4);
    set.insert(Profile{60, 50, 40, 10, 0, 0});
    set.insert(Profile{20, 80, 80, 5, 0, 0});
    const ProfileBeam beam = ProfileBeam::fromDppBeam(set, {100, 101, 102});
    ASSERT_EQ(beam.profiles.size(), 2u);
    EXPECT_EQ(beam.profiles[0], (Profile{20, 80, 80, 5, 0, 0}));  // smaller area first
    EXPECT_EQ(beam.handles, (std::vector<uint32_t>{101, 100}));
    EXPECT_EQ(beam.lzMin, 50);
    EXPECT_EQ(beam.lzMinSlot, 1);
}

}  // namespace beams
