/*
 * Tests placement in the placed-block world. It covers refitting a block's base footprint, load
 * weight without a block, which level points a selection is offered, and how a whole block, a
 * cut-out layer or a group is placed at a point. Tests fill load.baMap, call settle to check the
 * layout and rebuild levels, then select blocks or paths before asking for points. Placements are
 * tried on copies of the load, so each point starts from the same settled state. The last tests
 * cover box options for parts at a point, assigning parts to boxes, and finding the one selected
 * unit.
 */
#include "edit/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/pv_world.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/eq_memo.h"

namespace {

// Loads in the placed-block world's plain box (2,400 wide, 6,000 long, 2,600
// high); every unit is 900 mm high and weighs 40 kg. Every layout a test
// builds or changes goes through the layout checker's Ba-map view.
class PlacementTest : public PvWorld {
protected:
    // Each test starts from an empty load in the plain box, with the five article kinds in scope.
    void SetUp() override {
        PvWorld::SetUp();
        load = CtrLoad();
        load.ctr = plainBox();
        load.articleScope = scopeOf({sofa, chair, table, stool, wardrobe});
    }
    // The plain box as a Cuboid, for every layout check.
    static Cuboid space() { return Cuboid(0, 0, 0, 2400, 6000, 2600); }
    // A block of the articles jas on r at base height y; returns the inserted id.
    uint32_t putBlock(const std::vector<int32_t>& jas, const Rect4& r, int16_t y = 0) {
        return put(load.baMap, jas, BlockPos::fromRect(r, y));
    }
    // Levels rebuilt from the blocks; the layout checked.
    void settle() {
        EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
        load.rebuildPvs();
    }
    // The jd of an article, reached through its je in theEMaster; refitBlockFootprint takes this
    // jd rather than the ja.
    uint32_t jdOf(int32_t ja) const { return static_cast<uint32_t>(theEMaster.get(theArtMaster.at(ja).je).jd); }
    const PvRecord& pointAt(uint32_t iipv) const { return load.uiState.pv(iipv); }

