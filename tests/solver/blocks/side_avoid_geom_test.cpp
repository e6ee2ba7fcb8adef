#include "solver/blocks/side_avoid_geom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_world.h"
#include "config/settings.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/layout_checker.h"

namespace {

// A 1000 x 3000 floor, 300 high; corner fittings 150 wide, 200 long, the
// casting band y 200..300; door recesses 100 wide and 100 deep.
CtrSpec sideSpec(int16_t dyCorner = 100) {
    CtrSpec spec;
    spec.jCtrSpec = 0;
    spec.lx = 1000;
    spec.lz = 3000;
    spec.ly = 300;
    spec.dxCorner = 150;
    spec.dzCorner = 200;
    spec.dyCorner = dyCorner;
    spec.dzDoor = 100;
    spec.lxDoor = 800;
    spec.lyDoor = 300;
    spec.derive();
    return spec;
}

DvFootprint dvAt(uint32_t jd, int x0, int z0, int x1, int z1, int y = 0) {
    return DvFootprint(jd, 0, BlockPos{static_cast<int16_t>(x0), static_cast<int16_t>(z0), static_cast<int16_t>(x1),
                                       static_cast<int16_t>(z1), static_cast<int16_t>(y)});
}

Rect4 rectOf(const DvFootprint& dv) { return dv.pos.rect(); }

// The one band of a flat end as the K7 profile key writes it.
Profile flatEnd(int16_t width, int16_t depth) { return Profile{width, depth, 0, depth, 0, 0}; }

// Every floor the tests shift is still a floor: inside the deck, nothing
// overlapping.
void expectFloor(const CtrSpec& spec, const std::vector<DvFootprint>& dvs) {
    std::vector<layout::Box> boxes;
    for (const DvFootprint& dv : dvs) boxes.push_back(layout::floorBox(rectOf(dv)));
    EXPECT_TRUE(layout::checkFloor(Xz(spec.lx, spec.lz), boxes, static_cast<int64_t>(dvs.size())));
}

class SideAvoidGeomTest : public BlockWorld {
protected:
    void SetUp() override {
        BlockWorld::SetUp();
        savedMode_ = theK7Latch.mode;
        savedGap_ = theSettings.clearance.xClearance.value;
        theK7Latch.mode = 3;
        theSettings.clearance.xClearance.value = 0;
    }
    void TearDown() override {
        theK7Latch.mode = savedMode_;
        theSettings.clearance.xClearance.value = savedGap_;
        BlockWorld::TearDown();
    }
    ShiftResult plainShift(const CtrSpec& spec, const DjLayout& layout, std::vector<DvShiftReq> reqs) {
        return SideAvoidGeom::skdShift(layout, reqs, [&](const std::vector<DvFootprint>& shifted) {
            return qShiftedDvsValid(spec, layout, shifted);
        });
    }

