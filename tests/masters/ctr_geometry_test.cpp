/*
 * Checks the zone geometry a CtrSpec derives from the fixture's small container row, and the
 * counts, column heights and slots built from footprints placed in it. The expected numbers trace
 * back to that row: a 100 wide, 200 long, 120 high inside, corner fittings 10 wide and 20 deep
 * that cap the height at 105, door recesses 15 wide from z 170 to the end, and a door height of
 * 100. SetUp puts that single row in place, so spec() reads spec 0. Tests that call setCtrRows
 * again replace spec 0 for the rest of the test.
 */
#include <gtest/gtest.h>

#include "core/jn_list.h"
#include "masters/ctr_fixture.h"
#include "solver/rows/count_words.h"

namespace {

// The small container of the fixture.
class CtrGeometryTest : public testing::Test {
protected:
    // Replacing the rows rebuilds theCtrSpecMaster from this one geometry, so index 0 in spec() is
    // the small container in every test that keeps it.
    void SetUp() override {
        setCtrRows({smallCtrRow()});
    }
    // Returns a reference into theCtrSpecMaster, so after a later setCtrRows it refers to the
    // rebuilt spec 0, not to the small container.
    const CtrSpec& spec() const { return theCtrSpecMaster.at(0); }

    CtrMastersScope scope_;
};

// Builds a footprint of id jd over rectangle r, with the middle field left at 0 in every footprint
// of this file.
DvFootprint at(uint32_t jd, Rect4 r) { return DvFootprint{jd, 0, BlockPos::fromRect(r)}; }

// Sides 0 and 1 are the left and right walls. The corner boxes run in y from the 105 limit up to
// the 120 ceiling.
TEST_F(CtrGeometryTest, ZoneShapes) {
    EXPECT_EQ(spec().noseRect(0), Rect4(0, 0, 10, 20));
    EXPECT_EQ(spec().noseRect(1), Rect4(90, 0, 100, 20));
    EXPECT_EQ(spec().doorRecessRect(0), Rect4(0, 170, 15, 200));
    EXPECT_EQ(spec().doorRecessRect(1), Rect4(85, 170, 100, 200));
    EXPECT_EQ(spec().topCornerBox(0), Cuboid(0, 0, 105, 10, 20, 120));
    EXPECT_EQ(spec().topCornerBox(1), Cuboid(90, 0, 105, 100, 20, 120));
    // Any side other than 0 or 1 yields the empty default shapes rather than an error.
    for (int side : {2, -1}) {
        EXPECT_EQ(spec().noseRect(side), Rect4());
        EXPECT_EQ(spec().doorRecessRect(side), Rect4());
        EXPECT_EQ(spec().topCornerBox(side), Cuboid());
    }
    // The x edges are the inner edges of the two fittings, then of the two recesses. The z edges
    // are the nose depth and the door zone start. The height limits run nose, middle, door.
    EXPECT_EQ(spec().xEdges(), (std::array<Len, 4>{10, 90, 15, 85}));
    EXPECT_EQ(spec().zEdges(), (std::array<Len, 2>{20, 170}));
    EXPECT_EQ(spec().heightLimits(), (std::array<Len, 3>{105, 120, 100}));
    EXPECT_EQ(spec().floorCentre(), Xz(50, 100));
    EXPECT_EQ(spec().innerBoxSize(), (CtrInnerSize{100, 200, 120, 30000000}));
    const FloorRegion region = spec().floorRegion();
    // The fittings only lower the height, so the two door recesses are the only rectangles taken
    // off the floor.
    EXPECT_EQ(region.bounds, Rect4(0, 0, 100, 200));
    EXPECT_EQ(region.occupied, (std::vector<Rect4>{Rect4(0, 170, 15, 200), Rect4(85, 170, 100, 200)}));
}

// Overlap is strict: a rectangle that only touches a zone's edge, such as x0 = 10 against the
// fitting's right edge at 10, does not hit it, while x0 = 9 does.
TEST_F(CtrGeometryTest, RectangleTests) {
    struct Case {
        Rect4 r;
        bool nose0, nose1, recess0, inside, door;
    };
    const Case cases[] = {
        {Rect4(10, 0, 40, 30), false, false, false, true, false},   // touches the corner fitting's edge
        {Rect4(9, 0, 40, 30), true, false, false, true, false},     // 1 mm into it
        {Rect4(0, 20, 100, 40), false, false, false, true, false},  // behind the nose zone
        {Rect4(0, 0, 100, 10), true, true, false, true, false},
        {Rect4(0, 90, 40, 130), false, false, false, true, false},  // 130 + 40 = 170 stays out
        {Rect4(0, 91, 40, 131), false, false, false, true, true},   // 171 reaches it
        {Rect4(15, 170, 85, 200), false, false, false, true, true}, // the door opening
        {Rect4(14, 170, 85, 200), false, false, true, false, true}, // into the left recess
        {Rect4(0, 190, 10, 201), false, false, true, false, true},  // past the door end
    };
    // SCOPED_TRACE prints the corners, so a failure names the case that broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x0 << "," << c.r.z0 << "," << c.r.x1 << "," << c.r.z1);
        EXPECT_EQ(spec().overlapsNose(c.r, 0), c.nose0);
        EXPECT_EQ(spec().overlapsNose(c.r, 1), c.nose1);
        EXPECT_EQ(spec().overlapsAnyNose(c.r), c.nose0 || c.nose1);
        EXPECT_EQ(spec().overlapsDoorRecess(c.r, 0), c.recess0);
        EXPECT_EQ(spec().insideDoorOutline(c.r), c.inside);
        EXPECT_EQ(spec().reachesDoorZone(c.r), c.door);
    }
    // Sides come back in ascending order. A rectangle spanning x 10 to 90 touches both fittings'
    // edges and so hits neither.
    EXPECT_EQ(spec().noseSidesHit(Rect4(0, 0, 100, 10)), (std::vector<int>{0, 1}));
    EXPECT_EQ(spec().noseSidesHit(Rect4(95, 0, 100, 10)), (std::vector<int>{1}));
    EXPECT_TRUE(spec().noseSidesHit(Rect4(10, 0, 90, 10)).empty());
}

