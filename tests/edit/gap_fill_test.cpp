#include "edit/gap_fill.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "load/load_world.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"

namespace {

// Air bags of lengths 800, 1200 and 1600, each 250 high; one honeycomb panel
// 600 long, 500 wide and 20 thick. GapFill on, both gaps 0.
class GapFillMasters {
protected:
    ScopedRestore<Settings> settings_{theSettings};
    ScopedRestore<DunnageMaster> dunnage_{theDunnageMaster};
    ScopedRestore<HoneycombPanelMaster> honeycomb_{theHoneycombMaster};

    void setUpMasters() {
        theDunnageMaster.clear();
        theDunnageMaster.entries = {{u"B8", 800, 250}, {u"B12", 1200, 250}, {u"B16", 1600, 250}};
        theDunnageMaster.iNarrowest = theDunnageMaster.iWidest = 0;
        theDunnageMaster.minWidth = theDunnageMaster.maxWidth = 250;
        theHoneycombMaster.clear();
        theHoneycombMaster.panels = {HoneycombPanel{u"H1", 600, 500, 20}};
        theHoneycombMaster.minThickness = 20;
        theHoneycombMaster.thinnestIndex = 0;
        theSettings.gapFill.enabled = true;
        theSettings.gapFill.xGap.value = 0;
        theSettings.gapFill.zGap.value = 0;
        theSettings.gapFill.qBackdoorRow.value = false;
        theSettings.gapMark.xGap.value = 0;
        theSettings.gapMark.zGap.value = 0;
    }
};

class GapViewTest : public ::testing::Test, protected GapFillMasters {
protected:
    void SetUp() override { setUpMasters(); }
    static GapView view(int16_t w, int16_t l, const std::vector<Rect4>& footprints) {
        GapView v;
        v.outline = GapOutline(w, l, 0, 0);
        uint32_t id = 1;
        for (const Rect4& f : footprints) v.footprints[id++] = f;
        return v;
    }
    static DunnagePlacement bag(uint32_t entry, int x0, int z0, int x1, int z1) {
        return DunnagePlacement{entry, 5, Cuboid(x0, z0, 0, x1, z1, 250)};
    }
};

TEST_F(GapViewTest, DunnageForASpan) {
    const std::pair<int32_t, int32_t> cases[] = {
        {799, -1}, {800, 0}, {1199, 0}, {1200, 1}, {1599, 1}, {1600, 2}, {5000, 2},
    };
    for (const auto& [span, entry] : cases) EXPECT_EQ(dunnageForSpan(span), entry) << span;
}

TEST_F(GapViewTest, SideGapsOfABlock) {
    GapView v = view(3000, 6000, {Rect4(1000, 1000, 2000, 2000), Rect4(0, 1500, 500, 3000), Rect4(2200, 0, 3000, 1200)});
    v.airBags[3] = {bag(0, 2000, 1800, 2100, 2600)};
    EXPECT_EQ(v.wallGap(1, 0), 1000);
    EXPECT_EQ(v.wallGap(1, 1), 1000);
    EXPECT_EQ(v.wallGap(1, 2), 1000);
    EXPECT_EQ(v.wallGap(1, 3), 4000);
    EXPECT_EQ(v.neighbourGaps(1, 0), (std::vector<GapRecord>{{2, 500, 1500, 2000}}));
    EXPECT_EQ(v.neighbourGaps(1, 1), (std::vector<GapRecord>{{3, 200, 1000, 1200}}));
    EXPECT_EQ(v.fillGaps(1, 1), (std::vector<GapRecord>{{-1, 0, 1800, 2000}}));
    EXPECT_EQ(v.freeGap(1, 1), 0);
    EXPECT_EQ(v.freeGap(1, 0), 500);
    EXPECT_EQ(v.zCoordinates(), (std::vector<int16_t>{0, 1000, 1200, 1500, 1800, 2000, 2600, 3000, 6000}));
    EXPECT_FALSE(v.qFreeRect(Rect4(2050, 2500, 2150, 2700))) << "overlaps the bag";
    EXPECT_TRUE(v.qFreeRect(Rect4(2100, 1800, 2200, 2600))) << "touching only";
    EXPECT_FALSE(v.qFillableSide(1, 1)) << "a bag right beside it";
    EXPECT_TRUE(v.qFillableSide(1, 0));
    EXPECT_THROW(v.wallGap(9, 0), std::out_of_range);
}

TEST_F(GapViewTest, FillAllPlacesAirBagsBesideTheBlocks) {
    struct Case {
        const char* what;
        int16_t width;
        std::vector<Rect4> footprints;  // ids 1, 2, ...
        AirBagMap expected;
    };
    const Case cases[] = {
        // Side 0 has gap 0: no bag. Side 1: span 1000 takes the 800 bag,
        // centred at 500.
        {"block at the left wall", 2000, {Rect4(0, 0, 1000, 1000)}, {{1, {bag(0, 1000, 100, 2000, 900)}}}},
        // A 500 span is shorter than every bag; toward the nose the floor is
        // free down to 0, 1500 long: the shortest bag, against the far end.
        {"short block lengthened toward the nose", 2000, {Rect4(0, 1000, 1000, 1500)},
         {{1, {bag(0, 1000, 700, 2000, 1500)}}}},
        // Equal z ranges across a 500 gap: block 1 goes first and takes the
        // gap with the 1200 bag; block 2 then has the bag right beside it.
        {"two blocks across one gap", 2500, {Rect4(0, 0, 1000, 1200), Rect4(1500, 0, 2500, 1200)},
         {{1, {bag(1, 1000, 0, 1500, 1200)}}}},
        // Block 1 is nearer the nose: its bag (span 0-1200, depth 500; the
        // free 0-100 strip alone is too short and cannot grow into block 2)
        // stands beside block 2, which then gets none.
        {"a bag of a block nearer the nose blocks a later block", 2500,
         {Rect4(0, 0, 1000, 1200), Rect4(1500, 100, 2500, 1300)},
         {{1, {bag(1, 1000, 0, 1500, 1200)}}}},
        // Block 2 (first, nearer the nose) takes the 800 bag on its side 0.
        // Block 1's 500 span cannot grow toward the nose into block 2, so it
        // grows toward the door to the container's end: the bag starts at
        // the span's low end.
        {"short block lengthened toward the door", 2000, {Rect4(0, 1000, 1000, 1500), Rect4(1000, 0, 2000, 1000)},
         {{1, {bag(0, 1000, 1000, 2000, 1800)}}, {2, {bag(0, 0, 100, 1000, 900)}}}},
        // Both walls touched: every score is 0.
        {"a block from wall to wall", 2000, {Rect4(0, 0, 2000, 1000)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GapView v = view(c.width, 6000, c.footprints);
        EXPECT_EQ(v.fillAll(), c.expected);
        EXPECT_EQ(v.airBags, c.expected);
    }
}

TEST_F(GapViewTest, XGapSettingKeepsNarrowGapsEmpty) {
    theSettings.gapFill.xGap.value = 1001;
    GapView v = view(2000, 6000, {Rect4(0, 0, 1000, 1000)});
    EXPECT_TRUE(v.fillAll().empty());
}

// ---- The load's gap fill ------------------------------------------------------

// The world's 12000 x 24000 container (usable length 24000, so a door-end
// block reaches z 20000); blocks of one UTTOP unit.
class LoadGapFillTest : public LoadWorldTest, protected GapFillMasters {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        setUpMasters();
    }
    uint32_t put(CtrLoad& load, const Rect4& r, int16_t y = 0) {
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTop)))));
        ba.layout.uas = {top(0)};
        ba.pos() = BlockPos::fromRect(r, y);
        add(load, ba);
        return ba.iib;
    }
    static Rect4 rectOf(const CtrLoad& load, uint32_t id) { return load.baMap.at(id).cPos().rect(); }
};

