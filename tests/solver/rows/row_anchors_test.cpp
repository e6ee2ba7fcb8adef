#include "solver/rows/row_anchors.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/settings.h"
#include "masters/ctr_fixture.h"
#include "masters/dd_master.h"
#include "solver/stacks/d_master.h"

namespace {

// The small container: 100 wide, 200 long; corner castings 10 wide and 20
// long; door-frame recesses 15 wide from z 170; door opening 70.
class RowAnchorsTest : public testing::Test {
protected:
    void SetUp() override { setCtrRows({smallCtrRow()}); }
    const CtrSpec& spec() const { return theCtrSpecMaster.at(0); }
    LkNFloor floor(bool withSpec, uint8_t doorFirst = 0, int16_t clearance = 0) const {
        return LkNFloor{100, 200, clearance, withSpec ? &spec() : nullptr, doorFirst};
    }
    static RowExtent row(int16_t unitWidth, int16_t depth, uint8_t count, int16_t gap = 0) {
        return RowExtent{static_cast<int16_t>(count * unitWidth + (count - 1) * gap), depth, unitWidth,
                         static_cast<int16_t>(unitWidth + gap), count};
    }
    static std::vector<RowAnchor> anchors(const Profile& p, const RowExtent& r, const LkNFloor& f) {
        RowAnchor out[kMaxRowAnchors];
        const int n = rowAnchors(p, r, f, out);
        return std::vector<RowAnchor>(out, out + n);
    }

