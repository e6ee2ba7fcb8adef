// The after-edit pass and the two refreshes of a load.
#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "edit/post_edit.h"
#include "load/load_world.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/d_master.h"

namespace {

class PostEditTest : public LoadWorldTest {
protected:
    void TearDown() override {
        theAccountProfile = savedProfile_;
        LoadWorldTest::TearDown();
    }
    void setEdition(const char* edition) {
        theAccountProfile.isUnitLoad = std::string(edition) == "unit-load";
        theAccountProfile.isG7 = std::string(edition) == "G7";
        theAccountProfile.isJ7 = std::string(edition) == "J7";
        theAccountProfile.isH7 = std::string(edition) == "H7";
    }

    // The sheet rebuilt with one UTTOP row per receiver (row i for R<i>),
    // each of the given open pieces, so that the pickers find them.
    void indexedSheet(int32_t open) {
        for (uint32_t i = 0; i < 3; ++i) {
            sheet.rows[i].ja = 1;
            sheet.rows[i].qty = open;
            sheet.rows[i].origDate = 20000;
        }
        sheet.rebuild();
    }

private:
    AccountProfile savedProfile_ = theAccountProfile;
};

TEST_F(PostEditTest, RefreshesRebuildPlacementLevelsOutsideG7AndJ7) {
    struct Case {
        const char* edition;
        bool clearsSelection;  // refreshAfterEdit, else refreshPvs
        bool rebuilds;
    };
    const Case cases[] = {
        {"unit-load", true, true}, {"H7", true, true},  {"G7", true, false},  {"J7", true, false},
        {"unit-load", false, true}, {"G7", false, false}, {"J7", false, false},
    };
    for (const Case& c : cases) {
        setEdition(c.edition);
        CtrLoad load;
        const Ba ba = blockOf({top(0)});
        add(load, ba);
        load.uiState.selectBlock(ba.iib);
        load.uiState.pvSets[int16_t{777}] = PvSet();  // a stale level no rebuild keeps
        load.viewCache.qValid = 1;
        load.viewCache.serial = 9;
        if (c.clearsSelection)
            load.refreshAfterEdit();
        else
            load.refreshPvs();
        const std::string what = std::string(c.edition) + (c.clearsSelection ? " refreshAfterEdit" : " refreshPvs");
        EXPECT_EQ(load.uiState.selectedIibs.empty(), c.clearsSelection) << what;
        EXPECT_EQ(load.uiState.pvSets.count(777) == 0, c.rebuilds) << what;
        if (c.rebuilds) {
            EXPECT_EQ(load.uiState.pvSets.count(0), 1u) << what;
        }
        EXPECT_EQ(load.viewCache.qValid, 0) << what;
        EXPECT_EQ(load.viewCache.serial, 0u) << what;
    }
}

TEST_F(PostEditTest, PlainGuessGivesUnsectionedUnitsOfSelectedBlocksASection) {
    struct Case {
        const char* what;
        std::vector<int32_t> sections;  // of the selected block's units
        int z0, z1;                     // of the selected block
        bool othersSectioned;           // the blocks at 0..5000 (section 0) and 6000..12000 (section 1)
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"common section 2 fills the gap", {2, -1}, 0, 1000, true, {2, 2}},
        {"sections 1 and 2: by range, inside section 1", {1, 2, -1}, 7000, 8000, true, {1, 2, 1}},
        {"sections 1 and 2: by range, in the gap", {1, 2, -1}, 5200, 5800, true, {1, 2, 0}},
        {"no section anywhere: section 0", {-1, -1}, 7000, 8000, false, {0, 0}},
        {"every unit has its section: unchanged", {1, 0}, 7000, 8000, true, {1, 0}},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        if (c.othersSectioned) {
            add(load, blockOf({top(0)}, Rect4(0, 0, 100, 5000)));
            add(load, blockOf({top(1)}, Rect4(0, 6000, 100, 12000)));
        } else {
            add(load, blockOf({top(-1)}, Rect4(0, 0, 100, 5000)));
        }
        std::vector<Ua> units;
        for (int32_t s : c.sections) units.push_back(top(s));
        const Ba ba = blockOf(units, Rect4(200, c.z0, 300, c.z1));
        add(load, ba);
        const Ba untouched = blockOf({top(-1)}, Rect4(400, c.z0, 500, c.z1));  // not selected
        add(load, untouched);
        load.uiState.select({ba.iib, 999999}, {});  // a stale id is skipped
        load.postEditGuessISection();
        std::vector<int32_t> got;
        for (const Ua& ua : load.baMap.at(ba.iib).layout.uas) got.push_back(ua.iSection);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(load.baMap.at(untouched.iib).layout.uas[0].iSection, -1) << c.what;
    }
}