// Compares insideDoorOutline with the generic free-region test on three geometries: the small row,
// a door narrowed to 80 without frame depth, and a 30 deep frame without narrowing. The grid
// starts at -10, so rectangles that cross the walls are compared too. ASSERT_EQ stops at the first
// mismatch and reports spec, x and z.
TEST_F(CtrGeometryTest, TheDoorOutlineIsTheBlockModelsFreeFloor) {
    CtrRow narrowDoorOnly = ctrRow(u"N", 200, 100, 120);
    narrowDoorOnly.lxb = 80;  // a narrower door but no door frame depth: no recess
    CtrRow deepFrameOnly = ctrRow(u"D", 200, 100, 120);
    deepFrameOnly.dzDoor = 30;
    // Row 0 is the small row from SetUp. The three geometries differ, so specs 0 to 2 follow the
    // row order that the loop relies on.
    setCtrRows({theCtrMaster.row(0), narrowDoorOnly, deepFrameOnly});
    for (int32_t j = 0; j < 3; ++j) {
        const CtrSpec& s = theCtrSpecMaster.at(j);
        const FloorRegion region = s.floorRegion();
        for (int x = -10; x <= 100; x += 5) {
            for (int z = -10; z <= 200; z += 5) {
                for (const Xz size : {Xz(10, 10), Xz(20, 40), Xz(90, 35)}) {
                    const Rect4 r = Rect4::fromPointSize(Xz(x, z), size);
                    ASSERT_EQ(s.insideDoorOutline(r), qRectInFreeRegion(region, r)) << j << " " << x << " " << z;
                }
            }
        }
    }
}

