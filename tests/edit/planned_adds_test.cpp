/*
 * Checks how a load plans and performs a one-unit add: which block and slot a whole or split
 * article goes to, how the section narrows the choice, what the added unit carries, and how floor
 * placement points are picked. `PlannedAddsTest` replaces `load` before each test and offers
 * helpers that insert blocks into `load.baMap`. Most tests are tables: each case clears the map,
 * builds its own blocks, checks the map against `kWorldSpace`, and then compares `planAdd1ul`,
 * `qCanAdd1ul` and `add1ulEb` with the expected outcome. `FloorPvForTest` reuses the same fixture
 * for `floorPvFor`, `addFloorUa` and `createBaAtPv`, which need `rebuildPvs` to have run first.
 */
#include "edit/planned_adds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/std_errors.h"
#include "load/ctr_load.h"
#include "load/load_world.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/edit_fixtures.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "support/layout_checker.h"

namespace {

// The world's container: 12000 wide, 24000 long, 4000 high.
const Cuboid kWorldSpace(0, 0, 0, 12000, 24000, 4000);

// The path of element slot `i`, in the form the plans report in `view.upon`.
SlotPath ep(int32_t i) { return SlotPath::of(kSegEpElement, i); }
// A three-level path with segment kinds 2, 3, 2 and the given indices, used as the expected slot
// inside the pair block built from `topEqPairB`.
SlotPath member(int32_t eq, int32_t m, int32_t i) { return SlotPath({{2, eq}, {3, m}, {2, i}}); }

class PlannedAddsTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        load = CtrLoad();  // the scope of the world's articles
        // The container is replaced with one of default weight, so no state from an earlier test
        // reaches the plan.
        load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
    }

    PlannedAddList plan(int32_t je, int32_t section) const {
        // Plans against the load's own block map and container spec without changing anything, so
        // a test can inspect the plan and still run the add afterwards.
        return load.planAdd1ul(load.baMap, load.ctr.jCtrSpec, je, section);
    }
    // Unit count of block `iib`; tests compare it before and after `add1ulEb` to see whether a
    // unit landed.
    size_t units(uint32_t iib) const { return mapAt(load.baMap, iib).layout.uas.size(); }
    // A block of the B at (x, z, 0), units bound from `first`.
    uint32_t blockOfB(const B& b, int16_t x, int16_t z, int32_t first) {
        Ba ba = makeTestBaFromB(b);
        ba.moveBy(Xz(x, z));
        BTopologyFixture::bindUaJa(ba, first);
        // The block is shifted and its units bound before insertion; the returned id is the one
        // the plans refer to in `iib`.
        return baMapInsert(load.baMap, ba);
    }
    // A double base whose lower unit is of section `lower`, upper `upper`.
    uint32_t mixedDoubleBase(int16_t x, int32_t lower, int32_t upper) {
        // Units are bound from 0 first, then their sections are overwritten, so unit 0 (lower) and
        // unit 1 (upper) can lie in different sections.
        const uint32_t iib = blockOfB(f.doubleBaseB(), x, 0, 0);
        Ba& ba = load.baMap.at(iib);
        ba.layout.uas[0].iSection = lower;
        ba.layout.uas[1].iSection = upper;
        return iib;
    }
    // The world's first height class lowered so that one half of UTTOPSPLIT
    // just fits on a double base.
    void capAboveDoubleBaseForOneHalf() {
        // The new cap is the double base's height plus the height of one split half, so above a
        // double base there is room for exactly one half and never two stacked.
        const int16_t h = static_cast<int16_t>(theBMemo.at(theBMemo.intern(f.doubleBaseB())).baseHeight +
                                               gJjeHeight(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTopSplit1))));
        theCtrSpecMaster.heights[0] = h;
        theCtrSpecMaster.topHeight = h;
    }

    CtrLoad load;
};

