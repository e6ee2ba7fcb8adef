#include <gtest/gtest.h>

#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_fixture.h"
#include "masters/row_plan_oracle.h"
#include "solver/k7dpp/solver_thread_state.h"

namespace {

// The small container of the fixture (door frame 30 deep, door 70 wide); the
// x clearance 5.
class RowPlanOracleTest : public testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = theSettings;
        savedState_ = tlsSolverState;
        tlsSolverState.oracleTotals = OracleTotals();
        theSettings.clearance.xClearance.value = 5;
        setCtrRows({smallCtrRow()});
    }
    void TearDown() override {
        theSettings = savedSettings_;
        tlsSolverState = savedState_;
        registerK7ModeSource(nullptr);
    }

    // A plan of spec 0 with one row per footprint and a frontier 200 deep.
    static ExtractedRowPlan plan(const std::vector<Rect4>& rects) {
        ExtractedRowPlan p;
        p.jCtrSpec = 0;
        for (const Rect4& r : rects) {
            p.footprints.push_back(DvFootprint{7, 0, BlockPos::fromRect(r)});
            p.rowCounts.push_back(1);
        }
        p.frontier = Profile{100, 200, 0, 0, 0, 0};
        return p;
    }
    // The cook entry whose stored hits are those of the rectangles, taken
    // from the nose.
    static RowPlanCookEntry entryOf(const ExtractedRowPlan& p) {
        const JnList* list = JnList::one(7, static_cast<int32_t>(p.footprints.size()));
        return RowPlanCookEntry{list, theCtrSpecMaster.at(0).noseAndDoorCounts(list, p.footprints)};
    }

    CtrMastersScope scope_;
    Settings savedSettings_;
    SolverThreadState savedState_;
};

uint8_t modeTwo() { return 2; }

TEST_F(RowPlanOracleTest, RunsOnlyWithTheSwitchOnInModeThree) {
    theSettings.dpp.lknOracle = true;
    theSettings.dpp.kSteps.value = 2;
    EXPECT_FALSE(lknOracleActive());
    theSettings.dpp.kSteps.value = 3;
    EXPECT_TRUE(lknOracleActive());
    registerK7ModeSource(modeTwo);
    EXPECT_FALSE(lknOracleActive());
    registerK7ModeSource(nullptr);
    theSettings.dpp.lknOracle = false;
    EXPECT_FALSE(lknOracleActive());
}

TEST_F(RowPlanOracleTest, ASoundPlanCountsOneCheckOnly) {
    const ExtractedRowPlan p = plan({Rect4(20, 0, 45, 40), Rect4(55, 0, 80, 40), Rect4(20, 60, 80, 100)});
    ExtractedRowPlan rows = p;
    rows.rowCounts = {2, 1};
    const OracleCounts c = checkRowPlan(rows, entryOf(rows), false, {}, {});
    EXPECT_EQ(c, (OracleCounts{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(tlsSolverState.oracleTotals, (OracleTotals{0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(RowPlanOracleTest, ADoorFirstPlanIsMirroredBeforeTheTests) {
    // z 0..30 from the door is z 170..200: in the left door-frame recess.
    ExtractedRowPlan p = plan({Rect4(0, 0, 40, 30)});
    const RowPlanCookEntry fromNose = entryOf(p);  // one nose hit
    OracleCounts c = checkRowPlan(p, fromNose, false, {}, {});
    EXPECT_EQ(c.bounds, 0);
    EXPECT_EQ(c.noseDoor, 0);
    c = checkRowPlan(p, fromNose, true, {}, {});
    EXPECT_EQ(c.bounds, 1);
    EXPECT_EQ(c.noseDoor, 1);  // a door hit where the entry stored a nose hit
    EXPECT_EQ(tlsSolverState.oracleTotals.sections, 2u);
    EXPECT_EQ(tlsSolverState.oracleTotals.bounds, 1u);
}

TEST_F(RowPlanOracleTest, OverlapCountsOncePerPlan) {
    ExtractedRowPlan p = plan({Rect4(20, 40, 60, 80), Rect4(30, 50, 70, 90), Rect4(25, 45, 65, 85)});
    p.rowCounts = {3};
    const OracleCounts c = checkRowPlan(p, entryOf(p), false, {}, {});
    EXPECT_EQ(c.overlap, 1);
    EXPECT_EQ(c.clearance, 0);
}

TEST_F(RowPlanOracleTest, RowsNeighboursAndBlocksCloserThanTheClearance) {
    // Two rows side by side along z, 3 apart across x: one pair too close.
    ExtractedRowPlan p = plan({Rect4(20, 40, 50, 80), Rect4(53, 40, 80, 80)});
    OracleCounts c = checkRowPlan(p, entryOf(p), false, {}, {});
    EXPECT_EQ(c.clearance, 1);
    p = plan({Rect4(20, 40, 50, 80), Rect4(55, 40, 80, 80)});  // exactly the clearance apart
    c = checkRowPlan(p, entryOf(p), false, {}, {});
    EXPECT_EQ(c.clearance, 0);

    p = plan({Rect4(20, 40, 50, 80)});
    c = checkRowPlan(p, entryOf(p),
                     false,
                     {Rect4(52, 60, 90, 120), Rect4(55, 60, 90, 120), Rect4(20, 80, 50, 120)},
                     {Rect4(40, 70, 60, 90), Rect4(50, 40, 60, 80)});
    EXPECT_EQ(c.sectionOverlap, 2);  // the first neighbour and the first block
}

TEST_F(RowPlanOracleTest, TheFrontierMustCoverEveryFootprint) {
    ExtractedRowPlan p = plan({Rect4(20, 0, 45, 40), Rect4(60, 0, 80, 60)});
    p.rowCounts = {2};
    // Deep enough over 0..50 only, shallow on the right.
    p.frontier = Profile{50, 40, 50, 30, 0, 0};
    OracleCounts c = checkRowPlan(p, entryOf(p), false, {}, {});
    EXPECT_EQ(c.frontier, 1);  // the second footprint (and its clearance strip) reaches 60
    // Stored in reverse: the deep band is then on the right.
    p.frontier = Profile{50, 60, 50, 40, 0, 0};
    p.frontierReversed = 1;
    c = checkRowPlan(p, entryOf(p), false, {}, {});
    EXPECT_EQ(c.frontier, 0);
    p.frontierReversed = 0;
    c = checkRowPlan(p, entryOf(p), false, {}, {});
    EXPECT_EQ(c.frontier, 1);  // the deep band on the left does not reach x 55..85
}

TEST_F(RowPlanOracleTest, AFootprintAtTheWallIsTestedToo) {
    ExtractedRowPlan p = plan({Rect4(0, 30, 40, 80)});
    p.frontier = Profile{100, 70, 0, 0, 0, 0};
    EXPECT_EQ(checkRowPlan(p, entryOf(p), false, {}, {}).frontier, 1);
}

}  // namespace