// The heights list is shared by all specs, sorted ascending and led by 0. hc codes index into it.
TEST_F(CtrGeometryTest, HeightLimitWhereARectangleStands) {
    // heights: 0, 100 (door), 105 (nose), 120 (middle)
    ASSERT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{0, 100, 105, 120}));
    // sideValueAt takes the lowest limit among the zones a rectangle overlaps. Here x 5 to 30
    // overlaps the left fitting (x below 10, z below 20), giving 105.
    EXPECT_EQ(spec().sideValueAt(Rect4(5, 0, 30, 40)), 105);     // under the left corner fitting
    EXPECT_EQ(spec().sideValueAt(Rect4(10, 0, 90, 40)), 120);    // between the fittings
    // z0 = 19 lies inside the 20 deep nose zone, and x1 = 95 overlaps the right fitting, so the
    // limit is 105.
    EXPECT_EQ(spec().sideValueAt(Rect4(50, 19, 95, 40)), 105);   // starts in the nose zone
    // z0 = 20 only touches the nose zone, so the middle limit 120 applies.
    EXPECT_EQ(spec().sideValueAt(Rect4(95, 20, 100, 40)), 120);  // behind the nose zone
    // z1 = 171 passes the door zone start at 170, and the door limit 100 is below the others.
    EXPECT_EQ(spec().sideValueAt(Rect4(20, 150, 80, 171)), 100); // reaches the door zone
    EXPECT_EQ(spec().sideCodeAt(Rect4(20, 150, 80, 171)), spec().hcDoor);
    // Cuboid arguments are x0, z0, y0, x1, z1, y1. The box fits exactly up to the 120 ceiling.
    EXPECT_TRUE(spec().qFits(Cuboid(20, 50, 0, 80, 100, 120)));
    // One unit above the ceiling fails.
    EXPECT_FALSE(spec().qFits(Cuboid(20, 50, 0, 80, 100, 121)));
    // A box starting below the floor fails.
    EXPECT_FALSE(spec().qFits(Cuboid(20, 50, -1, 80, 100, 100)));
    // Under the left fitting the limit is 105, so 106 fails and 105 (the next case) fits.
    EXPECT_FALSE(spec().qFits(Cuboid(0, 0, 0, 30, 30, 106)));
    EXPECT_TRUE(spec().qFits(Cuboid(0, 0, 0, 30, 30, 105)));
    // x 10 to 50 at z 180 to 200 enters the left recess (x below 15, z from 170).
    EXPECT_FALSE(spec().qFits(Cuboid(10, 180, 0, 50, 200, 50)));  // in the recess
}

// A row with no fittings and no door narrowing has equal limits everywhere. The corner, the door
// end and the middle all report hcMiddle.
TEST_F(CtrGeometryTest, EqualHeightCodesAnswerEverywhere) {
    setCtrRows({ctrRow(u"P", 200, 100, 120)});
    const CtrSpec& s = theCtrSpecMaster.at(0);
    for (const Rect4 r : {Rect4(0, 0, 10, 10), Rect4(0, 190, 10, 200), Rect4(40, 80, 60, 100)})
        EXPECT_EQ(s.sideCodeAt(r), s.hcMiddle);
}

// A spec with only the two limits set maps a height to a one-hot N3: up to lyDoor gives the first
// class, up to lyNose the second, and above that the third. Both bounds are inclusive: 10 is door
// class, 11 and 20 are nose class, 21 is the third.
TEST_F(CtrGeometryTest, HeightClassOfAHeight) {
    CtrSpec s;
    s.lyDoor = 10;
    s.lyNose = 20;
    EXPECT_EQ(s.heightClassOf(10), (N3{1, 0, 0}));
    EXPECT_EQ(s.heightClassOf(11), (N3{0, 1, 0}));
    EXPECT_EQ(s.heightClassOf(20), (N3{0, 1, 0}));
    EXPECT_EQ(s.heightClassOf(21), (N3{0, 0, 1}));
}

// The counts hold a nose count and a door count for each id of the list, in list order. With the
// single id 7 the vector has two entries.
TEST_F(CtrGeometryTest, NoseAndDoorHits) {
    const JnList* list = JnList::one(7, 3);
    // Two footprints in the first 30 mm, one at each side wall: two nose hits.
    NoseDoorCounts c = spec().noseAndDoorCounts(list, {at(7, Rect4(0, 0, 40, 30)), at(7, Rect4(60, 0, 100, 30))});
    // x 0 to 40 overlaps the left fitting and x 60 to 100 the right one. Both are 30 deep, past
    // the 20 mm nose zone.
    EXPECT_EQ(*c, (std::vector<uint32_t>{2, 0}));
    // 20 to the right the first one clears its corner fitting.
    c = spec().noseAndDoorCounts(list, {at(7, Rect4(20, 0, 60, 30)), at(7, Rect4(60, 0, 100, 30))});
    EXPECT_EQ(*c, (std::vector<uint32_t>{1, 0}));
    // A 40-deep footprint from z 145 reaches the door zone.
    c = spec().noseAndDoorCounts(list, {at(7, Rect4(20, 145, 60, 185))});
    EXPECT_EQ(*c, (std::vector<uint32_t>{0, 1}));
    // Equal results are one object.
    EXPECT_EQ(c, spec().noseAndDoorCounts(list, {at(7, Rect4(20, 150, 60, 190))}));
}

