/*
 * Checks which articles a container load offers when a block or layer is selected: what can go
 * above it, what can go below it and what can replace it. Each test puts blocks into the load's Ba
 * map with putBlock, then calls settle to run the layout checker and rebuild the placement points,
 * and only then selects a block or clicks a layer. The choices are read from uiState as ArtChoices
 * maps from article to unit count, with insertChoices keyed by slot. The fixture adds a footstool
 * article to PvWorld, so the shared masters are refreshed and cooked in SetUp before the scope is
 * built.
 */
#include "edit/add_choices.h"

#include <gtest/gtest.h>

#include <vector>

#include "load/load_world.h"
#include "load/pv_world.h"
#include "orders/stock_view.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/eq_memo.h"

namespace {

// The placed-block world's plain box (2,400 x 6,000 x 2,600) with its
// furniture (900 mm high, 40 kg, the table in two halves) and a footstool
// carton 600 x 600, 500 mm high. The scope holds all six, ascending.
class AddChoicesTest : public PvWorld {
protected:
    // Base setup runs first because the new article and its interned entry go into masters it
    // fills. The footstool is then bound to that entry, and refresh and cook run so the masters
    // know it before scopeOf lists it last in the scope.
    void SetUp() override {
        PvWorld::SetUp();
        footstool = theArtMaster.addCatalogArt(u"footstool", 600, 600, 500, 20000, 1000000);
        const int32_t je =
            theEMaster.intern(1, 500, 20000, 1000000, 0, 0, OrientedFootprint(600, 600, OrientSet(3)), u"1", {});
        theArtMaster.rebindJe(footstool, je);
        theArtMaster.refresh();
        theUeMaster.cook();
        // A fresh CtrLoad per test, so no block, selection or choice carries over from an earlier
        // one.
        load = CtrLoad();
        load.ctr = plainBox();
        load.articleScope = scopeOf({sofa, chair, table, stool, wardrobe, footstool});
    }
    // Returns the new block's id; y is the base height, 0 for the floor.
    uint32_t putBlock(const std::vector<int32_t>& jas, const Rect4& r, int16_t y = 0) {
        return put(load.baMap, jas, BlockPos::fromRect(r, y));
    }
    void settle() {
        // The checker runs over the same 2,400 x 6,000 x 2,600 extent as the plain box, so a
        // layout it rejects fails the test before any choice is read.
        EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, 2400, 6000, 2600), load.baMap));
        // Placement points are rebuilt after the last put, so every selection below sees the final
        // set of blocks.
        load.rebuildPvs();
    }
    // Element 0 of the block's stack, the layer most tests click or select together with a block.
    static SlotPath base() { return SlotPath::of(kSegEpElement, 0); }

    CtrLoad load;
    int32_t footstool = -1;
};

TEST_F(AddChoicesTest, AnOpenBlockOffersTopSlotAboveBelowAndReplaceChoices) {
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    settle();
    load.selectBlock(a);
    load.clickLayer(base());
    // On the sofa's top: what the sofa covers (not the wider wardrobe); the
    // table's unit holds its two halves.
    const ArtChoices onTop{{sofa, 1}, {chair, 1}, {table, 2}, {stool, 1}, {footstool, 1}};
    // Below the sofa: only what covers it.
    const ArtChoices below{{sofa, 1}, {wardrobe, 1}};
    // Replacing the sofa ignores what it covers: this is the on-top set plus the wardrobe, which
    // is the whole scope.
    const ArtChoices replace{{sofa, 1}, {chair, 1}, {table, 2}, {stool, 1}, {wardrobe, 1}, {footstool, 1}};
    const auto& inserts = load.uiState.insertChoices;
    ASSERT_EQ(inserts.count(2), 1u);
    EXPECT_EQ(inserts.at(2), onTop);
    ASSERT_EQ(inserts.count(0), 1u);
    EXPECT_EQ(inserts.at(0), onTop);
    ASSERT_EQ(inserts.count(1), 1u);
    EXPECT_EQ(inserts.at(1), below);
    EXPECT_EQ(load.uiState.replaceChoices, replace);
}

TEST_F(AddChoicesTest, ACoveredBlockGetsNoInsertsAndOnlySameHeightReplacements) {
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    // 900 mm up is exactly the sofa's height, so this block rests on a's top and covers it.
    putBlock({sofa}, Rect4(0, 0, 1200, 1000), 900);
    settle();
    load.selectBlock(a);
    load.clickLayer(base());
    EXPECT_TRUE(load.uiState.insertChoices.empty());
    // The footstool (500 mm) would let the upper block sink.
    const ArtChoices replace{{sofa, 1}, {chair, 1}, {table, 2}, {stool, 1}, {wardrobe, 1}};
    EXPECT_EQ(load.uiState.replaceChoices, replace);
}

