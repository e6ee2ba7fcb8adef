/*
 * Checks the drawable list that makeViz3dDrawables builds from a CtrLoad, and the fields it writes
 * into the load's viewCache. Cargo units become kViz3dS8 entries that share a group index per
 * block. The two corner marker boxes are placed in the list relative to the blocks. The tests also
 * cover step limits, the auto-colour setting, stop prefixes on labels, G7 flat item groups, and
 * gap-fill dunnage and honeycomb panels shown under a view flag. Each test builds a fresh load,
 * adds blocks, calls the builder and inspects the list in order.
 */
#include "drawing/viz3d_drawables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/geometry_print.h"
#include "drawing/cargo_colours.h"
#include "drawing/finish_family.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/viz3d_tests.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/flat_items.h"
#include "support/scoped_state.h"
#include "support/world_state_scope.h"

namespace {

// Marker boxes for the two corner pieces, told apart from every cargo box.
const Cuboid kCornerA(0, 0, 3900, 10, 10, 4000);
// Spans x 11990 to 12000 at the far x end, so the tests can find it by box equality at an exact
// list index.
const Cuboid kCornerB(11990, 0, 3900, 12000, 10, 4000);

// Members initialise in declaration order, so world_ is built after the masters and world-state
// scopes exist.
class Viz3dDrawablesTest : public ::testing::Test {
protected:
    MastersScope masters_;
    WorldStateScope worldState_;
    BTopologyFixture world_ = makeBModelTestWorld();

    // The load's own viewCache receives the order data; `all` set to true draws everything and
    // ignores the step mode and count.
    Viz3dDrawables draw(CtrLoad& load, bool all) { return makeViz3dDrawables(load.viewCache, load, all, kCornerA, kCornerB); }