// Each case names the block id by its position in the built list, which lets a case expect a
// specific block without knowing the ids `baMapInsert` assigns.
TEST_F(PlannedAddsTest, SingleSlotTargetFollowsRankThenBlockIdThenSlotAndKeepsToTheSection) {
    struct Case {
        const char* what;
        std::function<std::vector<uint32_t>()> build;  // block ids in insertion order
        int32_t je;         // 0 UTTOP, 1 UTTOPSPLIT
        int32_t section;
        int32_t block;      // index into the built ids; -1 no plan
        SlotPath upon;
        uint8_t iv;
    };
    const Case cases[] = {
        {"two equal bases: the lower block id", [this] {
             return std::vector<uint32_t>{addBaseBlock(f, load, 0, 0), addBaseBlock(f, load, 0, 400)};
         }, 0, -1, 0, ep(0), 0},
        {"section 1 passes over the lower block of section 0", [this] {
             return std::vector<uint32_t>{addBaseBlock(f, load, 0, 0), addBaseBlock(f, load, 1, 400)};
         }, 0, 1, 1, ep(0), 0},
        {"no block of the section: nothing", [this] {
             return std::vector<uint32_t>{addBaseBlock(f, load, 0, 0), addBaseBlock(f, load, 1, 400)};
         }, 0, 2, -1, SlotPath(), 0},
        {"a mixed block offers only the slot above the requested section", [this] {
             return std::vector<uint32_t>{mixedDoubleBase(0, 0, 1)};
         }, 0, 1, 0, ep(1), 0},
        {"a mixed block offers nothing to the section under its top", [this] {
             return std::vector<uint32_t>{mixedDoubleBase(0, 0, 1)};
         }, 0, 0, -1, SlotPath(), 0},
        {"two equal member slots of one block: the lower slot index", [this] {
             return std::vector<uint32_t>{blockOfB(f.topEqPairB(), 0, 0, 5)};
         }, 0, -1, 0, member(1, 0, 0), 0},
        {"a whole split article that fits one slot is not split", [this] {
             return std::vector<uint32_t>{addBaseBlock(f, load, 0, 0), addBaseBlock(f, load, 0, 400)};
         }, 1, -1, 0, ep(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing per case makes the built blocks the only candidates the plan can pick.
        load.baMap.clear();
        const std::vector<uint32_t> ids = c.build();
        // The layout is checked before planning, so a bad build fails here instead of showing up
        // as a wrong plan.
        ASSERT_TRUE(layout::checkBaMap(kWorldSpace, load.baMap));
        const int32_t je = c.je == 0 ? f.jeTop : f.jeTopSplit;
        const PlannedAddList p = plan(je, c.section);
        // `qCanAdd1ul` must agree with the planner: true exactly when a plan exists.
        EXPECT_EQ(load.qCanAdd1ul(je, c.section), c.block != -1);
        if (c.block == -1) {
            EXPECT_TRUE(p.empty());
            continue;
        }
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].iib, ids[static_cast<size_t>(c.block)]);
        EXPECT_EQ(p[0].view.upon, c.upon);
        EXPECT_EQ(p[0].view.iv, c.iv);
        // A single-slot plan always carries the article's full variant as its count.
        EXPECT_EQ(p[0].count, gEFullVariant(theEMaster.get(je)));
        EXPECT_EQ(p[0].qSplit, 0);
    }
}

TEST_F(PlannedAddsTest, ASplitArticleGoesHalfAndHalfOnTwoWeakBasesOnlyWhenBothLieInTheSection) {
    const WeakBaseShapes s = addWeakBaseShapes();
    struct Case {
        const char* what;
        int32_t sectionD, sectionE, asked;
        bool planned;
    };
    const Case cases[] = {
        {"any section", 77, 78, -1, true},
        {"one half would fall outside the section", 77, 78, 77, false},
        {"both bases in the section", 77, 77, 77, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load.baMap.clear();
        // Two weak bases 150 apart, each in its own case-given section, so the asked section can
        // cover both, one, or neither.
        const uint32_t d = addWeakBaseBlock(load, c.sectionD, 0);
        const uint32_t e = addWeakBaseBlock(load, c.sectionE, 150);
        const PlannedAddList p = plan(s.jeHeavySplit, c.asked);
        if (!c.planned) {
            EXPECT_TRUE(p.empty());
            // A refused add must leave both blocks with their single unit.
            EXPECT_FALSE(load.add1ulEb(s.jaHeavySplit, -1, c.asked));
            EXPECT_EQ(units(d), 1u);
            EXPECT_EQ(units(e), 1u);
            continue;
        }
        // Equal halves on equal slots: the lower block takes the first part.
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].iib, d);
        EXPECT_EQ(p[1].iib, e);
        // The two entries share the article's two parts between them, one block each as the unit
        // counts below confirm.
        EXPECT_EQ(p[0].count + p[1].count, 2);
        EXPECT_EQ(p[0].qSplit + p[1].qSplit, 0);
        ASSERT_TRUE(load.add1ulEb(s.jaHeavySplit, -1, c.asked));
        EXPECT_EQ(units(d), 2u);
        EXPECT_EQ(units(e), 2u);
        EXPECT_TRUE(layout::checkBaMap(kWorldSpace, load.baMap));
    }
}

