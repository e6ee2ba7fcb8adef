/*
 * Exercises CtrLoad, the load of one container, on top of the LoadWorldTest fixture. The tests
 * cover its defaults per edition, the UIState selection and placement-point lookups, snapshot
 * restore, the order-cut context, and the section a load gives each unit and block. Units come
 * from the fixture's top(section, row) and blocks from blockOf and add, so every expectation
 * depends on that fixture's sheet, receiver keys and container. The later tests pass these units
 * through sectionListsOfUas, articleConsignmentCounts and boundRqes and compare the headings in
 * order-cut and plain mode. Table cases build a fresh CtrLoad each time, so no load state carries
 * from one case to the next.
 */
#include "load/ctr_load.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/account_profile.h"
#include "drawing/zxt_groups.h"
#include "load/load_world.h"
#include "load/section_cargo_lists.h"
#include "selftest/test_worlds.h"
#include "solver/stacks/ep_memo.h"

namespace {

// An empty subclass, so these tests report under their own suite while using the LoadWorldTest
// fixture unchanged.
class CtrLoadTest : public LoadWorldTest {};

TEST_F(CtrLoadTest, ANewLoadStartsEmptyWithAFloorLevelOutsideG7AndJ7) {
    struct Case {
        const char* edition;
        bool g7, j7;
        size_t levels;
    };
    // Only the unit-load edition gets a floor placement-point set keyed by level 0. G7 and J7
    // start with no level at all.
    const Case cases[] = {{"unit-load", false, false, 1}, {"G7", true, false, 0}, {"J7", false, true, 0}};
    for (const Case& c : cases) {
        // The edition flags are set before each CtrLoad is built, because the level count expected
        // below differs by edition.
        theAccountProfile.isG7 = c.g7;
        theAccountProfile.isJ7 = c.j7;
        const CtrLoad load;
        EXPECT_TRUE(load.baMap.empty()) << c.edition;
        EXPECT_EQ(load.ctr.jCtrSpec, 0) << c.edition;
        // 26000000 is also the default cap seen in the Ctr tests, so a fresh load carries the
        // capped default limit.
        EXPECT_EQ(load.ctr.weightLimit, 26000000) << c.edition;
        EXPECT_EQ(load.orderPackIndex, -1) << c.edition;
        EXPECT_EQ(load.qFilterMode, 1) << c.edition;
        EXPECT_EQ(load.qFilterTick, 1) << c.edition;
        EXPECT_EQ(load.scopeMode, 0) << c.edition;
        EXPECT_EQ(load.ctrLit.sectionCount(), 1) << c.edition;
        EXPECT_EQ(load.uiState.pvSets.size(), c.levels) << c.edition;
        if (c.levels == 1) {
            EXPECT_EQ(load.uiState.pvSets.begin()->first, 0) << c.edition;
        }
        EXPECT_FALSE(load.qOrderCut()) << c.edition;
        // ASSERT rather than EXPECT, so the size check below never dereferences a null article
        // list.
        ASSERT_NE(load.articleScope.arts, nullptr);
        EXPECT_EQ(load.articleScope.arts->size(), 6u) << c.edition;
    }
}

TEST_F(CtrLoadTest, SelectionToggles) {
    UIState ui;
    ui.selectBlock(4);
    ui.setSinglePath(SlotPath::of(2, 0));
    ui.qAddUnit = 1;
    ui.qPvSelected = 1;
    // Toggling block 9 twice brings the block set back to {4}. The earlier path selection and both
    // flags still end up cleared.
    ui.toggleBlock(9);
    ui.toggleBlock(9);
    EXPECT_EQ(ui.selectedIibs, (std::set<uint32_t>{4}));
    EXPECT_TRUE(ui.selectedPaths.empty());
    EXPECT_EQ(ui.qAddUnit, 0);
    EXPECT_EQ(ui.qPvSelected, 0);

    const SlotPath p = SlotPath::of(2, 1), q = SlotPath::of(2, 2);
    // The duplicate p shows that togglePath removes only the first match: {p, q, p} becomes {q,
    // p}.
    ui.selectedPaths = {p, q, p};
    ui.togglePath(p);
    EXPECT_EQ(ui.selectedPaths, (std::vector<SlotPath>{q, p}));
    // A path that is not selected is appended, so the count goes from 2 to 3.
    ui.togglePath(SlotPath::of(2, 3));
    EXPECT_EQ(ui.selectedPaths.size(), 3u);
}

TEST_F(CtrLoadTest, NormalizingKeepsTheFirstOccurrenceOfEachResolvingPath) {
    const B b = f.topEqMemberStackB();
    const SlotPath s({{2, 1}, {3, 0}, {2, 1}});
    // Against the fixture's stack b, `stale` does not resolve, so normalizing drops it along with
    // the second copy of s.
    const SlotPath stale({{2, 1}, {3, 2}, {2, 0}});
    UIState ui;
    ui.select({42}, {s, stale, s});
    // The call returns true because it changed the list. The identical second call returns false,
    // which shows the result reports whether anything changed.
    EXPECT_TRUE(ui.normalizeSlotPaths(b));
    EXPECT_EQ(ui.selectedPaths, (std::vector<SlotPath>{s}));
    // Normalizing touches only the paths, and the block selection stays as it was.
    EXPECT_EQ(ui.selectedIibs, (std::set<uint32_t>{42}));
    EXPECT_FALSE(ui.normalizeSlotPaths(b));
}

TEST_F(CtrLoadTest, PlacementPointLookupsFallBackToTheFloorOnlyWhereTheySaySo) {
    UIState ui;
    ui.refreshPvChoices();  // no floor level yet: created empty
    ASSERT_EQ(ui.pvSets.count(0), 1u);
    EXPECT_TRUE(ui.pvChoices.empty());

    PvRecord rec;
    rec.iipv = 77;
    rec.ncpByJa = {{1, 3}};
    // Point 77 sits on level 500 and carries choices for article 1. Point 78 sits on the floor
    // with a default record, and usablePvIds does not count it.
    ui.pvSets[500].pvs.emplace(77, rec);
    ui.pvSets[0].pvs.emplace(78, PvRecord{});
    EXPECT_EQ(ui.findPvSet(77), &ui.pvSets[500]);
    EXPECT_EQ(ui.usablePvIds(), (std::vector<uint32_t>{77}));
    ui.selectedPv = 77;
    ui.qPvSelected = 1;
    // With 77 selected and the selected flag set, the refresh copies that point's ncpByJa into
    // pvChoices.
    ui.refreshPvChoices();
    EXPECT_EQ(ui.pvChoices, (std::map<int32_t, uint8_t>{{1, 3}}));

    ui.pvSets[500].pvs.clear();  // a rebuild removed the point
    EXPECT_EQ(ui.findPvSet(77), nullptr);
    // pv() does a checked map lookup, so a point that is gone throws out_of_range instead of
    // returning an empty record.
    try {
        ui.pv(77);
        ADD_FAILURE() << "a vanished point was found";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    // pvSetOrFloor falls back to the floor set (key 0) for the vanished point. floorPvSet throws
    // once that set is erased as well.
    EXPECT_EQ(&ui.pvSetOrFloor(77), &ui.pvSets[0]);
    ui.pvSets.erase(0);
    EXPECT_THROW(ui.floorPvSet(), std::out_of_range);
}

TEST_F(CtrLoadTest, LevelCandidatesLookUpEverySelectedBlockBeforeCreatingLevels) {
    CtrLoad load;
    Ba ba = blockOf({top(0)});
    ba.pos().y = 300;
    add(load, ba);
    load.uiState.pvSets[0].xs = {0, 500};
    // The second id has no block in baMap, so the lookup throws. The unchanged level count proves
    // that every id is looked up before any level is created.
    load.uiState.selectedIibs = {ba.iib, ba.iib + 1000};
    const size_t before = load.uiState.pvSets.size();
    EXPECT_THROW(load.uiState.levelCandidates(load.baMap, false), std::out_of_range);
    EXPECT_EQ(load.uiState.pvSets.size(), before);
    load.uiState.selectedIibs = {ba.iib};
    EXPECT_TRUE(load.uiState.levelCandidates(load.baMap, false).empty());
    // With only the real block, no candidates come back, yet a level keyed by its y of 300 now
    // exists.
    EXPECT_EQ(load.uiState.pvSets.count(300), 1u);
}

TEST_F(CtrLoadTest, RestoringASnapshotIntoItsLoadGivesTheSameLoadBack) {
    CtrLoad load;
    add(load, blockOf({top(0), top(1)}));
    load.flatLists.resize(2);
    load.ctrLit.qOk = false;
    load.ctrLit.insertSection(1);
    // The snapshot is taken after the flat lists, the qOk flag and the second section are set, so
    // restoring must bring all of them back.
    CtrLoadSnapshot snap(load);
    const uint32_t seed = load.ctr.k7Seed;

    load.baMap.clear();
    load.flatLists.clear();
    load.ctrLit.reset();
    // The seed is damaged on purpose. The check below shows restoreTo derives it again from the
    // container instead of keeping the damaged value.
    load.ctr.k7Seed = seed + 12345;
    snap.restoreTo(load);
    EXPECT_EQ(load.baMap.size(), 1u);
    EXPECT_EQ(load.baMap.begin()->second.layout.uas.size(), 2u);
    EXPECT_EQ(load.flatLists.size(), 2u);
    EXPECT_FALSE(load.ctrLit.qOk);
    EXPECT_EQ(load.ctrLit.sectionCount(), 2);
    EXPECT_EQ(load.ctr.k7Seed, seed);  // derived again
    // Restoring into the snapshot's own members leaves them as they are.
    snap.restoreTo(snap.ctr, snap.baMap, snap.flatLists, load.ctrLit);
    EXPECT_EQ(snap.baMap.size(), 1u);
}

TEST_F(CtrLoadTest, OrderContextQueriesAndClearing) {
    CtrLoad load;
    // Before entering an order cut there is no sheet at all, not even the default one.
    EXPECT_FALSE(load.orderSheet().has_value());
    enterOrderCut(load);
    load.orderPackIndex = 2;
    load.packOtd = 0.5f;
    EXPECT_TRUE(load.qOrderCut());
    EXPECT_TRUE(load.qHasOrderCut());
    EXPECT_EQ(load.orderSheet(), &sheet);
    // Pointing the cut at theDefaultOrderSheet keeps qOrderCut true but makes qHasOrderCut false.
    // The latter therefore also requires a sheet of its own.
    cut.sheet = &theDefaultOrderSheet;
    EXPECT_TRUE(load.qOrderCut());
    EXPECT_FALSE(load.qHasOrderCut());
    cut.routePoints.rps.clear();  // no receivers: not valid
    EXPECT_FALSE(load.qOrderCut());
    // clearOrderContext resets the cut pointer, the pack index, packOtd and the receiver lists
    // together.
    load.clearOrderContext();
    EXPECT_EQ(load.orderCut, nullptr);
    EXPECT_EQ(load.orderPackIndex, -1);
    EXPECT_EQ(load.packOtd, 0);
    EXPECT_TRUE(load.rpLists.empty());
}

TEST_F(CtrLoadTest, LoadedArticlesAndAllUnitsWalkBlocksInIdOrder) {
    CtrLoad load;
    Ba first = blockOf({top(0)});
    Ba second = blockOf({Ua(static_cast<uint32_t>(f.jueBase))});
    second.layout.uas[0].ja = 0;
    add(load, second);
    // The blocks are added in the reverse of their creation order. The last check shows that
    // allUas walks block ids, not insertion order.
    add(load, first);
    FlatItem item;
    item.counts[4] = 2;
    load.flatLists = {{item}};
    // The set joins the articles of placed units (0 from `second`, 1 from top) with the articles
    // counted in the flat lists (4).
    EXPECT_EQ(load.loadedJaSet(), (std::set<int32_t>{0, 1, 4}));
    const std::vector<Ua*> all = load.allUas();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->ja, 1);  // `first` took the lower id
}

// ---- Units and blocks shown with their load ---------------------------------

TEST_F(CtrLoadTest, UnitTextsTakeTheSectionTheLoadGives) {
    // Unit-load family: "<section>_<name>;<pieces>".
    struct Case {
        const char* what;
        bool orderCut;
        int32_t iSection;
        int32_t row;
        const char16_t* cell;
        const char16_t* label;
    };
    const Case cases[] = {
        {"plain: own section", false, 0, 2, u"0_UTTOP;1", u"I_UTTOP 1"},
        {"order cut: the row's receiver", true, 0, 2, u"2_UTTOP;1", u"III_UTTOP 1"},
        {"order cut: no key, section past the lists", true, 5, -1, u"-1_UTTOP;1", u"_UTTOP 1"},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        if (c.orderCut) enterOrderCut(load);
        // top(section, row) makes one piece of article 1. Row -1 leaves the unit bound to no sheet
        // row.
        const Ua ua = top(c.iSection, c.row);
        EXPECT_EQ(ua.cellText(&load), c.cell) << c.what;
        // With no piece overrides, the unit-load payload is exactly the cell text.
        EXPECT_EQ(ua.payloadText({}, &load), c.cell) << c.what;
        // The label writes the section as a roman numeral (0 as I, 2 as III). An unresolved
        // section -1 leaves the numeral empty.
        EXPECT_EQ(ua.label(true, &load), c.label) << c.what;
    }
}

TEST_F(CtrLoadTest, PayloadTextOutsideTheUnitLoadFamilyAddsTheRow) {
    theAccountProfile.isUnitLoad = false;
    CtrLoad load;
    enterOrderCut(load);
    const Ua ua = top(0, 1);
    // Outside the unit-load family a third field follows the pieces. It is 1 by default, and the
    // override map {1, 9} for article 1 turns it into 9. Without a load, the section falls back to
    // the unit's own 0.
    EXPECT_EQ(ua.payloadText({}, &load), u"1_UTTOP;1;1");
    EXPECT_EQ(ua.payloadText({{1, 9}}, &load), u"1_UTTOP;1;9");
    EXPECT_EQ(ua.payloadText({}, nullptr), u"0_UTTOP;1;1");
}

TEST_F(CtrLoadTest, BlockViewsShowTheLoadsSectionOfAUnit) {
    CtrLoad load;
    enterOrderCut(load);
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTop)))));
    ASSERT_EQ(ba.layout.uas.size(), 1u);
    // Row 2 makes the unit's section come from the load, not from the unit's own section 0.
    ba.layout.uas[0] = top(0, 2);  // receiver R2: section 2
    add(load, ba);
    const std::vector<UnitView> views = ba.unitViews(Corner{0, 2}, &load);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].sectionLabel, u"III");
    EXPECT_EQ(ba.unitLabel(0, true, false, &load), u"III_UTTOP 1");
    EXPECT_EQ(ba.layout.uas[0].label(true, &load), u"III_UTTOP 1");
    // Without a load, the view falls back to the unit's own section 0, shown as I.
    EXPECT_EQ(ba.unitViews(Corner{0, 2}, nullptr)[0].sectionLabel, u"I");
}