TEST_F(LoadGapFillTest, DoorEndBlocksReachFiveSixthsWithNothingBehind) {
    CtrLoad load;
    ASSERT_EQ(load.ctr.usableLength, 24000);
    const uint32_t reaches = put(load, Rect4(0, 19000, 1000, 20000));
    const uint32_t short1 = put(load, Rect4(2000, 18999, 3000, 19999));
    const uint32_t hidden = put(load, Rect4(4000, 19000, 5000, 20000));
    put(load, Rect4(4500, 22000, 5500, 23000));  // behind `hidden`, overlapping its strip
    const uint32_t beside = put(load, Rect4(6000, 19500, 7000, 20500));
    EXPECT_TRUE(load.clearToDoor(load.baMap.at(reaches)));
    EXPECT_FALSE(load.clearToDoor(load.baMap.at(short1))) << "z1 just below five sixths";
    EXPECT_FALSE(load.clearToDoor(load.baMap.at(hidden)));
    EXPECT_TRUE(load.clearToDoor(load.baMap.at(beside)));
}

TEST_F(LoadGapFillTest, SwitchOffOrAnEmptyMasterGivesNothingAndMovesNothing) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        setUpMasters();
        theSettings.gapFill.qBackdoorRow.value = true;
        if (k == 0) theSettings.gapFill.enabled = false;
        if (k == 1) theDunnageMaster.clear();
        if (k == 2) theHoneycombMaster.clear();
        CtrLoad load;
        const uint32_t a = put(load, Rect4(0, 19000, 1000, 20000));
        EXPECT_TRUE(load.gapFill().empty());
        EXPECT_EQ(rectOf(load, a), Rect4(0, 19000, 1000, 20000));
    }
}