TEST_F(PostEditTest, OrderCutGuessBindsOrSectionsOnlyUnitsWithoutAKey) {
    // Rows: 0 R0, 1 R1, 2 R2, 100 pieces open each; one UTTOP unit = 1 piece.
    struct Case {
        const char* what;
        bool qSectionGiven;
        int32_t iSection;
        int32_t rememberedKey;  // index into keys, -1 none
        int32_t neighbourRow;   // bound row of a unit of a block next to it, -1 none
        int32_t expectedRow;    // the unit's row afterwards, -1 unbound
        int32_t expectedSection;
    };
    const Case cases[] = {
        {"section 1: a row of R1", false, 1, -1, -1, 1, 1},
        {"section 1, flag given: nothing", true, 1, -1, -1, -1, 1},
        {"remembered key: never bound", false, 1, 1, -1, -1, 1},
        {"remembered key no list holds: never bound", false, 7, 99, 2, -1, 7},
        {"no section: the neighbour's receiver picks R2's row", false, 7, -1, 2, 2, 2},
        {"no section, no key: the first open row", false, -1, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        indexedSheet(100);
        CtrLoad load;
        enterOrderCut(load);
        Ua ua = top(c.iSection);
        if (c.rememberedKey == 99)
            ua.mSectionRqe = 99;
        else if (c.rememberedKey != -1)
            ua.mSectionRqe = keys[static_cast<size_t>(c.rememberedKey)];
        const Ba ba = blockOf({ua}, Rect4(0, 1000, 100, 2000));
        add(load, ba);
        if (c.neighbourRow != -1) add(load, blockOf({top(-1, c.neighbourRow)}, Rect4(0, 2000, 100, 3000)));
        load.uiState.select({ba.iib}, {});
        load.postEditGuessRqe(c.qSectionGiven);
        const Ua& got = load.baMap.at(ba.iib).layout.uas[0];
        EXPECT_EQ(got.jo(), c.expectedRow) << c.what;
        EXPECT_EQ(got.iSection, c.expectedSection) << c.what;
    }
}

TEST_F(PostEditTest, OrderCutGuessWithoutSelectionOrRowKeepsOrTakesTheKeysSection) {
    CtrLoad load;
    enterOrderCut(load);
    indexedSheet(0);  // no row can take a unit
    const Ba ba = blockOf({top(-1)}, Rect4(0, 1000, 100, 2000));
    add(load, ba);
    add(load, blockOf({top(-1, 1)}, Rect4(0, 3000, 100, 4000)));  // keyed: R1
    load.postEditGuessRqe(false);  // nothing selected
    EXPECT_EQ(load.baMap.at(ba.iib).layout.uas[0].iSection, -1);
    load.uiState.select({ba.iib}, {});
    load.postEditGuessRqe(false);
    const Ua& ua = load.baMap.at(ba.iib).layout.uas[0];
    EXPECT_TRUE(ua.qUnbound());
    EXPECT_EQ(ua.iSection, 1);  // the first RP list holding the block key
}

TEST_F(PostEditTest, EmptySelectionStillPairsAndRelightsTheWholeLoad) {
    CtrLoad load;
    Ua halfA(static_cast<uint32_t>(f.jueTopSplit1));
    halfA.ja = BTopologyFixture::jaByJe(f.jeTopSplit);
    halfA.iSection = 0;
    halfA.qComplete = 1;  // stale flags the pass derives again
    Ua halfB = halfA;
    Ua halfOther = halfA;
    halfOther.iSection = 1;
    Ua unsectioned = top(-1);
    add(load, blockOf({halfA, unsectioned}, Rect4(0, 0, 100, 100)));
    add(load, blockOf({halfOther}, Rect4(0, 200, 100, 300)));
    add(load, blockOf({halfB}, Rect4(0, 400, 100, 500)));
    load.ctrLit.qOk = false;
    load.postEdit(false);

    std::vector<uint8_t> complete;
    std::vector<int32_t> sections;
    for (const Ua* ua : load.allUas()) {
        complete.push_back(ua->qComplete);
        sections.push_back(ua->iSection);
    }
    // The two halves of section 0 pair; the half of section 1 finds no mate.
    EXPECT_EQ(complete, (std::vector<uint8_t>{1, 1, 0, 1}));
    EXPECT_EQ(sections, (std::vector<int32_t>{0, -1, 1, 0}));  // nothing selected: no section given
    EXPECT_TRUE(load.ctrLit.qOk);
    const auto jaHalf = static_cast<uint32_t>(halfA.ja);
    const int32_t halfPieces = halfA.ncp();
    ASSERT_EQ(load.ctrLit.sectionCount(), 2);
    EXPECT_EQ(load.ctrLit.sections[0].requests, (JnMap{{jaHalf, 2 * halfPieces}}));
    EXPECT_EQ(load.ctrLit.sections[1].requests, (JnMap{{jaHalf, halfPieces}}));
}

// A placeholder unit (no article) of a selected block lights nothing and
// takes its section from the block's place like any other unit.
TEST_F(PostEditTest, APlaceholderUnitWithoutArticleLightsNothing) {
    CtrLoad load;
    Ua placeholder = top(-1);
    placeholder.ja = -1;
    const Ba ba = blockOf({top(0), placeholder});
    add(load, ba);
    load.uiState.selectBlock(ba.iib);
    load.postEdit(false);
    ASSERT_EQ(load.ctrLit.sectionCount(), 1);
    for (const auto& [ja, light] : load.ctrLit.sections[0].lights) EXPECT_NE(ja, static_cast<uint32_t>(-1));
    EXPECT_EQ(load.baMap.at(ba.iib).layout.uas[1].iSection, 0);
}

TEST_F(PostEditTest, SelectedBlocksFollowTheirLayoutAndRefitOnlyAMismatchingExtent) {
    struct Case {
        const char* what;
        int x0, z0, x1, z1, y;  // the selected block's footprint and base height
        bool expectRefit;
    };
    // The double UTBASE block's base is 300 x 100 (either way round).
    const Case cases[] = {
        {"matching extent stays even overlapping another block", 0, 0, 300, 100, 0, false},
        {"turned matching extent stays", 1000, 1000, 1100, 1300, 0, false},
        {"too wide on the floor: refitted at its corner", 2000, 2000, 2400, 2100, 0, true},
        {"too wide at a height without a level: stays, nothing thrown", 4000, 4000, 4400, 4100, 420, false},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        Ba other = makeTestBaFromB(f.doubleBaseB());
        BTopologyFixture::bindUaJa(other, 0);
        other.setPos(BlockPos{0, 0, 300, 100, 0});
        add(load, other);
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        BTopologyFixture::bindUaJa(ba, 0);
        ba.pos() = BlockPos{static_cast<int16_t>(c.x0), static_cast<int16_t>(c.z0), static_cast<int16_t>(c.x1),
                            static_cast<int16_t>(c.z1), static_cast<int16_t>(c.y)};
        const uint32_t layoutJb = ba.layout.jb;
        ba.jb = 0;  // an edit left the block's own jb behind
        add(load, ba);
        load.rebuildPvs();
        load.uiState.select({ba.iib}, {});
        const std::optional<DvFootprint> want =
            load.refitBlockFootprint(theBMemo.at(layoutJb).jdBase, ba.iib);
        // A mismatching extent on the floor has a placement; at a height
        // without a level it has none.
        if (c.expectRefit || c.y != 0) { EXPECT_EQ(want.has_value(), c.expectRefit) << c.what; }
        ASSERT_NO_THROW(load.postEdit(false)) << c.what;
        const Ba& got = load.baMap.at(ba.iib);
        EXPECT_EQ(got.jb, layoutJb) << c.what;
        const std::vector<Xz> extents = orientFootprints(theDMaster.get(theBMemo.at(layoutJb).jdBase).fpList);
        ASSERT_FALSE(extents.empty());
        if (c.expectRefit) {
            // The first allowed extent anchored at (x0, z0).
            EXPECT_EQ(got.cPos(), (BlockPos{static_cast<int16_t>(c.x0), static_cast<int16_t>(c.z0),
                                            static_cast<int16_t>(c.x0 + extents[0].x),
                                            static_cast<int16_t>(c.z0 + extents[0].z), static_cast<int16_t>(c.y)}))
                << c.what;
        } else {
            EXPECT_EQ(got.cPos(), ba.cPos()) << c.what;
        }
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{ba.iib})) << c.what;  // the selection survives
    }
}