TEST_F(CtrLoadTest, BlockSideFlagsAndDoorEndBlocks) {
    // The world's container: 12000 wide, 24000 long; five sixths 20000.
    struct Case {
        const char* what;
        Rect4 block;
        std::optional<Rect4> other;
        bool doorEnd;
        Corner flags;
    };
    // Corner{x, y}: x is 0 for the near half of the width and 1 once the block's centre reaches
    // half the width (6000). y is 2 at the nose and 3 for a door-end block. A block counts as door
    // end only past five sixths of the length (20000) and with no block behind it across its
    // width. A block that only touches its strip at x 1000 does not count as being behind it.
    const Case cases[] = {
        {"near half, nose", Rect4(0, 0, 1000, 1000), {}, false, Corner{0, 2}},
        {"centre exactly at half width", Rect4(5500, 0, 6500, 1000), {}, false, Corner{1, 2}},
        {"far half, nose", Rect4(6000, 0, 7000, 1000), {}, false, Corner{1, 2}},
        {"door end, nothing behind", Rect4(0, 20000, 1000, 21000), {}, true, Corner{0, 3}},
        {"far end just short of five sixths", Rect4(0, 18999, 1000, 19999), {}, false, Corner{0, 2}},
        {"a block behind it", Rect4(0, 20000, 1000, 21000), Rect4(500, 22000, 1500, 23000), false, Corner{0, 2}},
        {"a block beside the strip, touching", Rect4(0, 20000, 1000, 21000), Rect4(1000, 22000, 2000, 23000), true,
         Corner{0, 3}},
        {"far half at the door", Rect4(11000, 23000, 12000, 24000), {}, true, Corner{1, 3}},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        ASSERT_EQ(load.ctr.usableLength, 24000);
        const Ba ba = blockOf({top(0)}, c.block);
        add(load, ba);
        if (c.other) add(load, blockOf({top(0)}, *c.other));
        EXPECT_EQ(load.qDoorEndBlock(ba), c.doorEnd) << c.what;
        EXPECT_EQ(load.blockSideFlags(ba), c.flags) << c.what;
        // zxtSideFlags must agree with the load's own blockSideFlags for every case.
        EXPECT_EQ(zxtSideFlags(ba, &load), c.flags) << c.what;
    }
}