    uint8_t savedMode_ = 2;
    int16_t savedGap_ = 0;
};

TEST_F(SideAvoidGeomTest, ShiftDvsMovesOnlyTheIndexedDvs) {
    const std::vector<DvFootprint> dvs = {dvAt(1, 200, 300, 400, 500), dvAt(1, 400, 300, 600, 500),
                                          dvAt(1, 600, 300, 800, 500)};
    struct Case {
        std::string name;
        std::vector<DvShift> shifts;
        std::vector<Rect4> expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, {Rect4(200, 300, 400, 500), Rect4(400, 300, 600, 500), Rect4(600, 300, 800, 500)}},
        {"x of DV 1", {{1, 30, 0}}, {Rect4(200, 300, 400, 500), Rect4(430, 300, 630, 500), Rect4(600, 300, 800, 500)}},
        {"two indexes", {{0, -50, 0}, {2, 0, 70}},
         {Rect4(150, 300, 350, 500), Rect4(400, 300, 600, 500), Rect4(600, 370, 800, 570)}},
        {"one index twice adds up", {{1, 0, 20}, {1, 0, 30}},
         {Rect4(200, 300, 400, 500), Rect4(400, 350, 600, 550), Rect4(600, 300, 800, 500)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shifted = SideAvoidGeom::shiftDvs(dvs, c.shifts);
        ASSERT_TRUE(shifted.has_value());
        ASSERT_EQ(shifted->size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(rectOf((*shifted)[i]), c.expected[i]) << i;
    }
}

TEST_F(SideAvoidGeomTest, AStoredShiftPastTheRebuiltFloorIsRefused) {
    const std::vector<DvFootprint> dvs = {dvAt(1, 200, 300, 400, 500)};
    EXPECT_FALSE(SideAvoidGeom::shiftDvs(dvs, {{1, 10, 0}}).has_value());
    EXPECT_FALSE(SideAvoidGeom::shiftDvs({}, {{0, 0, 10}}).has_value());
}

TEST_F(SideAvoidGeomTest, ABlockTouchingTheCastingClearsItOneMillimetreInDoesNot) {
    // The pair of tops stands 200 high at the left nose corner; the casting
    // band starts at y 200 (touching) or at 199.
    const B block = topPair();
    const DvPlace footprint{Rect4(0, 0, 300, 100), 0};
    EXPECT_TRUE(qBClearsCorner(sideSpec(100), block, footprint, Corner{0, 2}, 0));
    EXPECT_FALSE(qBClearsCorner(sideSpec(101), block, footprint, Corner{0, 2}, 0));
    // The right casting is far away; a side code of neither wall clears.
    EXPECT_TRUE(qBClearsCorner(sideSpec(101), block, footprint, Corner{0, 2}, 1));
    EXPECT_TRUE(qBClearsCorner(sideSpec(101), block, footprint, Corner{0, 2}, 7));
    // The base alone is 100 high and never reaches the band.
    EXPECT_TRUE(qBClearsCorner(sideSpec(101), blockOf({base}), footprint, Corner{0, 2}, 0));
}

TEST_F(SideAvoidGeomTest, PushChains) {
    const CtrSpec spec = sideSpec();
    struct Case {
        std::string name;
        std::vector<DvFootprint> dvs;
        std::vector<DvShiftReq> reqs;
        bool ok;
        std::vector<DvShift> shifts;
    };
    const std::vector<Case> cases = {
        {"amount 0 is accepted with no shifts", {dvAt(1, 200, 300, 400, 500)}, {{0, 0, 0}}, true, {}},
        {"a free x move shifts only the requested DV",
         {dvAt(1, 200, 300, 400, 500), dvAt(1, 200, 600, 400, 800), dvAt(1, 100, 300, 190, 500)},
         {{0, 0, 50}},
         true,
         {{0, 50, 0}}},
        {"a DV ahead across the move joins the chain despite a gap",
         {dvAt(1, 200, 300, 400, 500), dvAt(1, 600, 450, 800, 650)},
         {{0, 0, 50}},
         true,
         {{0, 50, 0}, {1, 50, 0}}},
        {"a chain pushed through the opposite wall is refused",
         {dvAt(1, 200, 300, 400, 500), dvAt(1, 500, 300, 990, 500)},
         {{0, 0, 50}},
         false,
         {}},
        {"a -z move pushes the DV behind toward the nose",
         {dvAt(1, 400, 800, 600, 1000), dvAt(1, 450, 400, 650, 600)},
         {{0, 3, 100}},
         true,
         {{0, 0, -100}, {1, 0, -100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DjLayout layout{Profile{}, 0, Profile{}, 0, c.dvs, {}, {}};
        const ShiftResult r = plainShift(spec, layout, c.reqs);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.shifts, c.shifts);
        if (r.ok) expectFloor(spec, *SideAvoidGeom::shiftDvs(c.dvs, r.shifts));
    }
}

// The side gaps a section carries are floor its rows left empty, not
// obstacles: a DV may be pushed over one.
TEST_F(SideAvoidGeomTest, SideGapsOfTheSectionRefuseNoShift) {
    const CtrSpec spec = sideSpec();
    DjLayout layout{Profile{}, 0, Profile{}, 0, {dvAt(1, 200, 300, 400, 500), dvAt(1, 600, 300, 800, 500)}, {1, 1}, {}};
    layout.sideGaps = {Rect4(400, 300, 600, 500), Rect4(800, 300, 1000, 500)};
    const ShiftResult r = SideAvoidGeom::skdShiftOne(layout, DvShiftReq{0, 0, 150}, spec);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.shifts, (std::vector<DvShift>{{0, 150, 0}, {1, 150, 0}}));
    EXPECT_TRUE(qShiftedDvsValid(spec, layout, *SideAvoidGeom::shiftDvs(layout.dvs, r.shifts)));
    // Past the wall the same push is refused, gaps or not.
    EXPECT_FALSE(SideAvoidGeom::skdShiftOne(layout, DvShiftReq{0, 0, 201}, spec).ok);
}

TEST_F(SideAvoidGeomTest, ShiftedFloorValidity) {
    const CtrSpec spec = sideSpec();
    struct Case {
        std::string name;
        uint8_t mode;
        int16_t gap;
        std::vector<DvFootprint> dvs;
        std::vector<uint8_t> rows;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"a plain floor", 3, 0, {dvAt(1, 200, 300, 400, 500)}, {1}, true},
        {"into the door recess", 3, 0, {dvAt(1, 0, 2850, 200, 2950)}, {1}, false},
        {"onto a casting footprint", 3, 0, {dvAt(1, 900, 100, 1000, 300)}, {1}, false},
        {"two DVs overlapping", 3, 0, {dvAt(1, 200, 300, 400, 500), dvAt(1, 300, 400, 500, 600)}, {1, 1}, false},
        {"rows closer than the clearance", 3, 30,
         {dvAt(1, 200, 300, 400, 500), dvAt(1, 420, 350, 600, 550)}, {1, 1}, false},
        {"rows at the clearance", 3, 20, {dvAt(1, 200, 300, 400, 500), dvAt(1, 420, 350, 600, 550)}, {1, 1}, true},
        {"close rows in the two-band mode", 2, 30,
         {dvAt(1, 200, 300, 400, 500), dvAt(1, 420, 350, 600, 550)}, {1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theK7Latch.mode = c.mode;
        theSettings.clearance.xClearance.value = c.gap;
        const DjLayout layout{Profile{}, 0, Profile{}, 0, c.dvs, c.rows, {}};
        EXPECT_EQ(qShiftedDvsValid(spec, layout, c.dvs), c.valid);
    }
}

TEST_F(SideAvoidGeomTest, CloseRowPairsCountsRowsByTheirBounds) {
    // Rows {0, 1} and {2}: the bound of the first row ends at x 400.
    const std::vector<DvFootprint> dvs = {dvAt(1, 0, 0, 200, 200), dvAt(1, 200, 0, 400, 200),
                                          dvAt(1, 410, 100, 600, 300)};
    EXPECT_EQ(SideAvoidGeom::closeRowPairs(dvs, {2, 1}, 20), 1);
    EXPECT_EQ(SideAvoidGeom::closeRowPairs(dvs, {2, 1}, 10), 0);
    // Three rows of one DV: the two touching ones count too.
    EXPECT_EQ(SideAvoidGeom::closeRowPairs(dvs, {1, 1, 1}, 20), 2);
}

TEST_F(SideAvoidGeomTest, AStartLineDeeperThanADvIsRefusedOutsideTheTwoBandMode) {
    const CtrSpec spec = sideSpec();
    // The previous section reaches 400 deep over x 0..500.
    const DjLayout layout{Profile{500, 400, 500, 100, 0, 0}, 0, Profile{}, 0, {dvAt(1, 200, 300, 400, 500)}, {1}, {}};
    EXPECT_FALSE(qRowClearance(spec, layout, layout.dvs));
    // Read from the right wall the DV spans 600..800, over the shallow band.
    DjLayout mirrored = layout;
    mirrored.startDent = 1;
    EXPECT_TRUE(qRowClearance(spec, mirrored, mirrored.dvs));
    theK7Latch.mode = 2;
    EXPECT_TRUE(qRowClearance(spec, layout, layout.dvs));
}

TEST_F(SideAvoidGeomTest, FloorShiftRequestsAndCandidates) {
    const CtrSpec spec = sideSpec();
    // DV 0 under the left casting, DV 1 (another jd) beside it, DV 2 under
    // the right casting.
    const DjLayout layout{Profile{}, 0, Profile{}, 0,
                          {dvAt(7, 0, 0, 200, 150), dvAt(8, 200, 0, 400, 150), dvAt(7, 850, 0, 1000, 180)}, {3}, {}};
    const std::vector<DvShiftReq> reqs = SideAvoid::floorShiftReqs(spec, 7, layout);
    const std::vector<DvShiftReq> expected = {{0, 0, 150}, {0, 2, 200}, {2, 1, 150}, {2, 2, 200}};
    EXPECT_EQ(reqs, expected);
    EXPECT_TRUE(SideAvoid::floorShiftReqs(spec, 8, layout).empty());

    // Every request alone, then the joint +z list of both DVs at the larger
    // amount.
    const std::vector<DvShiftReq> zReqs = {{0, 2, 120}, {2, 2, 200}, {0, 0, 150}};
    const std::vector<std::vector<DvShiftReq>> candidates = SideAvoid::shiftCandidates(zReqs);
    const std::vector<std::vector<DvShiftReq>> want = {
        {{0, 2, 120}}, {{2, 2, 200}}, {{0, 0, 150}}, {{0, 2, 200}, {2, 2, 200}}};
    EXPECT_EQ(candidates, want);
    // -z gets no joint list.
    EXPECT_EQ(SideAvoid::shiftCandidates({{0, 3, 10}, {1, 3, 20}}).size(), 2u);
}

TEST_F(SideAvoidGeomTest, BetterShiftsPrefersFewerThenSmaller) {
    EXPECT_TRUE(SideAvoid::betterShifts({{0, 150, 0}}, {{0, 0, 10}, {1, 0, 10}}));
    EXPECT_TRUE(SideAvoid::betterShifts({{0, 0, 100}}, {{0, -150, 0}}));
    EXPECT_FALSE(SideAvoid::betterShifts({{0, 0, 150}}, {{0, -150, 0}}));
}

TEST_F(SideAvoidGeomTest, SectionEnds) {
    // The end line: 400 wide at depth 700, then 600 wide at depth 500.
    const Profile end{400, 700, 600, 500, 0, 0};
    const std::vector<DvFootprint> dvs = {dvAt(1, 100, 400, 300, 700), dvAt(1, 600, 300, 800, 500)};
    struct Case {
        std::string name;
        uint8_t mode;
        std::vector<DvShift> shifts;
        Profile expected;
        uint8_t flip;
    };
    const std::vector<Case> cases = {
        {"no z part keeps the end", 3, {}, end, 0},
        {"an x shift publishes a flat end", 3, {{0, 50, 0}, {1, 0, 40}}, flatEnd(1000, 740), 0},
        {"a z shift advances only its band", 3, {{1, 0, 100}}, Profile{400, 700, 600, 600, 0, 0}, 0},
        {"a z shift past the deeper band swaps them", 3, {{1, 0, 300}}, Profile{600, 800, 400, 700, 0, 0}, 1},
        {"z shifts across both bands", 3, {{0, 0, 50}, {1, 0, 100}}, Profile{400, 750, 600, 600, 0, 0}, 0},
        {"two-band: an x shift is flat", 2, {{0, 50, 0}}, Profile{1000, 700, 0, 700, 0, 0}, 0},
        // The end's dent lies by the right wall and stays there...
        {"two-band: a z shift advances its step", 2, {{1, 0, 100}}, Profile{400, 700, 600, 600, 0, 0}, 1},
        // ...until the bands change places.
        {"two-band: past the first step they swap", 2, {{1, 0, 300}}, Profile{600, 800, 400, 700, 0, 0}, 0},
        {"two-band: no shift keeps the end and its side", 2, {}, end, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theK7Latch.mode = c.mode;
        // In the two-band frame the protruding step is read first: end dent
        // flag set puts it at x 0..400.
        const DjLayout layout{Profile{}, 0, end, static_cast<uint8_t>(c.mode == 2 ? 1 : 0), dvs, {2}, {}};
        const SectionEnd e = SideAvoid::sectionEnd(layout, c.shifts, 1000);
        EXPECT_EQ(e.flip, c.flip);
        if (c.mode == 3) {
            EXPECT_EQ(e.profile, c.expected);
        } else {
            EXPECT_EQ(L2kBorder::copy(e.profile), L2kBorder::copy(c.expected));
        }
    }
}

TEST_F(SideAvoidGeomTest, DifferingEndsReconcileToOneFlatEnd) {
    const SectionEnd e0{Profile{400, 700, 600, 500, 0, 0}, 0};
    const SectionEnd e1{Profile{1000, 650, 0, 0, 0, 0}, 1};
    const ReconciledEnds r = SideAvoid::reconcileEnds(e0, e1, 1000, 3000);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.e0, r.e1);
    EXPECT_EQ(r.e0.profile, flatEnd(1000, 700));
    EXPECT_EQ(r.e0.flip, 0);
    // Equal ends stay as they are.
    const ReconciledEnds same = SideAvoid::reconcileEnds(e0, e0, 1000, 3000);
    EXPECT_TRUE(same.ok);
    EXPECT_EQ(same.e0, e0);
    // Deeper than the container is refused.
    EXPECT_FALSE(SideAvoid::reconcileEnds(e0, e1, 1000, 690).ok);
}

}  // namespace