TEST_F(PlannedAddsTest, ASingleSlotSplitPutsBothHalvesSideBySideOnThatSlot) {
    capAboveDoubleBaseForOneHalf();
    // The lower unit is section 76 and the upper one 77, so only section 77 (or any section) can
    // be offered the slot above.
    const uint32_t v = mixedDoubleBase(0, 76, 77);
    const PlannedAddList p = plan(f.jeTopSplit, 77);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].iib, v);
    EXPECT_EQ(p[1].iib, v);
    EXPECT_EQ(p[0].view.upon, ep(1));
    EXPECT_EQ(p[0].qSplit, 0);
    // Both entries name the same block and slot; `qSplit` tells the first half (0) from the second
    // (1).
    EXPECT_EQ(p[1].qSplit, 1);
    EXPECT_EQ(p[0].count + p[1].count, gEFullVariant(theEMaster.get(f.jeTopSplit)));
    // The section under the slot is 77: section 76 gets nothing.
    EXPECT_TRUE(plan(f.jeTopSplit, 76).empty());

    const int32_t ja = BTopologyFixture::jaByJe(f.jeTopSplit);
    ASSERT_TRUE(load.add1ulEb(ja, -1, 77));
    const Ba& after = mapAt(load.baMap, v);
    // Two base units plus the two halves placed side by side.
    ASSERT_EQ(after.layout.uas.size(), 4u);
    EXPECT_TRUE(B::qTopEq(after.b()));
    EXPECT_TRUE(qLayoutValid(after.b()));
    // The lower unit keeps its own section; only the new halves take section 77.
    EXPECT_EQ(after.layout.uas[0].iSection, 76);
    int32_t halves = 0;
    for (const Ua& ua : after.layout.uas)
        if (ua.ja == ja) {
            EXPECT_EQ(ua.iSection, 77);
            halves += ua.variant();
        }
    // The variants of the units of this article add up to the two halves.
    EXPECT_EQ(halves, 2);
    EXPECT_TRUE(layout::checkBaMap(kWorldSpace, load.baMap));
}

TEST_F(PlannedAddsTest, TheAddedUnitTakesTheRowAndSectionAndTheLevelsAreRebuilt) {
    struct Case {
        const char* what;
        bool orderCut;
        int32_t row;
        int32_t section;
        int32_t boundRow;      // -1 unbound
        int32_t remembered;    // remembered row while unbound
        int32_t keyIndex;      // index into keys of mSectionRqe; -1 none
        int32_t balanceOfRow0;
    };
    const Case cases[] = {
        {"a row of the sheet is bound", true, 0, -1, 0, -1, -1, 99},
        {"a row past the sheet is remembered", true, 7, -1, -1, 7, -1, 100},
        {"no order sheet: the row is remembered", false, 1, -1, -1, 1, -1, 100},
        {"a section of one receiver gives the key", true, 2, 1, 2, -1, 1, 100},
        {"plain mode: only the section", false, -1, 3, -1, -1, -1, 100},
    };
    const int32_t t = BTopologyFixture::jaByJe(f.jeTop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The load is rebuilt per case because `enterOrderCut` changes its mode for the rest of
        // the case.
        load = CtrLoad();
        load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
        // With every row balance at 100, a unit bound to row 0 shows as a balance of 99; the other
        // cases leave it at 100.
        sheet.bal = {100, 100, 100};
        if (c.orderCut) enterOrderCut(load);
        // In order-cut mode the base sits in section 1, matching the `keys[1]` stamped on it
        // below; in plain mode it sits in section 3.
        const uint32_t b = addBaseBlock(f, load, c.orderCut ? 1 : 3, 0);
        load.baMap.at(b).layout.uas[0].mSectionRqe = keys[1];  // its section in order-cut mode: 1
        // Emptied so that a non-empty set after the add proves the levels were rebuilt.
        load.uiState.pvSets.clear();
        ASSERT_TRUE(load.add1ulEb(t, c.row, c.section));
        // The new unit goes on slot 1, above the base unit at slot 0.
        const Ua& ua = mapAt(load.baMap, b).cUaAt(ep(1));
        EXPECT_EQ(ua.ja, t);
        EXPECT_EQ(ua.jo(), c.boundRow);
        if (c.boundRow == -1) { EXPECT_EQ(ua.rememberedRow, c.remembered); }
        EXPECT_EQ(ua.mSectionRqe, c.keyIndex == -1 ? kNoRcvUnitKey : keys[static_cast<size_t>(c.keyIndex)]);
        EXPECT_EQ(ua.iSection, c.section);
        EXPECT_EQ(sheet.bal[0], c.balanceOfRow0);
        EXPECT_FALSE(load.uiState.pvSets.empty());  // rebuilt on success
        EXPECT_TRUE(layout::checkBaMap(kWorldSpace, load.baMap));
    }
}