// ---- Section cargo lists ------------------------------------------------------

TEST_F(CtrLoadTest, SectionListsInOrderCutModeFollowTheRpLists) {
    CtrLoad load;
    enterOrderCut(load);
    // One receiver list holding the keys of rows 0 and 1, so units a and b share one section.
    load.rpLists = {{keys[0], keys[1]}};
    const Ua a = top(0, 0), b = top(0, 1), stray = top(0, 2);
    std::vector<SectionCargoList> lists = sectionListsOfUas({&a, &b}, &load);
    ASSERT_EQ(lists.size(), 1u);
    // A single section gives a heading of just its receivers, and its counts add up to 2 pieces of
    // article 1.
    EXPECT_EQ(lists[0].label, u"R0, R1");
    EXPECT_EQ(lists[0].counts, (std::map<int32_t, int32_t>{{1, 2}}));

    // Row 2's receiver is in no receiver list, so `stray` goes into a separate unsectioned list
    // after the sectioned one.
    lists = sectionListsOfUas({&a, &stray, &b}, &load);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].label, u"分区I: R0, R1");
    EXPECT_EQ(lists[0].units, (std::vector<const Ua*>{&a, &b}));
    EXPECT_EQ(lists[1].label, u"未分区");
    EXPECT_EQ(lists[1].units, (std::vector<const Ua*>{&stray}));

    // An empty receiver list, with every key as a route point and a unit bound to no row, gives
    // the single fixed heading used when nothing is sectioned.
    load.rpLists = {{}};
    cut.routePoints.rps = keys;
    const Ua loose = top(0);
    lists = sectionListsOfUas({&loose}, &load);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].label, u"无前后分区");
}