TEST_F(AddChoicesTest, ABaseReplacementOffersOnlyFootprintsThatCanBePlacedForTheBlock) {
    struct Case {
        const char* what;
        bool neighbours;
        bool wardrobeOffered;
    };
    const Case cases[] = {
        {"room around the block", false, true},
        {"a chair beside and a stool behind block every corner for the wardrobe", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load.baMap.clear();
        const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
        if (c.neighbours) {
            // The chair fills x 1200 to 2200 beside the sofa's right edge, and the stool fills z
            // 1000 to 2000 behind it.
            putBlock({chair}, Rect4(1200, 0, 2200, 800));
            putBlock({stool}, Rect4(0, 1000, 600, 2000));
        }
        settle();
        load.selectBlocksWithPath({a}, base());
        const ArtChoices& replace = load.uiState.replaceChoices;
        EXPECT_EQ(replace.count(wardrobe), c.wardrobeOffered ? 1u : 0u);
        // Every other article stays on offer in both cases, so the neighbours change only whether
        // the wardrobe is offered.
        for (int32_t ja : {sofa, chair, table, stool, footstool}) EXPECT_EQ(replace.count(ja), 1u) << ja;
    }
}

TEST_F(AddChoicesTest, TopSlotBudgetsCountFromTheBlocksOwnBaseHeight) {
    // A sofa standing on a sofa: its top is at 1800, 800 below the roof, so
    // no 900 mm unit goes on it; the 500 mm footstool and a 450 mm table
    // half do.
    putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    const uint32_t upper = putBlock({sofa}, Rect4(0, 0, 1200, 1000), 900);
    settle();
    // Only one half fits: 1800 + 450 = 2250 stays under the 2600 roof, while two halves would
    // reach 2700.
    const ArtChoices low{{table, 1}, {footstool, 1}};
    EXPECT_EQ(load.topSlotChoices(upper, 0), low);
    // Element 1 of the upper block, read as a layer without the strict flag, gives the same budget
    // as its top slot 0.
    EXPECT_EQ(load.layerChoices(upper, SlotPath::of(kSegEpElement, 1), false), low);
}

TEST_F(AddChoicesTest, TogglingToTwoBlocksKeepsTheChoicesAndTheActionUsesThePointChoices) {
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    const uint32_t b = putBlock({chair}, Rect4(1200, 0, 2200, 800));
    settle();
    load.selectBlocksWithPath({a}, base());
    // Copied by value, so the comparison after the toggle sees the choices from before it.
    const ArtChoices replace = load.uiState.replaceChoices;
    const auto inserts = load.uiState.insertChoices;
    ASSERT_FALSE(replace.empty());
    load.toggleBlock(b);
    EXPECT_EQ(load.uiState.selectedIibs.size(), 2u);
    EXPECT_EQ(load.uiState.replaceChoices, replace);
    EXPECT_EQ(load.uiState.insertChoices, inserts);
    EXPECT_FALSE(load.uiState.pvChoices.empty());
    // With two blocks selected, actionChoices(0, 0) hands back the point choices, not the replace
    // set copied above.
    EXPECT_EQ(load.actionChoices(0, 0), load.uiState.pvChoices);
}

TEST_F(AddChoicesTest, ALayerClickThatDoesNotResolveChangesNothing) {
    // A two-unit block, so element 5 names no layer and both clicks at element 5 cannot resolve.
    const uint32_t a = putBlock({sofa, chair}, Rect4(0, 0, 1200, 1000));
    const uint32_t b = putBlock({stool}, Rect4(1200, 0, 1800, 1000));
    settle();
    load.selectBlock(a);
    load.clickLayer(base());
    // The whole UI state is copied, so both the plain click and the ctrl click can be compared
    // against it.
    const UIState before = load.uiState;
    load.clickLayer(SlotPath::of(kSegEpElement, 5));
    load.ctrlClickLayer(SlotPath::of(kSegEpElement, 5));
    EXPECT_EQ(load.uiState.selectedPaths, before.selectedPaths);
    EXPECT_EQ(load.uiState.replaceChoices, before.replaceChoices);
    EXPECT_EQ(load.uiState.insertChoices, before.insertChoices);
    load.toggleBlock(b);
    // With b toggled in, two blocks are selected, and a layer click then selects no path.
    load.clickLayer(base());
    EXPECT_TRUE(load.uiState.selectedPaths.empty()) << "two blocks selected: no layer click";
}

TEST_F(AddChoicesTest, OnlyPlanPagesOfKindsTwoAndThreeLimitTheChoicesByWhatIsStillOwed) {
    const OWR savedOwr = theOWR;
    // A default OWR owes nothing; the saved one is put back at the end so later tests see it
    // again.
    theOWR = OWR();
    const uint32_t a = putBlock({sofa}, Rect4(0, 0, 1200, 1000));
    settle();
    load.selectBlocksWithPath({a}, base());
    const ArtChoices replace = load.uiState.replaceChoices;
    ASSERT_FALSE(replace.empty());
    struct Case {
        uint32_t kind;
        ArtChoices expected;
    };
    // Nothing is owed: only the selected sofa's own unit comes back.
    const Case cases[] = {
        {0, replace}, {1, replace}, {2, {{sofa, 1}}}, {3, {{sofa, 1}}}, {4, replace}, {15, replace},
    };
    // The kind sits above the low 12 bits, so kind 2 gives 2 << 12 | 7 = 8199; only kinds 2 and 3
    // narrow the set.
    for (const Case& c : cases) EXPECT_EQ(load.actionChoices(c.kind << 12 | 7, 0), c.expected) << "kind " << c.kind;
    theOWR = savedOwr;
}

TEST_F(AddChoicesTest, AStrictChoiceUnderAnEqThatCarriesMoreOffersOnlyTheSameArticleAndCount) {
    // Two stools side by side (an Eq) with a sofa on the pair.
    const Ua left = unit(stool), right = unit(stool), high = unit(sofa);
    // The two stools stand at x 0 and x 600, side by side across the block's 1200 width.
    const Jje pair = makeJje(kJjeEq, theEqMemo.intern({EqMember{EqMember::makePos(0, 0, 0), ueOf(left)},
                                                         EqMember{EqMember::makePos(600, 0, 0), ueOf(right)}}));
    const Ba ba = blockAt(layoutOf({pair, ueOf(high)}, {left, right, high}), BlockPos::fromRect(Rect4(0, 0, 1200, 1000)));
    const uint32_t k = baMapInsert(load.baMap, ba);
    settle();
    const SlotPath memberBase({{2, 0}, {3, 1}, {2, 0}});
    // Asserted first, so a path that is not a supporting member base fails here rather than in the
    // choice check.
    ASSERT_TRUE(B::qSupportingEqMemberBase(load.baMap.at(k).b(), memberBase));
    EXPECT_EQ(load.layerChoices(k, memberBase, true), (ArtChoices{{stool, 1}}));
    // Replacing the sofa on the pair, the scope is open.
    EXPECT_GT(load.layerChoices(k, SlotPath({{2, 1}}), true).size(), 1u);
}

TEST(FilterChoicesToScope, KeepsWhatOneForwardPassOverTheScopeMeets) {
    struct Case {
        const char* what;
        std::vector<uint32_t> scope;
        ArtChoices expected;
    };
    const std::map<uint32_t, uint8_t> choices{{1, 1}, {3, 2}, {5, 1}, {8, 4}};
    // Scope and choices are walked forward together. With {8, 1, 3, 5}, once 8 is matched, the
    // keys 1, 3 and 5 behind it are never met. With {1, 3}, the scope runs out before 5 and 8. In
    // the ascending scope, 5 is dropped only because it is absent.
    const Case cases[] = {
        {"ascending scope", {0, 1, 2, 3, 8, 9}, {{1, 1}, {3, 2}, {8, 4}}},
        {"empty scope", {}, {}},
        {"scope used up", {1, 3}, {{1, 1}, {3, 2}}},
        {"a scope out of order keeps only what the pass meets", {8, 1, 3, 5}, {{8, 4}}},
        {"catalog order, later articles first", {5, 3, 1}, {{5, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(filterChoicesToScope(choices, c.scope), c.expected) << c.what;
}

// The top-Eq member stack block of the block-model world: UTBASE, then an
// Eq of member 0 (UTTOP with UTTINY on it) and member 1 (UTTOP).
class EqBlockChoicesTest : public LoadWorldTest {};

TEST_F(EqBlockChoicesTest, AnEqElementIsNotEditableButItsTopSlotsStillGetChoices) {
    CtrLoad load;
    std::vector<uint32_t> all;
    // Every catalog index goes into the scope, so no choice below is dropped by the scope.
    for (size_t ja = 0; ja < theArtMaster.arts.size(); ++ja) all.push_back(static_cast<uint32_t>(ja));
    load.articleScope = artJeListOf(all);
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 0);
    const uint32_t k = baMapInsert(load.baMap, ba);
    load.rebuildPvs();
    load.selectBlock(k);
    // The choices after selecting the whole block, which reach only the members' top slots.
    const auto topOnly = load.uiState.insertChoices;
    load.clickLayer(SlotPath::of(kSegEpElement, 1));  // the Eq element itself
    ASSERT_EQ(load.uiState.selectedPaths.size(), 1u);
    EXPECT_TRUE(load.uiState.replaceChoices.empty());
    EXPECT_EQ(load.uiState.insertChoices.count(0), 0u);
    EXPECT_EQ(load.uiState.insertChoices.count(1), 0u);
    EXPECT_EQ(load.uiState.insertChoices, topOnly);
    EXPECT_FALSE(topOnly.empty()) << "the members' top slots take units";
    // A unit layer of the member is editable.
    load.clickLayer(SlotPath({{2, 1}, {3, 1}, {2, 0}}));
    EXPECT_FALSE(load.uiState.replaceChoices.empty());
}

}  // namespace