TEST_F(LoadGapFillTest, BackdoorRowOnPushesDoorEndBlocksToTheDoor) {
    theSettings.gapFill.qBackdoorRow.value = true;
    CtrLoad load;
    const uint32_t door = put(load, Rect4(0, 19000, 1000, 20000));
    const uint32_t nose = put(load, Rect4(0, 0, 1000, 1000));
    const GapFillResult result = load.gapFill();
    EXPECT_EQ(rectOf(load, door), Rect4(0, 23000, 1000, 24000));
    EXPECT_EQ(rectOf(load, nose), Rect4(0, 0, 1000, 1000));
    EXPECT_EQ(result.airBags.count(door), 1u);
    EXPECT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
    load.pushDoorEndBlocks();
    EXPECT_EQ(rectOf(load, door), Rect4(0, 23000, 1000, 24000)) << "a second push changes nothing";
}

TEST_F(LoadGapFillTest, APushedDoorEndBlockCarriesTheBlocksOnIt) {
    CtrLoad load;
    const uint32_t door = put(load, Rect4(0, 19000, 1000, 20000));
    const uint32_t onTop = put(load, Rect4(0, 19000, 1000, 19500), 100);  // shorter: no door-end block
    const uint32_t onTopOfThat = put(load, Rect4(0, 19000, 500, 19500), 200);
    const uint32_t bridged = put(load, Rect4(3000, 19000, 4000, 20000));
    put(load, Rect4(3000, 18000, 4000, 19000));                           // stays: a block behind it
    put(load, Rect4(3000, 18500, 4000, 19500), 100);                      // rests on both
    ASSERT_TRUE(Ba::restsOn(load.baMap.at(onTop), load.baMap.at(door)));
    ASSERT_FALSE(load.clearToDoor(load.baMap.at(onTop)));
    load.pushDoorEndBlocks();
    EXPECT_EQ(rectOf(load, door), Rect4(0, 23000, 1000, 24000));
    EXPECT_EQ(rectOf(load, onTop), Rect4(0, 23000, 1000, 23500));
    EXPECT_EQ(rectOf(load, onTopOfThat), Rect4(0, 23000, 500, 23500));
    EXPECT_EQ(rectOf(load, bridged), Rect4(3000, 19000, 4000, 20000)) << "moving it would tear the bridge";
    EXPECT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
}

TEST_F(LoadGapFillTest, BackdoorRowOffKeepsTheBlockAndDropsStacksBehindIt) {
    // Each block holds one 100 x 100 x 100 unit in its side-flag corner: the
    // door-end block's at (0..100, 19900..20000), the nose block's at
    // (3000..3100, 0..100).
    CtrLoad load;
    const uint32_t door = put(load, Rect4(0, 19000, 1000, 20000));
    const uint32_t nose = put(load, Rect4(3000, 0, 4000, 1000));
    const GapFillResult result = load.gapFill();
    EXPECT_EQ(rectOf(load, door), Rect4(0, 19000, 1000, 20000));
    // Nose block first (z0 0): its 1000 span takes the 800 bag, centred, on
    // both sides across to the walls; then the door-end block's side 1.
    auto bag = [](int x0, int z0, int x1, int z1) { return DunnagePlacement{0, 5, Cuboid(x0, z0, 0, x1, z1, 250)}; };
    const AirBagMap bags{
        {door, {bag(1000, 19100, 12000, 19900)}},
        {nose, {bag(0, 100, 3000, 900), bag(4000, 100, 12000, 900)}},
    };
    EXPECT_EQ(result.airBags, bags);
    // The door-end unit's nose gap runs to the nose block's bag (z 900):
    // 19000 = 950 panels. Its door gap of 4000 (200 panels) is planned but
    // left out. The nose unit's door gap runs to the door block's bag (z
    // 19100): 950 panels, kept.
    const HoneycombPlacement front{0, 950, 2, Cuboid(0, 900, 0, 100, 19900, 100)};
    const HoneycombPlacement behind{0, 200, 2, Cuboid(0, 20000, 0, 100, 24000, 100)};
    const HoneycombPlacement noseStack{0, 950, 2, Cuboid(3000, 100, 0, 3100, 19100, 100)};
    EXPECT_EQ(load.honeycombPlan(result.airBags), (HoneycombMap{{door, {{front, behind}}}, {nose, {{noseStack}}}}));
    EXPECT_EQ(result.honeycombs, (HoneycombMap{{door, {{front}}}, {nose, {{noseStack}}}}));
    // Without air bags the plan is a summary of panels per panel type.
    EXPECT_EQ(load.honeycombSummary(), (std::map<int32_t, int32_t>{{0, 995 + 200 + 1195}}));
}