TEST_F(CtrLoadTest, SectionListsInPlainModeUseTheUnitsOwnSections) {
    struct Case {
        const char* what;
        std::vector<int32_t> sections;
        // Any other row value binds the unit to that sheet row, and its receiver is listed in the
        // heading.
        std::vector<int32_t> rows;  // -1 unbound
        std::vector<std::u16string> labels;
    };
    // Two or more sections get a numbered heading each. A section with bound rows adds a colon and
    // its receivers, and a section that only some units bind still shows the colon with nothing
    // after it. A single bound section shows only its receivers, in key order (rows 1 and 0 give
    // "R0, R1"). Section -1 leaves the numeral empty.
    const Case cases[] = {
        {"two sections, nothing bound", {0, 1}, {-1, -1}, {u"分区I", u"分区II"}},
        {"bound only in section 0", {0, 1}, {0, -1}, {u"分区I: R0", u"分区II: "}},
        {"section -1 first", {1, -1}, {-1, -1}, {u"分区", u"分区II"}},
        {"one section, bound", {2, 2}, {1, 0}, {u"R0, R1"}},
        {"one section, nothing bound", {2}, {-1}, {u"无前后分区"}},
        {"no units", {}, {}, {u"无前后分区"}},
    };
    for (const Case& c : cases) {
        std::vector<Ua> units;
        for (size_t i = 0; i < c.sections.size(); ++i) units.push_back(top(c.sections[i], c.rows[i]));
        std::vector<const Ua*> ptrs;
        for (const Ua& ua : units) ptrs.push_back(&ua);
        CtrLoad load;  // not in order-cut mode
        // Plain mode must give the same lists with no load at all as with a load that is not in
        // order-cut mode.
        for (const CtrLoad* l : {static_cast<const CtrLoad*>(nullptr), static_cast<const CtrLoad*>(&load)}) {
            const std::vector<SectionCargoList> lists = sectionListsOfUas(ptrs, l);
            ASSERT_EQ(lists.size(), c.labels.size()) << c.what;
            for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(lists[i].label, c.labels[i]) << c.what;
        }
    }
}