    CtrLoad load;
};

// One block of a case: its articles, its footprint and its base height.
struct PlacedBlock {
    std::vector<const char*> articles;
    Rect4 rect;
    int16_t y = 0;
};

// The first block is refitted to the new base's footprint: the corners are tried in order, each
// with its orientations, and the first that neither leaves the floor nor meets a block is taken.
// In the second case, a wardrobe lying 1300 along x from x 1200 would end at 2500, past the 2400
// floor, so it is turned to (1200, 0)-(2200, 1300). Height and jd must follow the request.
TEST_F(PlacementTest, RefitTriesTheFourCornersInOrderEachOverTheOrientations) {
    struct Case {
        const char* what;
        std::vector<PlacedBlock> blocks;  // the first is refitted
        const char* newBase;
        std::optional<Rect4> expected;
    };
    const Case cases[] = {
        {"a smaller base at the first corner in its first orientation",
         {{{"sofa"}, Rect4(0, 0, 1200, 1000)}}, "chair", Rect4(0, 0, 1000, 800)},
        {"turned at the first corner when lying along x leaves the floor",
         {{{"sofa"}, Rect4(1200, 0, 2400, 1000)}}, "wardrobe", Rect4(1200, 0, 2200, 1300)},
        {"the third corner when the first is blocked and the second leaves the floor",
         {{{"sofa"}, Rect4(1200, 0, 2400, 1000)}, {{"chair"}, Rect4(1200, 1000, 2200, 1800)}}, "wardrobe",
         Rect4(1100, 0, 2400, 1000)},
        {"the second corner when the first is blocked both ways",
         {{{"sofa"}, Rect4(0, 1000, 1200, 2000)},
          {{"chair"}, Rect4(1200, 1000, 2200, 1800)},
          {{"stool"}, Rect4(0, 2000, 600, 3000)}},
         "wardrobe", Rect4(0, 700, 1000, 2000)},
        {"nothing on a support no wider than the block",
         {{{"sofa"}, Rect4(0, 0, 1200, 1000), 900}, {{"sofa"}, Rect4(0, 0, 1200, 1000)}}, "wardrobe", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the map is cleared between cases; SetUp is not rerun, so the box and scope stay.
        load.baMap.clear();
        std::vector<uint32_t> ids;
        for (const PlacedBlock& b : c.blocks) {
            std::vector<int32_t> jas;
            for (const char* name : b.articles) jas.push_back(theArtMaster.findByName(utf8ToWStr(name)));
            ids.push_back(putBlock(jas, b.rect, b.y));
        }
        settle();
        const uint32_t jd = jdOf(theArtMaster.findByName(utf8ToWStr(c.newBase)));
        const std::optional<DvFootprint> fit = load.refitBlockFootprint(jd, ids[0]);
        ASSERT_EQ(fit.has_value(), c.expected.has_value());
        // A nullopt result has already matched the expectation, so nothing further is checked.
        if (!fit) continue;
        EXPECT_EQ(fit->rect(), *c.expected);
        EXPECT_EQ(fit->pos.y, c.blocks[0].y);
        EXPECT_EQ(fit->jd, jd);
        // The new footprint meets no other block at the block's base.
        const Cuboid slab = Cuboid::fromRect(fit->rect(), fit->pos.y, fit->pos.y + 1);
        for (const auto& [iib, other] : load.baMap) {
            if (iib != ids[0]) {
                EXPECT_FALSE(slab.overlaps(other.box())) << "block " << iib;
            }
        }
    }
}

TEST_F(PlacementTest, RefitOfABlockAtAHeightWithoutALevelFindsNothingAndKeepsTheBlock) {
    // A block left hanging at 420 mm (its support deleted): no level stands
    // there, so a change of its base layer keeps it where it is.
    const uint32_t hanging = putBlock({sofa}, Rect4(0, 0, 1200, 1000), 420);
    putBlock({chair}, Rect4(1200, 0, 2200, 800));
    settle();
    // No level is keyed at 420 after settle, which is the case this test needs.
    ASSERT_EQ(load.uiState.pvSets.count(420), 0u);
    std::optional<DvFootprint> fit;
    // With no level at the block's height, the refit returns nullopt rather than throwing.
    EXPECT_NO_THROW(fit = load.refitBlockFootprint(jdOf(chair), hanging));
    EXPECT_FALSE(fit.has_value());
    // The add choices of its base layer ask for the refit too.
    load.selectBlocksWithPath({hanging}, SlotPath::of(kSegEpElement, 0));
    EXPECT_NO_THROW(load.layerChoices(hanging, SlotPath::of(kSegEpElement, 0), true));
    // After both calls the block keeps its footprint and its height of 420.
    EXPECT_EQ(load.baMap.at(hanging).cPos(), BlockPos::fromRect(Rect4(0, 0, 1200, 1000), 420));
}

// Refit, restPartBoxOptions and blockBoxAtPv with an unknown block id throw out_of_range with the
// map's message. So does blockBoxAtPv with an unknown point id.
TEST_F(PlacementTest, RefitAndBoxLookupsOfAMissingBlockRaiseTheMapError) {
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    settle();
    const uint32_t missing = a + 1000;
    // True only for out_of_range carrying that exact message; a call that returns normally gives
    // false.
    const auto raises = [](auto&& call) {
        try {
            call();
        } catch (const std::out_of_range& e) {
            return std::string(e.what()) == "invalid map<K, T> key";
        }
        return false;
    };
    EXPECT_TRUE(raises([&] { load.refitBlockFootprint(jdOf(chair), missing); }));
    const std::vector<uint32_t> usable = load.uiState.usablePvIds();
    ASSERT_FALSE(usable.empty());
    EXPECT_TRUE(raises([&] { load.blockBoxAtPv(missing, usable[0]); }));
    // usable.back() + 1000 is used as a point id that no level holds.
    EXPECT_TRUE(raises([&] { load.blockBoxAtPv(a, usable.back() + 1000); }));
    EXPECT_TRUE(raises([&] { load.restPartBoxOptions(missing, {}); }));
}

// At 40 kg a unit, the four units weigh 160000 g. Leaving out the two-unit block gives 80000 g,
// either one-unit block 120000 g, and an unknown id leaves the full weight.
TEST_F(PlacementTest, WeightWithoutBlockCountsTheBaseStacksOfTheOtherBlocks) {
    const uint32_t pair = putBlock({sofa, sofa}, Rect4(0, 0, 1200, 1000));
    const uint32_t one = putBlock({chair}, Rect4(1200, 0, 2200, 800));
    const uint32_t other = putBlock({stool}, Rect4(0, 1000, 600, 2000));
    settle();
    struct Case {
        const char* what;
        uint32_t iib;
        int64_t grams;
    };
    const Case cases[] = {
        {"without the two-unit block", pair, 80000},
        {"without a one-unit block", one, 120000},
        {"without the other one-unit block", other, 120000},
        {"an id of no block leaves nothing out", other + 1000, 160000},
    };
    for (const Case& c : cases) EXPECT_EQ(load.weightWithoutBlock(c.iib), c.grams) << c.what;
}

// With no block selected, the offer equals usablePvIds exactly, order included.
TEST_F(PlacementTest, NothingSelectedOffersTheUsablePointsOfEveryLevel) {
    putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    putBlock({chair, chair}, Rect4(1200, 0, 2200, 800));
    settle();
    load.uiState.select({}, {});
    const std::vector<uint32_t> offered = load.pvsForSelection();
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(offered, load.uiState.usablePvIds());
}

// Every offered point must give the block a box that does not rest on its own top at 900. Placing
// the block on a copy must keep that height and its 900 height, and pass the layout check. At
// least one point at 900 must be offered, which only another block's top can give, and every
// usable point left out must have no box.
TEST_F(PlacementTest, AWholeBlockGoesOnlyWhereItStandsValidlyAndNeverOnItsOwnTop) {
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    putBlock({sofa}, Rect4(1200, 0, 2400, 1000));
    putBlock({chair}, Rect4(0, 1000, 1000, 1800));
    settle();
    load.selectBlocks({a});
    const std::vector<uint32_t> offered = load.pvsForSelection();
    ASSERT_FALSE(offered.empty());
    bool onOtherTop = false;
    for (uint32_t iipv : offered) {
        const PlacementPoint& pv = pointAt(iipv).pv;
        SCOPED_TRACE(testing::Message() << "point " << pv.x << "," << pv.z << "," << pv.y);
        // Points on a's own top lie at y 900 within its footprint (0, 0)-(1200, 1000).
        EXPECT_FALSE(pv.y == 900 && pv.x <= 1200 && pv.z <= 1000) << "a point on the block's own top";
        const std::optional<Cuboid> box = load.blockBoxAtPv(a, iipv);
        ASSERT_TRUE(box.has_value());
        EXPECT_FALSE(box->y0 == 900 && box->footprint().overlaps(Rect4(0, 0, 1200, 1000)))
            << "the block never stands partly on its own top";
        // A copy for each point, so each placement starts from the settled load.
        CtrLoad moved = load;
        ASSERT_TRUE(moved.placeBlockAtPv(a, iipv));
        const Ba& ba = moved.baMap.at(a);
        EXPECT_EQ(ba.cPos().y, pv.y);
        EXPECT_EQ(ba.box().dy(), 900) << "the block keeps its height";
        EXPECT_TRUE(layout::checkBaMap(space(), moved.baMap));
        onOtherTop = onOtherTop || pv.y == 900;
    }
    EXPECT_TRUE(onOtherTop) << "the neighbour's top of the same footprint is offered";
    // Every point left out has no box for the block.
    for (uint32_t iipv : load.uiState.usablePvIds()) {
        if (std::find(offered.begin(), offered.end(), iipv) == offered.end()) {
            EXPECT_FALSE(load.blockBoxAtPv(a, iipv).has_value());
        }
    }
}

// Selecting both layer paths counts as a whole-block selection and gives the same offer as the
// block alone. Selecting only layer 1 does not.
TEST_F(PlacementTest, ABlockWhoseLayersAreAllSelectedIsPlacedAsAWhole) {
    const uint32_t a = putBlock({sofa, sofa}, Rect4(0, 0, 1200, 1000));
    putBlock({chair}, Rect4(1200, 0, 2200, 800));
    settle();
    load.selectBlocks({a});
    const std::vector<uint32_t> whole = load.pvsForSelection();
    ASSERT_FALSE(whole.empty());
    load.uiState.selectedPaths = {SlotPath::of(kSegEpElement, 0), SlotPath::of(kSegEpElement, 1)};
    std::vector<SlotPath> paths;
    // Also leaves paths with the two selected paths.
    EXPECT_TRUE(load.qWholeBlockSelected(load.baMap.at(a).b(), paths));
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(load.pvsForSelection(), whole);
    load.uiState.selectedPaths = {SlotPath::of(kSegEpElement, 1)};
    EXPECT_FALSE(load.qWholeBlockSelected(load.baMap.at(a).b(), paths));
}

TEST_F(PlacementTest, ASelectedLayerGoesWhereItFitsWhileTheRestStaysAtACornerOfItsBlock) {
    // A chair on a sofa: the chair layer is cut out and placed elsewhere.
    const uint32_t a = putBlock({sofa, chair}, Rect4(0, 0, 1200, 1000));
    putBlock({sofa}, Rect4(1200, 0, 2400, 1000));
    settle();
    load.selectBlocksWithPath({a}, SlotPath::of(kSegEpElement, 1));
    const std::vector<uint32_t> offered = load.pvsForSelection();
    ASSERT_FALSE(offered.empty());
    // Splits the layout into the unselected rest and the selected layer, one each here.
    const auto [rest, moved] = load.baMap.at(a).layout.splitByPaths(load.uiState.selectedPaths);
    ASSERT_EQ(rest.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    const std::vector<PartBoxOption> restOptions = load.restPartBoxOptions(a, rest);
    ASSERT_FALSE(restOptions.empty());
    EXPECT_EQ(restOptions.front(), PartBoxOption{Cuboid(0, 0, 0, 1200, 1000, 900)})
        << "the rest first at the corner (-x,-z) of its own footprint";
    for (uint32_t iipv : offered) {
        // For each point, a pair of boxes is chosen for rest and moved, and each part is built
        // into one block. The load with a replaced by both blocks must pass the layout check, with
        // the moved block at the point's height.
        const auto pair = load.splitPlacementAtPv(restOptions, moved, a, iipv);
        ASSERT_TRUE(pair.has_value());
        std::vector<Ba> restBlocks = CtrLoad::buildSplitBlocks(rest, pair->first);
        std::vector<Ba> movedBlocks = CtrLoad::buildSplitBlocks(moved, pair->second);
        ASSERT_EQ(restBlocks.size(), 1u);
        ASSERT_EQ(movedBlocks.size(), 1u);
        BaMap after = load.baMap;
        after.erase(a);
        baMapInsert(after, restBlocks[0]);
        baMapInsert(after, movedBlocks[0]);
        EXPECT_TRUE(layout::checkBaMap(space(), after));
        EXPECT_EQ(movedBlocks[0].cPos().y, pointAt(iipv).pv.y);
    }
}

TEST_F(PlacementTest, ALayerSelectionThatCannotBeCutOutHasNoFeasiblePoint) {
    // Two stools side by side (an Eq) with a sofa on the pair: taking one
    // stool away leaves the sofa on the other stool alone.
    const Ua left = unit(stool), right = unit(stool), high = unit(sofa);
    // The Eq holds the two stools at x offsets 0 and 600, and the sofa unit sits above the pair in
    // the stack.
    const Jje pair = makeJje(kJjeEq, theEqMemo.intern({EqMember{EqMember::makePos(0, 0, 0), ueOf(left)},
                                                         EqMember{EqMember::makePos(600, 0, 0), ueOf(right)}}));
    const uint32_t k = baMapInsert(load.baMap, blockAt(layoutOf({pair, ueOf(high)}, {left, right, high}),
                                                       BlockPos::fromRect(Rect4(0, 0, 1200, 1000))));
    settle();
    // Selects Eq member 0, one stool; no point is offered for it.
    load.selectBlocksWithPath({k}, SlotPath({{2, 0}, {3, 0}, {2, 0}}));
    ASSERT_EQ(load.uiState.selectedPaths.size(), 1u);
    EXPECT_TRUE(load.pvsForSelection().empty());
    // The sofa alone can be cut out and goes somewhere.
    load.selectBlocksWithPath({k}, SlotPath({{2, 1}}));
    EXPECT_FALSE(load.pvsForSelection().empty());
}

// A group's offset maps its bounds onto a point. From bounds (0, 0)-(2200, 1000) to the door
// corner (2400, 6000), reached toward -x and -z, the offset is (2400 - 2200, 6000 - 1000) = (200,
// 5000). The point where the group already stands gives (0, 0) and is refused. Each offered point
// must give a nonzero offset and a valid layout after moveBlocks on a copy.
TEST_F(PlacementTest, AGroupMovesRigidlyAndNotOntoItsOwnPlace) {
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    const uint32_t b = putBlock({chair}, Rect4(1200, 0, 2200, 800));
    settle();
    load.selectBlocks({a, b});
    // The bounds (0, 0)-(2200, 1000) where they stand: no move.
    PlacementPoint here;
    here.x = 0;
    here.z = 0;
    // With these sides the bounds placed from (0, 0) are the ones they already have, hence the
    // zero offset.
    here.xSide = 1;
    here.zSide = 3;
    EXPECT_EQ(load.offsetToPv(here), Xz(0, 0));
    EXPECT_FALSE(load.canMoveSelectionToPv(here));
    // Into the door corner (+x toward -x, z toward -z): the bounds end at
    // (2400, 6000).
    PlacementPoint door;
    door.x = 2400;
    door.z = 6000;
    door.xSide = 0;
    door.zSide = 2;
    EXPECT_EQ(load.offsetToPv(door), Xz(200, 5000));
    EXPECT_TRUE(load.canMoveSelectionToPv(door));
    const std::vector<uint32_t> offered = load.pvsForSelection();
    ASSERT_FALSE(offered.empty());
    for (uint32_t iipv : offered) {
        CtrLoad moved = load;
        const Xz d = moved.offsetToPv(pointAt(iipv).pv);
        EXPECT_NE(d, Xz(0, 0));
        moved.moveBlocks({a, b}, d);
        EXPECT_TRUE(layout::checkBaMap(space(), moved.baMap));
        EXPECT_EQ(moved.baMap.at(a).cPos().y, 0);
    }
}

// Each option is a list of boxes, one per part, 900 high. With the sofa (1200 by 1000) and the
// stool (600 by 1000), options 0 to 7 put the sofa at the point, turned from 4 on, and 8 to 15 put
// the stool there. Within each group of four, the other part lies beyond along z in both turns,
// then along x.
TEST_F(PlacementTest, TwoPartOptionsPutEachPartAtThePointWithTheOtherBeyondItAlongZThenX) {
    const BLayout sofaPart = stackAt({sofa}, BlockPos()).layout;
    const BLayout stoolPart = stackAt({stool}, BlockPos()).layout;
    PlacementPoint pv;  // (0, 0) toward +x and +z on the floor
    const std::vector<PartBoxOption> options = partBoxOptionsAt(pv, {sofaPart, stoolPart});
    // 16 = the sofa's two turns times the stool's two, times which part is at the point, times z
    // or x for the other.
    ASSERT_EQ(options.size(), 16u);
    struct Row {
        size_t i;
        PartBoxOption boxes;
    };
    const Row rows[] = {
        {0, {Cuboid(0, 0, 0, 1200, 1000, 900), Cuboid(0, 1000, 0, 600, 2000, 900)}},
        {1, {Cuboid(0, 0, 0, 1200, 1000, 900), Cuboid(0, 1000, 0, 1000, 1600, 900)}},
        {2, {Cuboid(0, 0, 0, 1200, 1000, 900), Cuboid(1200, 0, 0, 1800, 1000, 900)}},
        {3, {Cuboid(0, 0, 0, 1200, 1000, 900), Cuboid(1200, 0, 0, 2200, 600, 900)}},
        {4, {Cuboid(0, 0, 0, 1000, 1200, 900), Cuboid(0, 1200, 0, 600, 2200, 900)}},
        {7, {Cuboid(0, 0, 0, 1000, 1200, 900), Cuboid(1000, 0, 0, 2000, 600, 900)}},
        {8, {Cuboid(0, 0, 0, 600, 1000, 900), Cuboid(0, 1000, 0, 1200, 2000, 900)}},
        {15, {Cuboid(0, 0, 0, 1000, 600, 900), Cuboid(1000, 0, 0, 2000, 1200, 900)}},
    };
    for (const Row& r : rows) EXPECT_EQ(options[r.i], r.boxes) << "option " << r.i;

    // From the door corner the boxes grow toward -x and -z, so a lone sofa gives its two turns
    // ending at (2400, 6000).
    PlacementPoint door;  // the door corner, toward -x and -z
    door.x = 2400;
    door.z = 6000;
    door.xSide = 0;
    door.zSide = 2;
    const std::vector<PartBoxOption> one = partBoxOptionsAt(door, {sofaPart});
    EXPECT_EQ(one, (std::vector<PartBoxOption>{{Cuboid(1200, 5000, 0, 2400, 6000, 900)},
                                                {Cuboid(1400, 4800, 0, 2400, 6000, 900)}}));
    const std::vector<PartBoxOption> pair = partBoxOptionsAt(door, {stoolPart, sofaPart});
    ASSERT_FALSE(pair.empty());
    EXPECT_EQ(pair[0], (PartBoxOption{Cuboid(1800, 5000, 0, 2400, 6000, 900), Cuboid(1200, 4000, 0, 2400, 5000, 900)}))
        << "beyond along z lies toward the nose from a door corner";
    // Three parts give no options.
    EXPECT_TRUE(partBoxOptionsAt(pv, {sofaPart, stoolPart, sofaPart}).empty());
}

// buildSplitBlocks tries part i in box i first and, if that fails, the two crosswise; the blocks
// come back in part order. In the crosswise case the sofa cannot take the 600-wide box, so it
// takes the wide one and the stool takes the narrow one. A box 800 high, which is lower than the
// 900 units, no fitting assignment, or three boxes for two parts give no blocks.
TEST_F(PlacementTest, SplitPartsAreBuiltCrosswiseWhenTheDirectAssignmentFails) {
    const BLayout sofaPart = stackAt({sofa}, BlockPos()).layout;
    const BLayout stoolPart = stackAt({stool}, BlockPos()).layout;
    const Cuboid narrow(0, 0, 0, 600, 1000, 900);
    const Cuboid wide(600, 0, 0, 1800, 1000, 900);
    struct Case {
        const char* what;
        std::vector<BLayout> parts;
        std::vector<Cuboid> boxes;
        std::vector<Rect4> expected;  // the built blocks' footprints, in order
    };
    const Case cases[] = {
        {"direct", {stoolPart, sofaPart}, {narrow, wide}, {Rect4(0, 0, 600, 1000), Rect4(600, 0, 1800, 1000)}},
        {"crosswise", {sofaPart, stoolPart}, {narrow, wide}, {Rect4(600, 0, 1800, 1000), Rect4(0, 0, 600, 1000)}},
        {"one part in one box", {sofaPart}, {wide}, {Rect4(600, 0, 1800, 1000)}},
        {"a box too low", {sofaPart}, {Cuboid(600, 0, 0, 1800, 1000, 800)}, {}},
        {"no assignment fits", {sofaPart, sofaPart}, {narrow, wide}, {}},
        {"three boxes", {sofaPart, stoolPart}, {narrow, wide, wide}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Ba> built = CtrLoad::buildSplitBlocks(c.parts, c.boxes);
        ASSERT_EQ(built.size(), c.expected.size());
        for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(built[i].cPos().rect(), c.expected[i]);
        if (built.size() == 2) {
            // Two built blocks get distinct iib values.
            EXPECT_NE(built[0].iib, built[1].iib) << "fresh ids";
        }
    }
}

// selectedSlotPath and selectedUa give the block and its unit only when one block is selected with
// one path. A block selection alone gives neither, and a path given with two blocks is dropped,
// leaving no unit.
TEST_F(PlacementTest, SelectedUaIsTheUnitOfTheOneSelectedSingleUnitLayer) {
    const uint32_t a = putBlock({sofa, chair}, Rect4(0, 0, 1200, 1000));
    const uint32_t b = putBlock({stool}, Rect4(1200, 0, 1800, 1000));
    settle();
    load.selectBlocksWithPath({a}, SlotPath::of(kSegEpElement, 1));
    ASSERT_TRUE(load.selectedSlotPath().has_value());
    EXPECT_EQ(load.selectedSlotPath()->first, a);
    const Ua* ua = load.selectedUa();
    ASSERT_NE(ua, nullptr);
    // Layer 1 of the sofa-chair block is the chair.
    EXPECT_EQ(ua->ja, chair);
    load.selectBlocks({a});
    EXPECT_FALSE(load.selectedSlotPath().has_value());
    EXPECT_EQ(load.selectedUa(), nullptr);
    load.selectBlocksWithPath({a, b}, SlotPath::of(kSegEpElement, 0));
    EXPECT_TRUE(load.uiState.selectedPaths.empty()) << "a path goes with one block only";
    EXPECT_EQ(load.selectedUa(), nullptr);
}

}  // namespace