TEST_F(PlannedAddsTest, NothingToPlanChangesNothing) {
    const uint32_t b = addBaseBlock(f, load, 0, 0);
    // A full copy of the map, compared below to prove the refused add left the layout unchanged.
    const BaMap before = load.baMap;
    load.uiState.pvSets.clear();
    sheet.bal = {100, 100, 100};
    enterOrderCut(load);
    EXPECT_FALSE(load.add1ulEb(BTopologyFixture::jaByJe(f.jeTop), 0, 2));  // no block of section 2
    EXPECT_EQ(units(b), 1u);
    EXPECT_EQ(load.baMap.begin()->second.layout.uas, before.begin()->second.layout.uas);
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{100, 100, 100}));
    EXPECT_TRUE(load.uiState.pvSets.empty());
    // An article index of -1 and one past the last article are both refused.
    EXPECT_FALSE(load.add1ulEb(-1, -1, -1));
    EXPECT_FALSE(load.add1ulEb(static_cast<int32_t>(theArtMaster.arts.size()), -1, -1));
}

TEST_F(PlannedAddsTest, CreateBaAtPvPutsTheUnitAtThePointOrRefusesWithoutChange) {
    // Floor points exist only after a rebuild; without one, the floor set below would be empty.
    load.rebuildPvs();
    PvSet& floor = load.uiState.floorPvSet();
    ASSERT_FALSE(floor.pvs.empty());
    const uint32_t p = floor.pvs.begin()->first;
    const PlacementPoint& pv = floor.pvs.begin()->second.pv;
    const int32_t t = BTopologyFixture::jaByJe(f.jeBase);
    // A fresh unbound unit of UTBASE's full variant; only its section is set before placement.
    Ua ua(t, gEFullVariant(theEMaster.get(f.jeBase)), -1, nullptr);
    ua.iSection = 4;

    // Returns the new block's id, or -1 when the unit cannot stand at the point.
    const int32_t iib = load.createBaAtPv(p, ua);
    ASSERT_NE(iib, -1);
    const Ba& ba = mapAt(load.baMap, static_cast<uint32_t>(iib));
    ASSERT_EQ(ba.layout.uas.size(), 1u);
    EXPECT_EQ(ba.layout.uas[0].iSection, 4);
    EXPECT_EQ(ba.layout.uas[0].ja, t);
    // The first orientation of UTBASE: 300 along x, 100 along z, into the
    // point's corner.
    EXPECT_EQ(ba.cPos().rect(), floor.unitFootprintAt(p, ua.jue)->rect);
    EXPECT_EQ(ba.cPos().x1 - ba.cPos().x0, 300);
    EXPECT_EQ(ba.cPos().z1 - ba.cPos().z0, 100);
    EXPECT_EQ(ba.cPos().y, pv.y);
    EXPECT_TRUE(layout::checkBaMap(kWorldSpace, load.baMap));

    // A unit wider and longer than the floor stands in no orientation: -1,
    // and the load keeps its one block.
    const int32_t jeTall = theEMaster.internPiece(25000, 13000, 100, 5, 40);
    theUeMaster.cook();
    const int32_t tall = addTestArticle(jeTall, u"UTHUGE");
    const Ua tallUa(tall, gEFullVariant(theEMaster.get(jeTall)), -1, nullptr);
    EXPECT_EQ(load.createBaAtPv(p, tallUa), -1);
    // A refusal adds no block: only the first one remains.
    EXPECT_EQ(load.baMap.size(), 1u);
}

}  // namespace