// The x 0 to 5 rectangles sit in the left nose zone. The x 20 to 60 rectangles reach z 200 between
// the recesses, so they hit only the door zone. Result order is id 4 nose, id 4 door, id 9 nose,
// id 9 door.
TEST_F(CtrGeometryTest, ManyHitsOfOneIdAreCountedInFull) {
    // 70 nose hits and 300 door hits of one id: neither wraps nor saturates.
    std::vector<DvFootprint> fs;
    for (int i = 0; i < 70; ++i) fs.push_back(at(4, Rect4(0, 0, 5, 20)));
    for (int i = 0; i < 300; ++i) fs.push_back(at(9, Rect4(20, 160, 60, 200)));
    const NoseDoorCounts c = spec().noseAndDoorCounts(JnList::two(4, 70, 9, 300), fs);
    EXPECT_EQ(*c, (std::vector<uint32_t>{70, 0, 0, 300}));
    // Per id in list order there is one height per counted hit: 105 under the nose and 100 in the
    // door zone.
    const std::vector<std::vector<Len>> heights = spec().columnHeightsOf(JnList::two(4, 70, 9, 300), c);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[0], std::vector<Len>(70, 105));
    EXPECT_EQ(heights[1], std::vector<Len>(300, 100));
}

// With 5 columns, 1 nose and 2 door, the 2 plain columns come first at 120. The limits then only
// fall, so the door's 100 goes after the nose's 105.
TEST_F(CtrGeometryTest, ColumnLimitsNeverRise) {
    std::vector<Len> h;
    std::vector<uint8_t> codes;
    spec().columnHeights(5, 1, 2, h);  // the door (100) is below the nose (105)
    EXPECT_EQ(h, (std::vector<Len>{120, 120, 105, 100, 100}));
    spec().columnHeightCodes(5, 1, 2, codes);
    // The codes are the indexes of 120, 105 and 100 in the shared heights list {0, 100, 105, 120}.
    EXPECT_EQ(codes, (std::vector<uint8_t>{3, 3, 2, 1, 1}));

    // When the door is not lower, the two door columns at 120 come before the single nose column
    // at 90. The lowest limit always ends the list, whichever zone it belongs to.
    CtrRow row = ctrRow(u"C", 200, 100, 120);
    row.dyNose = 30;  // nose 90, door 120
    setCtrRows({row});
    theCtrSpecMaster.at(0).columnHeights(5, 1, 2, h);
    EXPECT_EQ(h, (std::vector<Len>{120, 120, 120, 120, 90}));
}

TEST_F(CtrGeometryTest, NoseHeightSlotsOfAFloorResult) {
    // Door 100 below nose 105: per id the plain slots (120), then the nose
    // slots, the door slots last; the second id has no byte and counts as
    // plain throughout.
    const JnList* list = JnList::two(4, 4, 9, 2);
    // With the value given for id 4, its four units come out as one plain, two nose and one door
    // slot.
    const NoseHeightSlots slots = spec().noseHeightSlots(list, {2 * 64 + 1});
    // The result keeps the list it was built from.
    EXPECT_EQ(slots.status, 1);
    EXPECT_EQ(slots.list, list);
    EXPECT_EQ(slots.heights, (std::vector<std::vector<int16_t>>{{120, 105, 105, 100}, {120, 120}}));
}

// The nose slot height is 100 - 30 = 70, so only one of the two slots takes a 100 high payload.
TEST_F(CtrGeometryTest, OneLowNoseSlotAdmitsOneTallPayloadOnly) {
    // Usable height 100 under a 30 mm corner fitting: nose slots are 70 high.
    CtrRow row = ctrRow(u"N", 100, 100, 100);
    row.dxNose = 20;
    row.dyNose = 30;
    row.dzNose = 10;
    setCtrRows({row});
    const NoseHeightSlots slots = theCtrSpecMaster.at(0).noseHeightSlots(JnList::one(7, 2), {64});
    ASSERT_EQ(slots.heights, (std::vector<std::vector<int16_t>>{{100, 70}}));
    // take matches each payload height of an id to a slot at least that high. Two 100 high
    // payloads find only one such slot, so status is 0.
    EXPECT_EQ(NoseHeightSlots::take(slots, {{7, {100, 100}}}).status, 0);
    // One 100 payload uses the 100 slot and leaves the 70 slot.
    const NoseHeightSlots left = NoseHeightSlots::take(slots, {{7, {100}}});
    EXPECT_EQ(left.status, 1);
    EXPECT_EQ(left.heights, (std::vector<std::vector<int16_t>>{{70}}));
    // 70 fits the 70 slot and 60 the 100 slot, so both are placed.
    EXPECT_EQ(NoseHeightSlots::take(slots, {{7, {70, 60}}}).status, 1);
}