TEST_F(PostEditTest, OrderCutPassWithASectionGivenBindsNoUnitOfAnySelectedBlock) {
    indexedSheet(100);
    CtrLoad load;
    enterOrderCut(load);
    const Ba a = blockOf({top(1)}, Rect4(0, 1000, 100, 2000));
    const Ba b = blockOf({top(-1), top(2)}, Rect4(0, 3000, 100, 4000));
    add(load, a);
    add(load, b);
    load.uiState.select({a.iib, b.iib}, {});
    load.postEdit(true);
    for (const Ua* ua : load.allUas()) EXPECT_TRUE(ua->qUnbound());
    EXPECT_EQ(load.baMap.at(b.iib).layout.uas[0].iSection, -1);
    // Without the flag both blocks' units get rows.
    load.postEdit(false);
    for (const Ua* ua : load.allUas()) EXPECT_FALSE(ua->qUnbound());
}

TEST_F(PostEditTest, OrderCutPassKeepsAUnitWithARememberedKeyAsItIs) {
    indexedSheet(100);
    CtrLoad load;
    enterOrderCut(load);
    Ua stamped = top(0);
    stamped.mSectionRqe = 77;  // a receiver no RP list holds
    Ua stampedR1 = top(0);
    stampedR1.mSectionRqe = keys[1];
    const Ba ba = blockOf({stamped, stampedR1, top(-1, 2)}, Rect4(0, 1000, 100, 2000));
    add(load, ba);
    load.uiState.select({ba.iib}, {});
    load.postEdit(false);
    const std::vector<Ua>& uas = load.baMap.at(ba.iib).layout.uas;
    EXPECT_TRUE(uas[0].qUnbound());
    EXPECT_TRUE(uas[1].qUnbound());
    EXPECT_EQ(uas[0].iSection, 0);
    EXPECT_EQ(uas[1].iSection, 0);
    EXPECT_EQ(load.sectionOfUa(uas[0]), -1);
    EXPECT_EQ(load.sectionOfUa(uas[1]), 1);
    // The stray unit is lit in the extra section.
    ASSERT_EQ(load.ctrLit.sectionCount(), 4);
    EXPECT_EQ(load.ctrLit.sections[3].requests, (JnMap{{1u, 1}}));
}

