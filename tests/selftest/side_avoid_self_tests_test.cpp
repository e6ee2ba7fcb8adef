// The SideAvoid self-tests run as the program runs them, and the builders
// they share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masters/masters_fixture.h"
#include "selftest/b_topology_checks.h"
#include "selftest/side_avoid_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/side_avoid.h"
#include "support/layout_checker.h"
#include "support/self_test_run.h"
#include "support/world_state_scope.h"

namespace {

// Runs the self-tests picked by the u"SideAvoid" filter and expects every listed name to pass
// under the SideAvoid group in exactly this order, so adding, renaming or moving a self-test means
// editing this list too.
TEST(SideAvoidSelfTests, BuiltSideAvoidTestsPassInTheirOrder) {
    expectSelfTestsPassInOrder(u"SideAvoid", "SideAvoid",
                               {"SideAvoidGeomDvsShifted", "SideAvoidSectionEnd", "SideAvoidBShapeTopCornerGeometry",
                                "SideAvoidTopEqPlacedTowardCorner", "SideAvoidTopUeE8PlacedTowardCorner",
                                "SideAvoidBShapeShiftFeasible", "SideAvoidFailedBPosMapsQokFailToFloorDv",
                                "SideAvoidBShapePlanFromFailedB", "SideAvoidBShapeFixFromFailedBr",
                                "SkdShiftFeasibleFinalGeometry", "SideAvoidFixDirectQbrProbe",
                                "SideAvoidProducerBeforePlus1", "SideAvoidProducerCombinedShapeShiftBeforePlus1",
                                "SideAvoidProducerTopUeShapeBeforePlus1", "SideAvoidProducerZShiftChainBeforePlus1",
                                "SideAvoidAdjustedBoundaryFeedsNextSection",
                                "SideAvoidProducerTwoNoseZShiftBeforePlus1",
                                "SideAvoidStoredFixAppliedInEjk7Realization",
                                "SideAvoidCombinedShapeAndShiftRealization", "SideAvoidStatsCounters"});
}

// The block-model world, put back after each test.
class SideAvoidWorldsTest : public BModelWorldTest {
protected:
    // The units of b on the footprint, anchored at the nose of the left wall.
    static std::vector<Cuboid> unitsOf(const B& b, const Rect4& r) {
        std::vector<Cuboid> out;
        // Each placed group becomes one cuboid per unit, so the result lists units group by group
        // in the order placeUnits returns them; for the one-member blocks below that is the base
        // first and the top second.
        for (const TBox& g : B::placeUnits(b, RectTag(r, 0), Corner{0, 2}))
            for (int32_t u = 0; u < g.unitCount(); ++u) out.push_back(TBox::boxAt(g, u));
        return out;
    }
};

TEST_F(SideAvoidWorldsTest, TheSpecsCastingsSitAtTheNoseCornersUnderTheRoof) {
    // A 420 by 200 spec puts a 30-wide casting at each end, 0 to 30 and 390 to 420, 20 deep,
    // filling from the nose height 180 up to the roof at 200; both of its indexes stay -1.
    const CtrSpec s = makeSideAvoidTestCtrSpec(420, 200);
    EXPECT_EQ(s.jCtrSpec, -1);
    EXPECT_EQ(s.jRow, -1);
    EXPECT_EQ(s.topCornerBox(0), Cuboid(0, 0, 180, 30, 20, 200));
    EXPECT_EQ(s.topCornerBox(1), Cuboid(390, 0, 180, 420, 20, 200));
    EXPECT_EQ(s.lyNose, 180);
}

// The member's offset decides where it stands on the base and whether it
// meets the 30-wide left casting.
TEST_F(SideAvoidWorldsTest, TheOneMemberTopStandsAtItsOffset) {
    const CtrSpec s = makeSideAvoidTestCtrSpec(300, 200);
    const Rect4 floor(0, 0, 300, 100);
    struct Case {
        int16_t dx;
        Rect4 top;
        bool clear;
        int16_t xNeed;
    };
    // xNeed is how much of the 30-wide left casting the top still covers: at dx 0 it covers all
    // 30, at dx 20 it covers 30 − 20 = 10, and from dx 30 on it is clear.
    const Case cases[] = {
        {0, Rect4(0, 0, 100, 100), false, 30},
        {20, Rect4(20, 0, 120, 100), false, 10},
        {30, Rect4(30, 0, 130, 100), true, 0},
        {200, Rect4(200, 0, 300, 100), true, 0},
    };
    for (const Case& c : cases) {
        const B b = makeTopEqOneMemberB(f, c.dx, 0);
        EXPECT_EQ(b.baseHeight, 200) << c.dx;
        EXPECT_TRUE(qLayoutValid(b)) << c.dx;
        const std::vector<Cuboid> units = unitsOf(b, floor);
        // Base and top give two units, so units[1] is always the top whose footprint the case
        // gives.
        ASSERT_EQ(units.size(), 2u) << c.dx;
        EXPECT_EQ(units[1].footprint(), c.top) << c.dx;
        EXPECT_TRUE(layout::check(layout::Expectation{s.innerBox, {}, 2}, units)) << c.dx;
        EXPECT_EQ(qBClearsCorner(s, b, DvPlace{floor, 0}, Corner{0, 2}, 0), c.clear) << c.dx;
        // A blocked corner gives exactly two requests: 0 paired with the remaining overlap, and 2
        // paired with 20, the casting's depth; a clear corner gives none.
        const std::vector<CornerShiftReq> reqs = SideAvoid::cornerShiftReqs(s, b, DvPlace{floor, 0}, Corner{0, 2}, 0);
        if (c.clear)
            EXPECT_TRUE(reqs.empty()) << c.dx;
        else
            EXPECT_EQ(reqs, (std::vector<CornerShiftReq>{{0, c.xNeed}, {2, 20}})) << c.dx;
    }
    // Two builds with the same offset give the same jep and another offset gives a different one,
    // so the index follows the block's content rather than the call.
    EXPECT_EQ(makeTopEqOneMemberB(f, 20, 0).jep, makeTopEqOneMemberB(f, 20, 0).jep);
    EXPECT_NE(makeTopEqOneMemberB(f, 20, 0).jep, makeTopEqOneMemberB(f, 30, 0).jep);
}

TEST_F(SideAvoidWorldsTest, TheFootprintAndFailureOfABlock) {
    const B b = makeTopEqOneMemberB(f, 20, 0);
    const DvFootprint dv = makeTestDvFootprintOfB(b, 7, 9);
    EXPECT_EQ(dv.jd, b.jdBase);
    // The block's 300 by 100 base moved by 7 and 9 spans 7 to 307 and 9 to 109.
    EXPECT_EQ(dv.rect(), Rect4(7, 9, 307, 109));
    const uint32_t jb = theBMemo.intern(b);
    const QokFail q = makeQokFailForJb(jb);
    EXPECT_TRUE(q.found);
    EXPECT_EQ(q.jb, jb);
    EXPECT_EQ(q.jd, b.jdBase);
    // The failure sets the cap one below the block's 200 height, so overshoot = 200 − 199 = 1.
    EXPECT_EQ(q.h, 200);
    EXPECT_EQ(q.hcap, 199);
    EXPECT_EQ(q.overshoot, 1);
}

TEST_F(SideAvoidWorldsTest, TheCornerSetUpsOfContainerTypeZero) {
    setTestCtrSpecCorners(200, 180);
    const CtrSpec& s = theCtrSpecMaster.at(0);
    // Container type zero is 12000 wide, so its 100-wide castings sit at 0 to 100 and 11900 to
    // 12000, from 190 up to 200.
    EXPECT_EQ(s.topCornerBox(0), Cuboid(0, 0, 190, 100, 100, 200));
    EXPECT_EQ(s.topCornerBox(1), Cuboid(11900, 0, 190, 12000, 100, 200));
    // The footprint spanning 0 to 100 on its second axis lies within the castings' 100 depth and
    // reads the second value, 180; the one starting at 120 lies past them and reads the first,
    // 200.
    EXPECT_EQ(s.sideValueAt(Rect4(0, 0, 300, 100)), 180);
    EXPECT_EQ(s.sideValueAt(Rect4(200, 120, 500, 220)), 200);
    // The narrow set-up makes the container 600 wide with 250-wide castings, leaving 100 between
    // them, from 250 to 350.
    setTestNarrowCtrSpecCorners();
    EXPECT_EQ(theCtrSpecMaster.at(0).topCornerBox(0), Cuboid(0, 0, 190, 250, 100, 200));
    EXPECT_EQ(theCtrSpecMaster.at(0).topCornerBox(1), Cuboid(350, 0, 190, 600, 100, 200));
    const DjLayout l = makeFloorSection(0, {makeTestDvFootprintOfB(makeTopEqOneMemberB(f, 0, 0), 0, 0)});
    // A section holding one block starts from a flat border across the full 600 width, and its end
    // border protrudes the full container length lz.
    EXPECT_EQ(L2kBorder::copy(l.start), L2kBorder::flat(600, 0));
    EXPECT_EQ(L2kBorder::copy(l.end).protrudeZ, theCtrSpecMaster.at(0).lz);
    EXPECT_EQ(l.dvs.size(), 1u);
}

}  // namespace
