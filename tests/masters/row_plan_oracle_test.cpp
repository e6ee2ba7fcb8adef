#include <gtest/gtest.h>

#include "config/settings.h"
#include "core/intern.h"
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
    // The cook entry of the plan's footprints (all of id 7) with the nose and
    // door hits it stored; none unless given.
    static RowPlanCookEntry entryOf(const ExtractedRowPlan& p, uint32_t noseHits = 0, uint32_t doorHits = 0) {
        const JnList* list = JnList::one(7, static_cast<int32_t>(p.footprints.size()));
        return RowPlanCookEntry{list, gic({noseHits, doorHits})};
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
    const RowPlanCookEntry fromNose = entryOf(p, 1, 0);  // under the left corner casting
    OracleCounts c = checkRowPlan(p, fromNose, false, {}, {});
    EXPECT_EQ(c.bounds, 0);
    EXPECT_EQ(c.noseDoor, 0);
    c = checkRowPlan(p, fromNose, true, {}, {});
    EXPECT_EQ(c.bounds, 1);
    EXPECT_EQ(c.noseDoor, 1);  // a door hit where the entry stored a nose hit
    EXPECT_EQ(tlsSolverState.oracleTotals.sections, 2u);
    EXPECT_EQ(tlsSolverState.oracleTotals.bounds, 1u);
}

// Nose hits (a footprint over a corner casting: x 0..10 or 90..100, z 0..20)
// and door hits (z1 + depth beyond 170) are counted again and compared with
// the hits the cook stored.
TEST_F(RowPlanOracleTest, NoseAndDoorHitsAreComparedWithTheStoredOnes) {
    struct Case {
        const char* name;
        std::vector<Rect4> rects;
        bool doorFirst;
        uint32_t storedNose, storedDoor;
        int64_t noseDoor;
    };
    const std::vector<Case> cases = {
        {"no hit, none stored", {Rect4(20, 40, 60, 80)}, false, 0, 0, 0},
        {"no hit, one stored", {Rect4(20, 40, 60, 80)}, false, 1, 0, 1},
        {"both corner castings", {Rect4(0, 0, 30, 40), Rect4(70, 0, 100, 40)}, false, 2, 0, 0},
        {"a corner casting missed", {Rect4(0, 0, 30, 40), Rect4(70, 0, 100, 40)}, false, 1, 0, 1},
        // 150 + 40 deep: a further row would reach 230, past the door frame at 170.
        {"in the door zone", {Rect4(20, 110, 60, 150)}, false, 0, 1, 0},
        {"in the door zone, stored as none", {Rect4(20, 110, 60, 150)}, false, 0, 0, 1},
        // 130 + 40 reaches exactly 170: not yet.
        {"just short of the door zone", {Rect4(20, 90, 60, 130)}, false, 0, 0, 0},
        {"a door hit stored as a nose hit", {Rect4(20, 110, 60, 150)}, false, 1, 0, 1},
        // From the door, z 0..30 is z 170..200 from the nose.
        {"door-first: the nose end is the door", {Rect4(20, 0, 60, 30)}, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const ExtractedRowPlan p = plan(c.rects);
        EXPECT_EQ(checkRowPlan(p, entryOf(p, c.storedNose, c.storedDoor), c.doorFirst, {}, {}).noseDoor, c.noseDoor)
            << c.name;
    }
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