    // Only cargo entries are counted; corners and gap-fill pieces are left out.
    static size_t cargoCount(const Viz3dDrawables& d) {
        return static_cast<size_t>(
            std::count_if(d.list.begin(), d.list.end(), [](const Viz3dDrawable& x) { return x.kind == kViz3dS8; }));
    }
};

// Two blocks of two units each (UTBASE on UTBASE) at z 0 and z 1000.
TEST_F(Viz3dDrawablesTest, TwoBlocksGiveDenseGroupIndexesAndCornerPieces) {
    CtrLoad load;
    addDoubleBaseBlock(world_, load, 0, std::nullopt);
    addDoubleBaseBlock(world_, load, 1000, std::nullopt);
    const Viz3dDrawables d = draw(load, true);
    // count is 2 here, one per block; StepLimits shows it stays 2 whatever the step limit.
    EXPECT_EQ(d.count, 2);
    std::vector<int32_t> groups;
    size_t corners = 0;
    for (const Viz3dDrawable& x : d.list) {
        if (x.kind == kViz3dS8) {
            groups.push_back(x.groupIndex);
            // For a cargo entry the drawn box and the cargo record's box must agree.
            EXPECT_EQ(x.box, x.cargo.box);
        } else {
            // Non-cargo entries in this load can only be corners, which carry group -1 and an
            // empty cargo record.
            EXPECT_EQ(x.kind, kViz3dCorner);
            EXPECT_EQ(x.groupIndex, -1);
            EXPECT_EQ(x.cargo.box, Cuboid());
            EXPECT_TRUE(x.cargo.label.empty());
            ++corners;
        }
    }
    // Each block's two units share that block's index, numbered 0, 1 in block order with no gaps.
    EXPECT_EQ(groups, (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(corners, 2u);
    // baOrder holds one entry per block drawn.
    EXPECT_EQ(load.viewCache.baOrder.size(), 2u);
}

// The side-0 corner piece comes after the first block when that block
// stands at the floor origin, else first.
TEST_F(Viz3dDrawablesTest, CornerAFollowsAFirstBlockAtTheFloorOrigin) {
    struct Case {
        int16_t z;
        bool afterFirstBlock;
    };
    // z 0 puts the first block at the floor origin, so corner A follows it; at z 500 the corner
    // comes first.
    for (const Case c : {Case{0, true}, Case{500, false}}) {
        CtrLoad load;
        addDoubleBaseBlock(world_, load, c.z, std::nullopt);
        const Viz3dDrawables d = draw(load, true);
        const auto cornerA = std::find_if(d.list.begin(), d.list.end(), [](const Viz3dDrawable& x) {
            return x.kind == kViz3dCorner && x.box == kCornerA;
        });
        ASSERT_NE(cornerA, d.list.end()) << c.z;
        const auto firstCargo = std::find_if(d.list.begin(), d.list.end(),
                                             [](const Viz3dDrawable& x) { return x.kind == kViz3dS8; });
        // Comparing the two iterators compares their positions in the list.
        EXPECT_EQ(cornerA > firstCargo, c.afterFirstBlock) << c.z;
        // cornerAAt counts the blocks drawn before corner A: 1 when it follows the first block, 0
        // when it leads.
        EXPECT_EQ(load.viewCache.cornerAAt, c.afterFirstBlock ? 1 : 0) << c.z;
    }
}

// With corner fittings 200 wide, 300 long and 150 high the side-1 corner
// piece is (11800, 0, 3850)-(12000, 300, 4000): it is drawn after the last
// block (in loading order) that it lies beside at higher x while their z
// ranges overlap; a block wholly past it toward the door does not count.
TEST_F(Viz3dDrawablesTest, CornerBFollowsTheBlocksItStandsBeside) {
    ScopedRestore<std::vector<CtrSpec>> specs(theCtrSpecMaster.specs);
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.dxCorner = 200;
    spec.dzCorner = 300;
    spec.dyCorner = 150;
    // derive() recomputes the corner boxes from the three sizes just set; the assert pins the box
    // the cases rely on.
    spec.derive();
    ASSERT_EQ(spec.topCornerBox(1), Cuboid(11800, 0, 3850, 12000, 300, 4000));
    struct Case {
        std::vector<int16_t> zs;  // blocks at (0, z)
        int32_t cornerAAt, cornerBAt;
        std::vector<int32_t> kinds;  // 0 cargo, 3 corner, in list order
        // cornerBIndex is the list position where kCornerB must sit.
        size_t cornerBIndex;
    };
    // Corner B spans z 0 to 300. With blocks at z 0 and z 1000, only the z 0 block overlaps it, so
    // it is drawn after block 0 at index 3. With a single block at 1000 no block counts, so both
    // corners lead and B is at index 1.
    const Case cases[] = {
        {{0, 1000}, 1, 1, {0, 0, 3, 3, 0, 0}, 3},
        {{1000}, 0, 0, {3, 3, 0, 0}, 1},
        {{0}, 1, 1, {0, 0, 3, 3}, 3},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        for (int16_t z : c.zs) addDoubleBaseBlock(world_, load, z, std::nullopt);
        const Viz3dDrawables d = draw(load, true);
        EXPECT_EQ(load.viewCache.cornerAAt, c.cornerAAt) << c.zs.size();
        EXPECT_EQ(load.viewCache.cornerBAt, c.cornerBAt) << c.zs.size();
        std::vector<int32_t> kinds;
        for (const Viz3dDrawable& x : d.list) kinds.push_back(x.kind);
        EXPECT_EQ(kinds, c.kinds) << c.zs.size();
        // Guards the index before d.list is read at cornerBIndex.
        ASSERT_GT(d.list.size(), c.cornerBIndex);
        EXPECT_EQ(d.list[c.cornerBIndex].box, kCornerB) << c.zs.size();
    }
}

TEST_F(Viz3dDrawablesTest, StepLimits) {
    struct Case {
        const char* what;
        int32_t mode;
        uint32_t limit;
        bool all;
        size_t cargo;
        int32_t lastGroup;
    };
    // Two blocks of two units each. Mode 2 limits boxes (3 gives three cargo boxes, the last in
    // group 1). Mode 1 limits blocks (1 gives the first block's two boxes), and a limit past the
    // last block draws all four. A limit of 0 in mode 2 draws no cargo, so lastGroup stays -1.
    const Case cases[] = {
        {"everything", 0, 0, false, 4, 1},
        {"mode 2, three boxes", 2, 3, false, 3, 1},
        {"mode 2, no box", 2, 0, false, 0, -1},
        {"mode 1, first block", 1, 1, false, 2, 0},
        {"mode 1, past the last block", 1, 5, false, 4, 1},
        {"all ignores mode 2", 2, 3, true, 4, 1},
        {"all ignores mode 1", 1, 1, true, 4, 1},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        addDoubleBaseBlock(world_, load, 0, std::nullopt);
        addDoubleBaseBlock(world_, load, 1000, std::nullopt);
        load.viewCache.stepMode = c.mode;
        load.viewCache.stepCount = c.limit;
        const Viz3dDrawables d = draw(load, c.all);
        EXPECT_EQ(d.count, 2) << c.what;
        EXPECT_EQ(cargoCount(d), c.cargo) << c.what;
        int32_t last = -1;
        // last keeps the group of the final cargo entry in list order, or -1 if none was drawn.
        for (const Viz3dDrawable& x : d.list) last = x.kind == kViz3dS8 ? x.groupIndex : last;
        EXPECT_EQ(last, c.lastGroup) << c.what;
        // The stored step limit is only read.
        EXPECT_EQ(load.viewCache.stepMode, c.mode) << c.what;
    }
}

TEST_F(Viz3dDrawablesTest, ArticleColoursFollowTheAutoColourSetting) {
    for (bool on : {false, true}) {
        // Both settings are tried on fresh loads, so each pass colours from scratch.
        theSettings.ui.qAutoColor.value = on;
        CtrLoad load;
        addDoubleBaseBlock(world_, load, 0, std::nullopt);
        const Viz3dDrawables d = draw(load, true);
        const Art& art = theArtMaster.at(BTopologyFixture::jaByJe(world_.jeBase));
        // The tint comes from the finish family of the English full name and from altName, or from
        // name when altName is empty.
        const Rgba tint = autoColor(finishFamilyOf(art.fullNameEn), art.altName.empty() ? art.name : art.altName);
        ASSERT_EQ(cargoCount(d), 2u);
        for (const Viz3dDrawable& x : d.list) {
            if (x.kind != kViz3dS8) continue;
            EXPECT_EQ(x.cargo.hasColour, on);
            // With the setting off, hasColour stays false and fill and edge keep opaque black;
            // with it on, the edge is derived from the fill by strokeColour.
            EXPECT_EQ(x.cargo.fill, on ? tint : Rgba(0, 0, 0, 255));
            EXPECT_EQ(x.cargo.edge, on ? strokeColour(tint) : Rgba(0, 0, 0, 255));
        }
    }
}

TEST_F(Viz3dDrawablesTest, ApplyAutoColourLeavesBadArticleIndexesUnstamped) {
    theSettings.ui.qAutoColor.value = true;
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    // -1 is below the range and n and n + 5 are at or past the end of arts, so none of them may
    // stamp a colour.
    for (int32_t ja : {-1, n, n + 5}) {
        Viz3dCargo c;
        c.applyAutoColour(ja);
        EXPECT_FALSE(c.hasColour) << ja;
        EXPECT_EQ(c.fill, Rgba(0, 0, 0, 255)) << ja;
        EXPECT_EQ(c.edge, Rgba(0, 0, 0, 255)) << ja;
    }
    Viz3dCargo c;
    // Index 0 is a valid article, so the same call does stamp a colour.
    c.applyAutoColour(0);
    EXPECT_TRUE(c.hasColour);
}

TEST_F(Viz3dDrawablesTest, StopPrefixOnlyOnMultiStopLoads) {
    CtrLoad multi;
    addDoubleBaseBlock(world_, multi, 0, 0);
    addDoubleBaseBlock(world_, multi, 1000, 1);
    // The two blocks carry stops 0 and 1, so the multi load has more than one section; the single
    // load has one.
    ASSERT_GT(multi.sectionCount(), 1);
    CtrLoad single;
    addDoubleBaseBlock(world_, single, 0, 0);
    ASSERT_EQ(single.sectionCount(), 1);
    struct Case {
        const CtrLoad* load;
        const char16_t* stop;
        const char16_t* expected;
    };
    // The prefix "stop_" is added only when the load has several sections and the stop label is
    // not empty.
    const Case cases[] = {
        {&multi, u"2", u"2_A10"},
        {&multi, u"", u"A10"},
        {&single, u"2", u"A10"},
        {&single, u"", u"A10"},
    };
    for (const Case& c : cases) {
        UnitView item;
        item.label = u"A10";
        item.sectionLabel = c.stop;
        EXPECT_EQ(viz3dLabel(*c.load, item), c.expected);
    }
    // Drawn: every box of the multi-stop load carries its stop.
    for (const WStr& l : viz3dCargoLabels(multi)) EXPECT_NE(l.find(u'_'), WStr::npos);
    // In a single-stop load no drawn label carries the separator.
    for (const WStr& l : viz3dCargoLabels(single)) EXPECT_EQ(l.find(u'_'), WStr::npos);
}

TEST_F(Viz3dDrawablesTest, G7GroupsWithinTheStepLimit) {
    theAccountProfile.isG7 = true;
    // Two placement groups of two items each, made of the units of a block.
    CtrLoad source;
    const uint32_t id = addDoubleBaseBlock(world_, source, 0, 0);
    // The units of one block become the items of each placement group below.
    const std::vector<UnitView> units = source.baMap.at(id).unitViews(Corner{0, 2}, &source);
    ASSERT_EQ(units.size(), 2u);
    const int32_t ja = BTopologyFixture::jaByJe(world_.jeBase);
    CtrLoad load;
    // With baMap cleared, only flatLists feed the drawing, so every entry must be cargo.
    load.baMap.clear();
    for (int g = 0; g < 2; ++g) {
        FlatItems items;
        for (const UnitView& u : units) {
            FlatItem item(u.box);
            // Group g is shifted 1000 * g in z so the two groups do not overlap.
            item.box.box.z0 = static_cast<int16_t>(item.box.box.z0 + 1000 * g);
            item.box.box.z1 = static_cast<int16_t>(item.box.box.z1 + 1000 * g);
            // Counting one of article ja makes the article name the expected label.
            item.counts[ja] = 1;
            items.push_back(item);
        }
        load.flatLists.push_back(items);
    }
    struct Case {
        int32_t mode;
        uint32_t limit;
        bool all;
        std::vector<int32_t> groups;
    };
    // Mode 1 with limit 1 draws the first group's two items, and mode 2 with limit 3 draws three
    // items across both groups. all draws all four.
    const Case cases[] = {
        {1, 1, false, {0, 0}},
        {2, 3, false, {0, 0, 1}},
        {1, 1, true, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        load.viewCache.stepMode = c.mode;
        load.viewCache.stepCount = c.limit;
        const Viz3dDrawables d = draw(load, c.all);
        std::vector<int32_t> groups;
        for (const Viz3dDrawable& x : d.list) {
            EXPECT_EQ(x.kind, kViz3dS8);
            EXPECT_EQ(x.cargo.label, theArtMaster.at(ja).name);
            groups.push_back(x.groupIndex);
        }
        EXPECT_EQ(groups, c.groups);
        // With two flat groups the count is 1, and with none it is 0.
        EXPECT_EQ(d.count, 1);
    }
    load.flatLists.clear();
    EXPECT_EQ(draw(load, true).count, 0);
}

}  // namespace

#include "edit/gap_view.h"
#include "load/load_world.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// Air bags of lengths 800, 1200 and 1600, each 250 high; one honeycomb panel
// 600 long, 500 wide and 20 thick; GapFill on, both gaps 0, no push to the
// door.
class Viz3dGapFillTest : public LoadWorldTest {
protected:
    ScopedRestore<Settings> settings_{theSettings};
    ScopedRestore<DunnageMaster> dunnage_{theDunnageMaster};
    ScopedRestore<HoneycombPanelMaster> honeycomb_{theHoneycombMaster};

    // The masters are replaced by the small tables in the fixture comment, so bag and panel sizes
    // are known exactly.
    void SetUp() override {
        LoadWorldTest::SetUp();
        theDunnageMaster.clear();
        theDunnageMaster.entries = {{u"B8", 800, 250}, {u"B12", 1200, 250}, {u"B16", 1600, 250}};
        // With one width of 250, narrowest and widest are both entry 0.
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
    }
    // Builds a one-unit block from the interned top jje, places it at the rectangle r and returns
    // its iib for order checks.
    uint32_t put(CtrLoad& load, const Rect4& r) {
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTop)))));
        ba.layout.uas = {top(0)};
        ba.pos() = BlockPos::fromRect(r, 0);
        add(load, ba);
        return ba.iib;
    }
};

