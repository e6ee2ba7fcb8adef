/*
 * Checks extractN0Step, which turns one step from a border to a child border, made with a row of
 * DV units, into unit footprints and side gaps, and updates a flip bit. Extraction::append and
 * rowPlan are checked as well. The fixture restores default settings, empties the D masters,
 * installs the small container and registers one 20 by 30 footprint whose id builds every row. run
 * clears both outputs and passes true for both want flags, so each check sees only that step's
 * results.
 */
#include "solver/rows/n0_extraction.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "masters/ctr_fixture.h"
#include "masters/dd_master.h"
#include "solver/stacks/d_master.h"

namespace {

// The small container (lx 100; door opening 70, recesses 15, frame 30 deep,
// door zone from 170; corner castings 10 wide) and a D of 20 x 30 lying
// lengthwise across.
class N0ExtractionTest : public testing::Test {
protected:
    void SetUp() override {
        // The whole settings object is saved here and put back in TearDown, so the defaults set
        // here do not leak into other tests.
        saved_ = theSettings;
        theSettings = Settings();
        theDMaster.reset();
        theDDMaster.clear();
        setCtrRows({smallCtrRow()});
        jd_ = theDMaster.findOrAdd(OrientedFootprint(20, 30, OrientSet(1), 0));
    }
    void TearDown() override {
        theDMaster.reset();
        theDDMaster.clear();
        theSettings = saved_;
    }
    const CtrSpec& spec() const { return theCtrSpecMaster.at(0); }
    DV row(int n) const { return DV(jd_, 0, n); }

    // Runs one step; returns the units' low corners and the gaps.
    void run(const L2kBorder& before, const L2kBorder& child, int n, bool doorFirst, uint8_t& flipped) {
        units_.clear();
        gaps_.clear();
        extractN0Step(spec(), before, child, row(n), doorFirst, true, units_, true, gaps_, flipped);
    }
    std::vector<Xzy> corners() const {
        std::vector<Xzy> out;
        for (const DvFootprint& f : units_) out.push_back(f.pos.origin());
        return out;
    }