// columnOrder maps each id to its footprint indexes ordered by falling column limit: middle first,
// then nose, then door. Among the equal 120 limits the expected order puts index 3 before 1.
TEST_F(CtrGeometryTest, ColumnOrderFollowsTheColumnLimits) {
    const std::vector<DvFootprint> fs = {
        at(3, Rect4(0, 0, 40, 30)),     // 0: nose 105
        at(3, Rect4(20, 40, 60, 80)),   // 1: middle 120
        at(3, Rect4(20, 150, 60, 190)), // 2: door 100
        at(3, Rect4(60, 40, 100, 80)),  // 3: middle 120
        at(5, Rect4(0, 90, 40, 120)),   // 4: middle 120
    };
    const auto order = spec().columnOrder(fs);
    EXPECT_EQ(order.at(3), (std::vector<int32_t>{3, 1, 0, 2}));
    // at() throws for an id with no footprints, so both ids must be present.
    EXPECT_EQ(order.at(5), (std::vector<int32_t>{4}));
}

// Recess and box edges count as floor. Only points strictly inside a recess past z 170, or outside
// the 100 by 200 box, are off the floor.
TEST_F(CtrGeometryTest, PointsOnAndOffTheFloor) {
    EXPECT_FALSE(spec().qOffFloor(0, 0));
    EXPECT_FALSE(spec().qOffFloor(50, 200));
    EXPECT_TRUE(spec().qOffFloor(5, 180));   // inside the recess beyond the door zone start
    EXPECT_FALSE(spec().qOffFloor(5, 170));  // on the door zone start
    EXPECT_FALSE(spec().qOffFloor(15, 200)); // on the recess edge
    EXPECT_TRUE(spec().qOffFloor(-1, 50));
    EXPECT_TRUE(spec().qOffFloor(50, 201));
    // Without a recess, even the far corner (100, 200) is on the floor.
    setCtrRows({ctrRow(u"P", 200, 100, 120)});
    EXPECT_FALSE(theCtrSpecMaster.at(0).qOffFloor(0, 0));
    EXPECT_FALSE(theCtrSpecMaster.at(0).qOffFloor(100, 200));
}

// The rectangle spans x 30 to 50 and z 40 to 70. Each shift moves it to a wall, keeping the given
// gap. Left: 5 - 30 = -25. Right: 100 - 5 - 50 = 45. Front: 0 - 40. Door end: 200 - 10 - 70 = 120.
// Side 4 does not move it.
TEST_F(CtrGeometryTest, ShiftsStripsAndRemainders) {
    const Rect4 r(30, 40, 50, 70);
    EXPECT_EQ(spec().wallShift(r, 0, 5), Xz(-25, 0));
    EXPECT_EQ(spec().wallShift(r, 1, 5), Xz(45, 0));
    EXPECT_EQ(spec().wallShift(r, 2, 0), Xz(0, -40));
    EXPECT_EQ(spec().wallShift(r, 3, 10), Xz(0, 120));
    EXPECT_EQ(spec().wallShift(r, 4, 10), Xz(0, 0));
    EXPECT_EQ(spec().stripArea(20, 50), 3000);

    const AnchoredL2k piece{0, 1, 0, L2kBorder{70, 40, 30, 30}};
    EXPECT_EQ(spec().l2kRemainder(0, 30, piece), (AnchoredL2k{30, 0, 1, L2kBorder{100, 0, 0, 0}}));
    const AnchoredL2k step{30, 1, 1, L2kBorder{70, 30, 30, 10}};
    EXPECT_EQ(spec().l2kRemainder(0, 30, step), (AnchoredL2k{0, 0, 0, L2kBorder{30, 20, 70, 0}}));
}

// zonesOf pairs each item with its zone, reading each item's rectangle through the projection. 0
// is nose, since x 0 to 20 overlaps the fitting within z 20. 1 is middle. 2 is door, with z from
// 160 reaching 170.
TEST_F(CtrGeometryTest, ZonesOfPlacedItems) {
    const std::vector<Rect4> items = {Rect4(0, 0, 20, 20), Rect4(20, 40, 60, 80), Rect4(20, 160, 60, 200)};
    const auto zones = spec().zonesOf(items, [](const Rect4& r) { return r; });
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].second, 0);
    EXPECT_EQ(zones[1].second, 1);
    EXPECT_EQ(zones[2].second, 2);
}

}  // namespace