// Each block's honeycomb panels follow its unit, its air bags follow the
// block; without the view flag neither is drawn.
TEST_F(Viz3dGapFillTest, GapFillDrawnOnlyWithTheViewFlag) {
    CtrLoad load;
    // Rect4 takes x0, z0, x1, z1: the door block spans x 0 to 1000 at z 19000 to 20000, the nose
    // block x 3000 to 4000 at z 0 to 1000.
    const uint32_t door = put(load, Rect4(0, 19000, 1000, 20000));
    const uint32_t nose = put(load, Rect4(3000, 0, 4000, 1000));
    // Gap fill runs on a copy, so its result gives the expected panels and bags and load goes into
    // the builder unchanged.
    CtrLoad copy = load;
    const GapFillResult fill = copy.gapFill();
    ASSERT_FALSE(fill.airBags.empty());

    const auto bag = [](int x0, int z0, int x1, int z1) { return Cuboid(x0, z0, 0, x1, z1, 250); };
    load.uiState.qGapFill3d = 1;
    const Viz3dDrawables d = makeViz3dDrawables(load.viewCache, load, true, kCornerA, kCornerB);
    // Blocks are drawn in loading order: door, then nose.
    ASSERT_EQ(load.viewCache.baOrder, (std::vector<uint32_t>{door, nose}));
    // Expected list: two corners, the door block's unit, its panels, its bag;
    // the nose block's unit, its panels, its two bags.
    std::vector<std::pair<int32_t, Cuboid>> expected = {{kViz3dCorner, kCornerA}, {kViz3dCorner, kCornerB}};
    for (uint32_t id : {door, nose}) {
        expected.push_back({kViz3dS8, Cuboid()});
        const auto hc = fill.honeycombs.find(id);
        // Only the first placement set of a block's honeycombs is expected in the list.
        if (hc != fill.honeycombs.end() && !hc->second.empty())
            for (const HoneycombPlacement& h : hc->second[0])
                for (const Cuboid& panel : h.panelBoxes()) expected.push_back({kViz3dHoneycomb, panel});
        // The door block's bag fills x 1000 to 12000 beside it and sits 100 in from each z end of
        // 19000 to 20000.
        if (id == door) expected.push_back({kViz3dDunnage, bag(1000, 19100, 12000, 19900)});
        if (id == nose) {
            // The nose block gets a bag on each side, x 0 to 3000 and 4000 to 12000, both at z 100
            // to 900.
            expected.push_back({kViz3dDunnage, bag(0, 100, 3000, 900)});
            expected.push_back({kViz3dDunnage, bag(4000, 100, 12000, 900)});
        }
    }
    ASSERT_EQ(d.list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.list[i].kind, expected[i].first) << i;
        // Cargo boxes are not checked here; every gap-fill piece and corner must match its box and
        // carry group -1.
        if (expected[i].first != kViz3dS8) {
            EXPECT_EQ(d.list[i].box, expected[i].second) << i;
            EXPECT_EQ(d.list[i].groupIndex, -1) << i;
        }
    }

    // With the view flag off, only cargo and corners may appear.
    load.uiState.qGapFill3d = 0;
    for (const Viz3dDrawable& x : makeViz3dDrawables(load.viewCache, load, true, kCornerA, kCornerB).list)
        EXPECT_TRUE(x.kind == kViz3dS8 || x.kind == kViz3dCorner);
}

}  // namespace