namespace {

// Same fixture under its own name, grouping the floor-point tests.
class FloorPvForTest : public PlannedAddsTest {};

TEST_F(FloorPvForTest, ASectionedLoadServesOnlyItsLastSectionWhereTheUnitFallsToIt) {
    // Sections along z: 0 at z 0-100, 1 at z 200-300, 2 at z 400-500 (x
    // 0-300); the free floor beside and between them.
    struct Case {
        const char* what;
        int32_t nSections;  // blocks of sections 0 .. n - 1
        int32_t asked;
        bool found;
        int16_t minZ0;      // the unit's footprint starts at or after this z
    };
    const Case cases[] = {
        {"three sections, the middle one", 3, 1, false, 0},
        {"three sections, the nose one", 3, 0, false, 0},
        {"three sections, the last one", 3, 2, true, 400},
        {"one section: the first point, whatever its z", 1, 5, true, 0},
        {"any section", 3, -1, true, 0},
    };
    const int32_t t = BTopologyFixture::jaByJe(f.jeBase);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load = CtrLoad();
        load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
        // Section `s` is placed at z = 200 * s, giving the layout described above.
        for (int32_t s = 0; s < c.nSections; ++s) addBaseBlock(f, load, s, 0, static_cast<int16_t>(200 * s));
        load.rebuildPvs();
        // Returns a floor point id, or -1; only the last section (2), a load with one section, or
        // any section (-1) find one.
        const int32_t p = load.floorPvFor(t, c.asked);
        EXPECT_EQ(p != -1, c.found);
        if (p == -1) continue;
        const PvSet& floor = load.uiState.floorPvSet();
        // Points by ascending id; the first one that takes a whole unit.
        uint32_t first = 0;
        // Recomputes the expected rule: the lowest point id whose count for article `t` is at
        // least one whole unit.
        for (const auto& [id, rec] : floor.pvs)
            if (rec.ncpByJa.at(t) >= 1) {
                first = id;
                break;
            }
        // Only checked when no z bound applies; for the last section the point must instead lie at
        // or beyond z 400.
        if (c.minZ0 == 0) { EXPECT_EQ(static_cast<uint32_t>(p), first); }
        const std::optional<RectTag> placed =
            floor.unitFootprintAt(static_cast<uint32_t>(p), static_cast<uint32_t>(f.jueBase));
        ASSERT_TRUE(placed.has_value());
        EXPECT_GE(placed->rect.z0, c.minZ0);
        // `addFloorUa` must put the block exactly on the footprint of the point `floorPvFor`
        // chose.
        const int32_t iib = load.addFloorUa(t, c.asked);
        ASSERT_NE(iib, -1);
        EXPECT_EQ(mapAt(load.baMap, static_cast<uint32_t>(iib)).cPos().rect(), placed->rect);
        EXPECT_TRUE(layout::checkBaMap(kWorldSpace, load.baMap));
    }
}

TEST_F(FloorPvForTest, NoFloorLevelOrNoArticleGivesNoPoint) {
    // With no placement levels there is no floor set, so both calls give -1 and no block is
    // created.
    load.uiState.pvSets.clear();
    EXPECT_EQ(load.floorPvFor(0, -1), -1);
    EXPECT_EQ(load.addFloorUa(0, -1), -1);
    load.rebuildPvs();
    EXPECT_EQ(load.floorPvFor(-1, -1), -1);
    // Both an index of -1 and one past the last article give no point, even after a rebuild.
    EXPECT_EQ(load.floorPvFor(static_cast<int32_t>(theArtMaster.arts.size()), -1), -1);
    EXPECT_TRUE(load.baMap.empty());
}

}  // namespace