TEST_F(LoadGapFillTest, TrimDoorEndFillsRemovesOnlyStacksBehindDoorEndBlocks) {
    CtrLoad load;
    const uint32_t door = put(load, Rect4(0, 19000, 1000, 20000));
    const uint32_t other = put(load, Rect4(3000, 1000, 4000, 2000));
    const HoneycombPlacement inFront{0, 5, 2, Cuboid(0, 18800, 0, 600, 18900, 500)};
    const HoneycombPlacement behind{0, 5, 2, Cuboid(0, 20000, 0, 600, 20100, 500)};
    const HoneycombPlacement farBehind{0, 5, 2, Cuboid(0, 21000, 0, 600, 21100, 500)};
    const HoneycombPlacement otherBehind{0, 5, 2, Cuboid(3000, 2000, 0, 3600, 2100, 500)};
    HoneycombMap map{
        {door, {{behind, inFront, farBehind}, {farBehind}}},
        {other, {{otherBehind}}},
        {other + 1000, {{behind}}},  // no such block
    };
    load.trimDoorEndFills(map);
    const HoneycombMap expected{
        {door, {{inFront}, {}}},
        {other, {{otherBehind}}},
        {other + 1000, {{behind}}},
    };
    EXPECT_EQ(map, expected);
}

TEST_F(LoadGapFillTest, WallMarksOfThreeWallSideBlocks) {
    CtrLoad load;
    const int16_t w = load.ctrSpec().lx;  // 12000: a fifth is 2400
    ASSERT_EQ(w, 12000);
    put(load, Rect4(0, 0, 1000, 1000));          // wall 0
    put(load, Rect4(2400, 1000, 3400, 2500));    // wall 0: x0 is exactly a fifth
    put(load, Rect4(11000, 0, 12000, 2500));     // wall 1
    put(load, Rect4(5000, 500, 6000, 3000));     // neither wall
    put(load, Rect4(9500, 3000, 9599, 3100));    // x1 one short of W - fifth
    load.computeWallMarks();
    EXPECT_EQ(load.wallEdges0, (std::vector<int16_t>{0, 1000, 2500}));
    EXPECT_EQ(load.wallEdges1, (std::vector<int16_t>{0, 2500}));
    EXPECT_EQ(load.wallMarks0, (std::vector<LRange>{LRange(0, 1000), LRange(1000, 2500)}));
    EXPECT_EQ(load.wallMarks1, (std::vector<LRange>{LRange(0, 2500)}));
    EXPECT_EQ(load.wallMarkCount(), 5);
    // A fourth wall-side block whose edge falls inside another's range
    // interrupts that mark.
    put(load, Rect4(0, 1500, 500, 4000));
    load.computeWallMarks();
    EXPECT_EQ(load.wallEdges0, (std::vector<int16_t>{0, 1000, 1500, 2500, 4000}));
    EXPECT_EQ(load.wallMarks0, (std::vector<LRange>{LRange(0, 1000)}));
}

TEST_F(LoadGapFillTest, FloorModelAndSpaceModelOfTheLoad) {
    CtrLoad load;
    const uint32_t a = put(load, Rect4(0, 0, 1000, 1000));
    const FloorGapModel floor = load.floorGapModel();
    EXPECT_EQ(floor.region.bounds, Rect4(0, 0, 12000, 24000));
    EXPECT_TRUE(floor.region.occupied.empty());
    EXPECT_EQ(floor.footprints, (std::map<uint32_t, Rect4>{{a, Rect4(0, 0, 1000, 1000)}}));
    const SpaceModel model = load.spaceModel({{a, {DunnagePlacement{0, 5, Cuboid(1000, 0, 0, 1100, 800, 250)}}}});
    ASSERT_EQ(model.boxes.count(a), 1u);
    ASSERT_EQ(model.boxes.at(a).size(), 1u);
    EXPECT_TRUE(model.boxes.at(a)[0].box.footprint().within(Rect4(0, 0, 1000, 1000)));
    EXPECT_EQ(model.fills.at(a).size(), 1u);
    EXPECT_TRUE(model.honeycombs.empty());
    // Loss totals: the one unit is all the occupied volume.
    const SpaceLoss loss = load.spaceLoss();
    EXPECT_EQ(loss.occupiedVolume, model.boxes.at(a)[0].box.volume());
    EXPECT_EQ(loss.usableVolume, loss.occupiedVolume + loss.horizontalLoss + loss.verticalLoss);
    // Loss marks: the floor beside and behind the block.
    EXPECT_EQ(load.spaceLossMarks(), (std::vector<Rect4>{Rect4(0, 1000, 12000, 24000), Rect4(1000, 0, 12000, 24000)}));
    load.uiState.markMode = 2;
    EXPECT_EQ(load.spaceLossMarks(), (std::vector<Rect4>{Rect4(1000, 0, 12000, 1000), Rect4(0, 1000, 12000, 24000)}));
}

}  // namespace