    CtrMastersScope scope_;
};

using A = RowAnchor;

TEST_F(RowAnchorsTest, AnchorCases) {
    struct Case {
        const char* name;
        Profile p;
        RowExtent r;
        bool withSpec;
        std::vector<A> expected;
    };
    const std::vector<Case> cases = {
        {"empty floor: the two walls", Profile{}, row(40, 10, 1), false, {A(0, 1, 0), A(60, 0, 0)}},
        {"full width: one anchor", Profile{}, row(100, 10, 1), false, {A(0, 1, 0)}},
        {"band boundaries, lowest rest first", Profile{30, 50, 70, 20, 0, 0}, row(20, 10, 1), false,
         {A(30, 1, 0), A(80, 0, 0), A(0, 1, 0), A(10, 0, 0)}},
        {"corner insets at the nose", Profile{}, row(30, 30, 1), true,
         {A(0, 1, 0), A(10, 1, 2), A(60, 0, 2), A(70, 0, 0)}},
        {"door-frame insets near the door", Profile{100, 150, 0, 0, 0, 0}, row(30, 30, 1), true,
         {A(0, 1, 0), A(15, 1, 1), A(55, 0, 1), A(70, 0, 0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(anchors(c.p, c.r, floor(c.withSpec)), c.expected) << c.name;
}

TEST_F(RowAnchorsTest, NeighbouringRowsShareAClearanceStrip) {
    BandList bands;
    EXPECT_EQ(raiseUnderRow(Profile{}, 100, 0, 40, 50, 10, bands, 0), 0);
    ASSERT_EQ(bands.count, 2u);  // the strip beside the wall stays inside the floor
    EXPECT_EQ(bands.width[0], 50);
    EXPECT_EQ(bands.depth[0], 50);
    const Profile p = mergeProfile(bands).profile;
    // The second row rests on the band under its own span only.
    EXPECT_EQ(raiseUnderRow(p, 100, 50, 40, 50, 10, bands, 0), 0);
    ASSERT_EQ(bands.count, 1u);
    EXPECT_EQ(bands.width[0], 100);
    EXPECT_EQ(bands.depth[0], 50);
    // minRest lifts the row.
    EXPECT_EQ(raiseUnderRow(Profile{}, 100, 0, 40, 50, 0, bands, 7), 7);
    EXPECT_EQ(bands.depth[0], 57);
}

TEST_F(RowAnchorsTest, PlacementBounds) {
    const RowExtent r = row(40, 50, 1);
    const Profile p{100, 150, 0, 0, 0, 0};
    RowPlacement out;
    out.x = 99;
    EXPECT_TRUE(profileAccepts(p, r, 0, floor(false), out));  // ends exactly at L
    EXPECT_EQ(out.rest, 150);
    EXPECT_EQ(out.child, (Profile{40, 200, 60, 150, 0, 0}));
    EXPECT_EQ(out.claimedGap, 0);
    RowPlacement untouched;
    untouched.x = 99;
    EXPECT_FALSE(profileAccepts(Profile{100, 151, 0, 0, 0, 0}, r, 0, floor(false), untouched));
    EXPECT_FALSE(profileAccepts(Profile{}, r, -1, floor(false), untouched));
    EXPECT_FALSE(profileAccepts(Profile{}, r, 61, floor(false), untouched));
    EXPECT_EQ(untouched.x, 99);
    // The clearance strip is claimed floor.
    EXPECT_TRUE(profileAccepts(Profile{}, r, 20, floor(false, 0, 5), out));
    EXPECT_EQ(out.claimedGap, 10 * 50);
}

TEST_F(RowAnchorsTest, DoorFrameRules) {
    const RowExtent r = row(40, 30, 1);
    RowPlacement out;
    // Nose-first: a row crossing the door frame is refused; without a spec it is not.
    EXPECT_FALSE(profileAccepts(Profile{100, 150, 0, 0, 0, 0}, r, 0, floor(true), out));
    EXPECT_TRUE(profileAccepts(Profile{100, 150, 0, 0, 0, 0}, r, 0, floor(false), out));
    EXPECT_EQ(out.annotation, 0);
    // Door-first: the same row starts behind the door frame.
    EXPECT_TRUE(profileAccepts(Profile{}, r, 0, floor(true, 1), out));
    EXPECT_EQ(out.rest, 30);
    EXPECT_EQ(out.child, (Profile{40, 60, 60, 0, 0, 0}));
    // Wider than the door opening on an empty door-first floor: the whole width rises.
    EXPECT_TRUE(profileAccepts(Profile{}, row(80, 30, 1), 10, floor(true, 1), out));
    EXPECT_EQ(out.child, (Profile{100, 60, 0, 0, 0, 0}));
}

TEST_F(RowAnchorsTest, Annotations) {
    RowPlacement out;
    // Five units across the nose: the first and last touch a corner casting.
    ASSERT_TRUE(profileAccepts(Profile{}, row(20, 30, 5), 0, floor(true), out));
    EXPECT_EQ(out.annotation, 128);
    // Three units whose next row would reach the door frame.
    ASSERT_TRUE(profileAccepts(Profile{100, 120, 0, 0, 0, 0}, row(20, 30, 3), 30, floor(true), out));
    EXPECT_EQ(out.annotation, 3);
    // Twenty units of 5 across the nose: two touch each corner casting (x 0..10
    // and 90..100). The two-bit nose count holds at 3 rather than wrapping the
    // byte to 0.
    ASSERT_TRUE(profileAccepts(Profile{}, row(5, 10, 20), 0, floor(true), out));
    EXPECT_EQ(out.annotation, 3 * 64);
    // The door count stays out of the nose bits.
    EXPECT_EQ(rowAnnotation(1, 70), 64 + 63);
    EXPECT_EQ(rowAnnotation(2, 63), 128 + 63);
    EXPECT_EQ(rowAnnotation(5, 2), 192 + 2);
}

TEST_F(RowAnchorsTest, ExtentOfADvRow) {
    const Settings saved = theSettings;
    theSettings.clearance.xClearance.value = 4;
    theDMaster.reset();
    const uint32_t jd = theDMaster.findOrAdd(OrientedFootprint(40, 25, OrientSet(3), 0));
    const RowExtent e = dvRowExtent(DV(jd, 1, 3));
    EXPECT_EQ(e.rowWidth, 3 * 25 + 2 * 4);
    EXPECT_EQ(e.rowDepth, 40);
    EXPECT_EQ(e.unitWidth, 25);
    EXPECT_EQ(e.pitch, 29);
    EXPECT_EQ(e.count, 3);
    theDMaster.reset();
    theDDMaster.clear();
    theSettings = saved;
}

}  // namespace