TEST_F(CtrLoadTest, ConsignmentCountsAndBoundReceivers) {
    sheet.rows[0].csmNo = u"C-7";
    const Ua a = top(0, 0), b = top(0, 1), c = top(0, 2), loose = top(0);
    const auto counts = articleConsignmentCounts({&a, &b, &loose, &c});
    // For article 1: a counts under the consignment of row 0. b and c have rows without a
    // consignment number, so they share one bucket. loose has no order row and falls in a third
    // bucket.
    EXPECT_EQ(counts.at(1), (std::map<WStr, int32_t>{{u"C-7", 1}, {u"CsmNo空", 2}, {u"无订单", 1}}));
    // Duplicates and unbound units drop out, and the receivers come back in key order whatever
    // order the units arrive in.
    EXPECT_EQ(boundRqes({&c, &loose, &a, &c}), (std::vector<RcvUnitKey>{keys[0], keys[2]}));
}

TEST_F(CtrLoadTest, ABoundRowWithoutReceiverGivesNoKeyAndNoReceiverText) {
    // Row 1 names no receiver: the heading shows only the receivers there are
    // and never asks the receivers master for key -1.
    sheet.rows[1].rcvKey = kNoRcvUnitKey;
    const Ua a = top(0, 0), b = top(1, 1), c = top(1, 2), d = top(0, 1);
    // Row 1 now has no receiver, so b adds nothing and only a's key remains. b with d (both row 1)
    // gives an empty list.
    EXPECT_EQ(boundRqes({&b, &a, &b}), (std::vector<RcvUnitKey>{keys[0]}));
    EXPECT_TRUE(boundRqes({&b, &d}).empty());

    struct Case {
        const char* what;
        std::vector<const Ua*> units;
        std::vector<std::u16string> labels;
    };
    const Case cases[] = {
        {"one section, its only bound row without receiver", {&d, &d}, {u"无前后分区"}},
        {"one section, rows with and without receiver", {&a, &d}, {u"R0"}},
        {"two sections, one with a receiver", {&a, &b}, {u"分区I: R0", u"分区II: "}},
        {"two sections, a receiver beside a row without one", {&a, &b, &c}, {u"分区I: R0", u"分区II: R2"}},
        {"two sections, no receiver at all", {&d, &b}, {u"分区I", u"分区II"}},
    };
    for (const Case& k : cases) {
        std::vector<SectionCargoList> lists;
        // A null load uses plain mode. No case may reach the receivers master with key -1.
        ASSERT_NO_THROW(lists = sectionListsOfUas(k.units, nullptr)) << k.what;
        ASSERT_EQ(lists.size(), k.labels.size()) << k.what;
        for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(lists[i].label, k.labels[i]) << k.what;
    }
    // The receiver operations themselves still refuse key -1 loudly.
    EXPECT_THROW(RcvUnitKeys::listText({kNoRcvUnitKey}), std::out_of_range);
}

}  // namespace