    CtrMastersScope scope_;
    Settings saved_;
    uint32_t jd_ = 0;
    std::vector<DvFootprint> units_;
    std::vector<Rect4> gaps_;
};

TEST_F(N0ExtractionTest, EmptyFloor) {
    uint8_t flipped = 1;
    // Nose-first on an empty floor: the two units sit side by side from the origin, the bit is
    // cleared and no gaps are left.
    run(L2kBorder{}, L2kBorder{40, 30, 60, 0}, 2, false, flipped);
    EXPECT_EQ(corners(), (std::vector<Xzy>{Xzy(0, 0, 0), Xzy(20, 0, 0)}));
    EXPECT_EQ(flipped, 0);
    EXPECT_TRUE(gaps_.empty());
    // Door-first and wider than the door opening: behind the door frame.
    run(L2kBorder{}, L2kBorder{100, 60, 0, 60}, 4, true, flipped);
    // 30 is the door frame depth.
    EXPECT_EQ(corners().front(), Xzy(0, 30, 0));
    run(L2kBorder{}, L2kBorder{40, 30, 60, 0}, 2, true, flipped);
    // A 40-wide row fits the opening, so it only steps in by the 15 recess.
    EXPECT_EQ(corners().front(), Xzy(15, 0, 0));
}

TEST_F(N0ExtractionTest, OneBandRowOfTheStepDepth) {
    // The dent is 40 wide at x 60..100, and the child fills it to depth 30.
    const L2kBorder before{60, 30, 40, 0};
    uint8_t flipped = 0;
    run(before, L2kBorder{60, 30, 40, 30}, 1, true, flipped);
    EXPECT_EQ(flipped, 1);  // door-first: at equal depth the bit is set
    // 65 = 100 - 15 - 20: the unit sits against the recess at the far side.
    EXPECT_EQ(corners(), (std::vector<Xzy>{Xzy(65, 0, 0)}));
    EXPECT_TRUE(gaps_.empty());
    flipped = 0;
    run(before, L2kBorder{60, 30, 40, 30}, 1, false, flipped);
    EXPECT_EQ(flipped, 0);
    // Nose-first keeps clear of the corner casting when it can.
    EXPECT_EQ(corners(), (std::vector<Xzy>{Xzy(70, 0, 0)}));
    // 70 = 100 - 10 - 20 clears the 10-wide casting and leaves x 60..70 as a gap.
    EXPECT_EQ(gaps_, (std::vector<Rect4>{Rect4(60, 0, 70, 30)}));
    // On top: the dent band is left as a gap.
    run(before, L2kBorder{20, 60, 80, 30}, 1, false, flipped);
    // The unit goes on the protruding band at depth 30, so the whole 40-wide dent is left as the
    // gap.
    EXPECT_EQ(corners(), (std::vector<Xzy>{Xzy(0, 30, 0)}));
    EXPECT_EQ(gaps_, (std::vector<Rect4>{Rect4(60, 0, 100, 30)}));
}

TEST_F(N0ExtractionTest, TwoBandsBesideIntoTheDoorZoneClearsTheFrame) {
    uint8_t flipped = 1;
    // The step ends at 175, past the door zone that starts at 170, so the unit steps in by the 15
    // recess. The 35..40 strip of the old dent next to it is a gap.
    run(L2kBorder{60, 150, 40, 145}, L2kBorder{35, 175, 65, 150}, 1, false, flipped);
    EXPECT_EQ(corners(), (std::vector<Xzy>{Xzy(15, 145, 0)}));
    EXPECT_EQ(gaps_, (std::vector<Rect4>{Rect4(35, 145, 40, 150)}));
    EXPECT_EQ(flipped, 0);  // deeper: toggled
    // Not flipped: against the other wall.
    run(L2kBorder{60, 150, 40, 145}, L2kBorder{35, 175, 65, 150}, 1, false, flipped);
    // With the bit cleared, the dent is at the high side: the unit sits at 65 and 60..65 is the
    // gap. Going deeper toggles the bit back to 1.
    EXPECT_EQ(corners(), (std::vector<Xzy>{Xzy(65, 145, 0)}));
    EXPECT_EQ(gaps_, (std::vector<Rect4>{Rect4(60, 145, 65, 150)}));
    EXPECT_EQ(flipped, 1);
}

TEST_F(N0ExtractionTest, NothingWantedChangesOnlyTheBit) {
    std::vector<DvFootprint> units(1);
    std::vector<Rect4> gaps(2);
    uint8_t flipped = 0;
    // Both want flags are false: the output vectors keep their old sizes, yet the bit is still
    // updated.
    extractN0Step(spec(), L2kBorder{60, 30, 40, 0}, L2kBorder{60, 30, 40, 30}, row(1), true, false, units, false,
                  gaps, flipped);
    EXPECT_EQ(flipped, 1);
    EXPECT_EQ(units.size(), 1u);
    EXPECT_EQ(gaps.size(), 2u);
}

TEST_F(N0ExtractionTest, AppendTakesTheOthersEndAndKeepsItsStart) {
    Extraction first;
    first.jCtrSpec = 3;
    first.step = ProfileStep(Profile{}, 0, Profile{100, 30, 0, 0, 0, 0}, 1);
    first.rowCounts = {2};
    first.sideGaps = {Rect4(0, 0, 1, 1)};
    Extraction next;
    next.jCtrSpec = 9;
    next.step = ProfileStep(Profile{100, 30, 0, 0, 0, 0}, 1, Profile{100, 60, 0, 0, 0, 0}, 0);
    next.rowCounts = {5, 1};
    next.footprints = {DvFootprint(jd_, 0, BlockPos{0, 30, 20, 60, 0})};
    // append keeps its own jCtrSpec and step start, takes the other's end profile and frame, and
    // concatenates row counts, footprints and side gaps, as the sizes below show.
    first.append(next);
    EXPECT_EQ(first.jCtrSpec, 3);
    EXPECT_EQ(first.step.from, Profile{});
    EXPECT_EQ(first.step.to, (Profile{100, 60, 0, 0, 0, 0}));
    EXPECT_EQ(first.step.toFrame, 0);
    EXPECT_EQ(first.step.areaGain, 3000);
    EXPECT_EQ(first.rowCounts, (std::vector<uint8_t>{2, 5, 1}));
    EXPECT_EQ(first.footprints.size(), 1u);
    EXPECT_EQ(first.sideGaps.size(), 1u);
}

TEST_F(N0ExtractionTest, RowPlanCarriesTheUnitsEndFrontierAndRowCounts) {
    Extraction x;
    x.jCtrSpec = 0;
    x.step = ProfileStep(Profile{}, 0, Profile{20, 60, 80, 30, 0, 0}, 1);
    x.footprints = {DvFootprint(jd_, 0, BlockPos{0, 0, 20, 30, 0}), DvFootprint(jd_, 0, BlockPos{0, 30, 20, 60, 0})};
    x.rowCounts = {1, 1};
    x.sideGaps = {Rect4(20, 0, 100, 30)};
    // rowPlan copies the spec and the footprints, takes step.to as the frontier and step.toFrame
    // as frontierReversed, and widens the row counts to int32_t.
    const ExtractedRowPlan plan = x.rowPlan();
    EXPECT_EQ(plan.jCtrSpec, 0);
    EXPECT_EQ(plan.footprints, x.footprints);
    EXPECT_EQ(plan.frontier, (Profile{20, 60, 80, 30, 0, 0}));
    EXPECT_EQ(plan.frontierReversed, 1);
    EXPECT_EQ(plan.rowCounts, (std::vector<int32_t>{1, 1}));
}

}  // namespace