TEST_F(PostEditTest, PassRebuildsNoPlacementLevelsInG7AndJ7) {
    for (const char* edition : {"unit-load", "G7", "J7"}) {
        setEdition(edition);
        CtrLoad load;
        add(load, blockOf({top(0)}));
        load.uiState.pvSets[int16_t{777}] = PvSet();
        load.viewCache.qValid = 1;
        load.postEdit(false);
        const bool rebuilt = load.uiState.pvSets.count(777) == 0;
        EXPECT_EQ(rebuilt, std::string(edition) == "unit-load") << edition;
        EXPECT_EQ(load.viewCache.qValid, 0) << edition;
    }
}

TEST_F(PostEditTest, OrderCutPassKeepsTheSavedSectionOfAUnitNoRowTakes) {
    indexedSheet(100);  // rows of UTTOP only
    CtrLoad load;
    enterOrderCut(load);
    load.rpLists = {{keys[0]}};
    Ua base(static_cast<uint32_t>(f.jueBase));
    base.ja = BTopologyFixture::jaByJe(f.jeBase);
    base.iSection = 2;
    const Ba ba = blockOf({base});
    add(load, ba);
    load.uiState.select({ba.iib}, {});
    load.postEdit(false);
    const Ua& u = load.baMap.at(ba.iib).layout.uas[0];
    EXPECT_TRUE(u.qUnbound());
    EXPECT_EQ(u.iSection, 2);
    // One section per RP list and the extra one for the unassigned unit.
    ASSERT_EQ(load.ctrLit.sectionCount(), 2);
    EXPECT_TRUE(load.ctrLit.sections[0].requests.empty());
    EXPECT_EQ(load.ctrLit.sections[1].requests, (JnMap{{static_cast<uint32_t>(base.ja), base.ncp()}}));
}

}  // namespace
