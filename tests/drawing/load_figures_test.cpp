/*
 * Checks the load figures taken from a CtrLoad: pieces, units and surplus per article, loaded
 * volume and weight in modes 0 and 1, clearing a load, the height and stack checks against the
 * container's corner fittings, and the stop-order warning for stacked units. Each test builds Ua
 * units with an article and a stop section, wraps them in blocks through blockOf or
 * makeTestBaFromB, and adds them to a fresh load. The tests first write the global masters,
 * settings and account profile that the figures read, then call the functions under test.
 */
#include "drawing/load_figures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/load_world.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

using Counts = std::map<uint32_t, int32_t>;

// Builds the unit element that theEpMemo interns when a block's element list is made.
Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }

// Copies a JnMap into a std::map so EXPECT_EQ can compare it with a case's expected map.
Counts plain(const JnMap& m) { return Counts(m.begin(), m.end()); }

// Articles of the block-model world: 0 UTBASE (300 x 100 x 100, 10 g, one
// piece a unit), 1 UTTOP (100 x 100 x 100, 5 g, one piece), 2 UTTOPSPLIT
// (100 x 100 x 100, 5 g, 20 pieces in two halves "1+1"), 3 UTTOPSPLITASYM (the
// same box, 70 pieces, parts "5+2": 50 and 20 pieces).
class LoadFiguresTest : public LoadWorldTest {
protected:
    // Makes a Ua of the given unit type, carrying article ja and stop section iSection.
    Ua unit(int32_t jue, int32_t ja, int32_t iSection = 0) {
        Ua ua(static_cast<uint32_t>(jue));
        ua.ja = ja;
        ua.iSection = iSection;
        return ua;
    }
    // One helper per article of the world: base is article 0, topUnit article 1, half article 2,
    // and the high and low parts both article 3.
    Ua base() { return unit(f.jueBase, 0); }
    Ua topUnit() { return unit(f.jueTop, 1); }
    Ua half() { return unit(f.jueTopSplit1, 2); }
    Ua asymHigh() { return unit(f.jueTopSplitHigh, 3); }
    Ua asymLow() { return unit(f.jueTopSplitLow, 3); }

    // A flat list of one item holding the pieces.
    static FlatLists flatOf(std::initializer_list<std::pair<uint32_t, int32_t>> pieces) {
        // Every pair goes into one FlatItem, so a repeated article keeps only its last count.
        FlatItem item;
        for (const auto& [ja, n] : pieces) item.counts[ja] = n;
        return FlatLists{FlatItems{item}};
    }
};

TEST_F(LoadFiguresTest, PiecesUnitsAndSurplusPerArticle) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> blocks;  // per block: 0 base, 1 top, 2 half, 3 asym high, 4 asym low
        std::vector<std::pair<uint32_t, int32_t>> flat;
        std::map<uint32_t, int32_t> pieces;
        std::map<uint32_t, int32_t> units;
        std::map<uint32_t, int32_t> extras;
    };
    // Surplus is units less whole units, and a zero surplus leaves no entry. For three halves: 3 x
    // 10 = 30 pieces, 30 / 20 = 1 whole unit, 3 - 1 = 2. In the flat case, article 2 has 10 block
    // pieces plus 10 flat pieces, which make one whole unit against one Ua, so it has no surplus.
    const Case cases[] = {
        {"empty load", {}, {}, {}, {}, {}},
        {"whole units give no surplus", {{0, 0}, {1}}, {}, {{0, 2}, {1, 1}}, {{0, 2}, {1, 1}}, {}},
        {"two halves in two blocks: 20 pieces, 2 units, 1 whole", {{2}, {2}}, {}, {{2, 20}}, {{2, 2}}, {{2, 1}}},
        {"one half: 10 pieces make no whole unit", {{2}}, {}, {{2, 10}}, {{2, 1}}, {{2, 1}}},
        {"three halves: 30 pieces, 1 whole, surplus 2", {{2, 2, 2}}, {}, {{2, 30}}, {{2, 3}}, {{2, 2}}},
        {"5+2 parts: 70 pieces, 2 units, surplus 1", {{3, 4}}, {}, {{3, 70}}, {{3, 2}}, {{3, 1}}},
        {"flat pieces add to the pieces, not to the units", {{2}}, {{2, 10}, {1, 4}},
         {{1, 4}, {2, 20}}, {{2, 1}}, {}},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        // Each inner vector becomes one block. Kind 4 and anything above it fall to the default,
        // the low asymmetric part.
        for (const auto& kinds : c.blocks) {
            std::vector<Ua> uas;
            for (int k : kinds) {
                switch (k) {
                    case 0: uas.push_back(base()); break;
                    case 1: uas.push_back(topUnit()); break;
                    case 2: uas.push_back(half()); break;
                    case 3: uas.push_back(asymHigh()); break;
                    default: uas.push_back(asymLow()); break;
                }
            }
            add(load, blockOf(uas));
        }
        // The flat list is written only when a case has flat pieces, so every other case keeps a
        // new load's flat lists.
        if (!c.flat.empty()) {
            FlatItem item;
            for (const auto& [ja, n] : c.flat) item.counts[ja] = n;
            load.flatLists = FlatLists{FlatItems{item}};
        }
        const JnMap pieces = ncpByJa(load);
        const JnMap units = uaCountByJa(load);
        const JnMap extras = extrasByJa(load);
        EXPECT_EQ(plain(pieces), c.pieces) << c.what;
        EXPECT_EQ(plain(units), c.units) << c.what;
        EXPECT_EQ(plain(extras), c.extras) << c.what;
    }
}

TEST_F(LoadFiguresTest, LoadedVolumeAndWeightPerPieceWithOwnValuesInModeOne) {
    // Base 300 x 100 x 100 = 3,000,000 mm3 and 10 g a unit; top and split
    // units 1,000,000 mm3 and 5 g a unit.
    struct Case {
        const char* what;
        std::vector<int> kinds;  // as above, 5 a placeholder UTTOP of no article
        bool ownTopVolume;       // UTTOP's own volume 600,000
        bool ownBaseWeight;      // UTBASE's own weight 12 g
        int64_t volume0, volume1;
        int32_t weight0, weight1;
    };
    // Two bases, a top and two halves give 2 x 3,000,000 + 1,000,000 + 2 x (10 / 20 x 1,000,000) =
    // 8,000,000 mm3, and 2 x 10 + 5 + 5 = 30 g. In mode 1, the own top volume gives 8,000,000 -
    // 1,000,000 + 600,000 = 7,600,000 mm3, and the own base weight gives 2 x 12 + 10 = 34 g.
    const Case cases[] = {
        {"empty", {}, false, false, 0, 0, 0, 0},
        {"two bases, a top, two halves", {0, 0, 1, 2, 2}, false, false, 8000000, 8000000, 30, 30},
        {"own volume counts in mode 1 only", {0, 0, 1, 2, 2}, true, false, 8000000, 7600000, 30, 30},
        {"own weight counts in mode 1 only", {0, 0, 1, 2, 2}, false, true, 8000000, 8000000, 30, 34},
        // 50 of 70 pieces: 50 x 1,000,000 / 70 = 714,285.7 and 50 x 5 / 70 =
        // 3.57, truncated.
        {"a part truncates per article", {3}, false, false, 714285, 714285, 3, 3},
        {"both parts make one whole unit", {3, 4}, false, false, 1000000, 1000000, 5, 5},
        {"a placeholder unit of no article counts nothing", {1, 5}, false, false, 1000000, 1000000, 5, 5},
    };
    for (const Case& c : cases) {
        // The flags are set on every pass because the master is shared across the cases. The own
        // values stay fixed, and only the flags decide whether mode 1 uses them.
        theArtMaster.arts[1].qVolOwn = c.ownTopVolume;
        theArtMaster.arts[1].volOwn = 600000;
        theArtMaster.arts[0].qWtOwn = c.ownBaseWeight;
        theArtMaster.arts[0].wtOwn = 12;
        CtrLoad load;
        std::vector<Ua> uas;
        for (int k : c.kinds) {
            switch (k) {
                case 0: uas.push_back(base()); break;
                case 1: uas.push_back(topUnit()); break;
                case 2: uas.push_back(half()); break;
                case 3: uas.push_back(asymHigh()); break;
                case 4: uas.push_back(asymLow()); break;
                // Kind 5 is a UTTOP unit with article -1. In the case {1, 5} it adds nothing to
                // the top's 1,000,000 mm3 and 5 g.
                default: uas.push_back(unit(f.jueTop, -1)); break;
            }
        }
        // No block is added for the empty case, so the load has no blocks at all.
        if (!uas.empty()) add(load, blockOf(uas));
        EXPECT_EQ(loadedVolume(load, 0), c.volume0) << c.what;
        EXPECT_EQ(loadedVolume(load, 1), c.volume1) << c.what;
        EXPECT_EQ(loadedWeight(load, 0), c.weight0) << c.what;
        EXPECT_EQ(loadedWeight(load, 1), c.weight1) << c.what;
    }
}

TEST_F(LoadFiguresTest, ALoadedWeightPast32BitsKeepsItsTrueFigure) {
    // UTBASE, one piece a unit, with its own weight of 2147483647 g (mode 1).
    theArtMaster.arts[0].qWtOwn = 1;
    // Only mode 1 reads the own weight. Mode 0 keeps the article's 10 g a unit.
    theArtMaster.arts[0].wtOwn = INT32_MAX;
    CtrLoad one;
    add(one, blockOf({base()}));
    EXPECT_EQ(loadedWeight(one, 1), INT32_MAX);
    EXPECT_EQ(loadedWeight(one, 0), 10);
    // Two units with a top: 2 x 2147483647 + 5 = 4294967299 g.
    CtrLoad two;
    add(two, blockOf({base(), base(), topUnit()}));
    EXPECT_EQ(loadedWeight(two, 1), int64_t{4294967299});
    // Grams shown in tonnes, divided by 1,000,000: 4294.967299 prints as 4,294.97 with a thousands
    // separator.
    EXPECT_EQ(tonText(loadedWeight(two, 1)), u"4,294.97T");
    // In mode 0: 10 + 10 + 5 = 25 g.
    EXPECT_EQ(loadedWeight(two, 0), 25);
    // Clears the flag set at the start of the test.
    theArtMaster.arts[0].qWtOwn = 0;
}

TEST_F(LoadFiguresTest, ClearLeavesANewLoad) {
    CtrLoad load;
    add(load, blockOf({base(), topUnit()}));
    load.flatLists = flatOf({{1, 3}});
    load.stopWarnings.push_back(StopWarning{});
    enterOrderCut(load);
    load.orderPackIndex = 2;
    // A container other than the default, so the check below shows that clear resets it.
    load.ctr = Ctr(0, 1000, int64_t{5});
    load.viewCache.qValid = 1;
    load.viewCache.serial = 9;
    load.articleScope = artJeListOf({1});
    load.nRelight = 3;
    load.uiState.selectBlock(7);

    load.clear();

    // A newly built load serves as the reference for every field that clear must reset.
    const CtrLoad fresh;
    EXPECT_TRUE(load.baMap.empty());
    EXPECT_TRUE(load.flatLists.empty());
    EXPECT_TRUE(load.stopWarnings.empty());
    EXPECT_EQ(load.orderCut, nullptr);
    EXPECT_FALSE(load.qOrderCut());
    EXPECT_EQ(load.orderPackIndex, -1);
    EXPECT_TRUE(load.rpLists.empty());
    EXPECT_TRUE(load.ctr == fresh.ctr);
    EXPECT_EQ(load.ctr.weightLimit, CtrLoad::kDefaultWeight);
    EXPECT_EQ(load.viewCache.qValid, 0);
    EXPECT_EQ(load.viewCache.serial, 0u);
    EXPECT_EQ(load.articleScope.arts, fresh.articleScope.arts);
    EXPECT_EQ(load.articleScope.jes, fresh.articleScope.jes);
    EXPECT_EQ(ncpByJa(load).size(), 0u);
    EXPECT_EQ(loadedVolume(load, 0), 0);
    // Clear leaves some fields alone: the relight count and the block selection outlive it.
    EXPECT_EQ(load.nRelight, 3) << "relight statistics only grow";
    EXPECT_EQ(load.uiState.selectedIibs, std::set<uint32_t>{7});
    EXPECT_EQ(load.uiState.pvSets.count(0), 1u) << "the floor level rebuilt";
}

// The world's container with top corner fittings 200 wide, 300 deep and 200
// high (their boxes span y 3800 to 4000), a 3500 limit under them, a 3600
// limit in the door zone and 4000 elsewhere.
class LoadHeightTest : public LoadFiguresTest {
protected:
    void SetUp() override {
        LoadFiguresTest::SetUp();
        // The container spec picks its limits by index into this table: middle 0 gives 4000, nose
        // 1 gives 3500, door 2 gives 3600.
        theCtrSpecMaster.heights = {4000, 3500, 3600};
        CtrSpec& spec = theCtrSpecMaster.specs[0];
        spec.hcMiddle = 0;
        spec.hcNose = 1;
        spec.hcDoor = 2;
        spec.dxCorner = 200;
        spec.dyCorner = 200;
        spec.dzCorner = 300;
        spec.lyNose = 3500;
        spec.lyDoor = 3600;
        // Called after every field above is set, so whatever it works out uses these values.
        spec.derive();
    }
    // One UTBASE unit (100 high) standing on the rectangle at y.
    Ba baseBlock(const Rect4& r, int16_t y) {
        // A block of one UTBASE element, standing with its floor at y on the rectangle.
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(unitOf(f.jueBase))));
        ba.pos() = BlockPos::fromRect(r, y);
        ba.layout.uas = {base()};
        return ba;
    }
};

TEST_F(LoadHeightTest, HeightCheckPassesUnderTheLimitOrClearOfTheCornerFittings) {
    struct Case {
        const char* what;
        Rect4 rect;
        int16_t y;
        bool expected;
    };
    const Rect4 leftNose(0, 0, 300, 100);
    const Rect4 rightNose(11700, 0, 12000, 100);
    const Rect4 middle(1000, 5000, 1300, 5100);
    const Rect4 doorZone(1000, 23850, 1300, 23950);  // 23950 + 100 > 24000
    const Rect4 beside(200, 0, 500, 100);            // touches the left fitting only
    // The left fitting spans x 0 to 200, so leftNose (x 0 to 300) overlaps it. beside (x 200 to
    // 500) only shares the face at x 200, so the 4000 limit applies and y 3850 reaches 3950.
    const Case cases[] = {
        {"under the fitting, top 3400 within 3500", leftNose, 3300, true},
        {"under the fitting, top 3500 exactly", leftNose, 3400, true},
        {"top 3650 over 3500 but below the fitting box", leftNose, 3550, true},
        {"top 3800 touches the box's bottom face only", leftNose, 3700, true},
        {"top 3850 reaches into the left fitting", leftNose, 3750, false},
        {"top 3850 reaches into the right fitting", rightNose, 3750, false},
        {"top 4050 above the usable height", leftNose, 3950, false},
        {"middle, top 4000 exactly", middle, 3900, true},
        {"middle, top 4001", middle, 3901, false},
        {"door zone, top 3600 exactly", doorZone, 3500, true},
        {"door zone, top 3650 reaches past the door-zone edge", doorZone, 3550, false},
        {"beside the fitting the middle limit holds", beside, 3850, true},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        const Ba ba = baseBlock(c.rect, c.y);
        add(load, ba);
        // With one unit in the block, the height check and the whole stack check must agree in
        // every case.
        EXPECT_EQ(load.qBaHeightOk(ba), c.expected) << c.what;
        EXPECT_EQ(load.qBaStacksOk(ba.iib), c.expected) << c.what;
    }
}

TEST_F(LoadHeightTest, StacksCheckNamesOverHeightInTheInterfaceLanguage) {
    CtrLoad load;
    const Ba ba = baseBlock(Rect4(0, 0, 300, 100), 3750);
    add(load, ba);
    // The block reaches 3850, into the fitting box, so the only message is the over-height one.
    // Switching chineseUi changes its language.
    EXPECT_EQ(load.checkStacks(ba.iib), std::vector<WStr>{u" Stack over height"});
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(load.checkStacks(ba.iib), std::vector<WStr>{u" 托栋超高"});
    EXPECT_FALSE(load.qBaStacksOk(ba.iib));
}

TEST_F(LoadFiguresTest, StacksCheckOfAnAbsentBlockRaisesTheMapKeyError) {
    CtrLoad load;
    add(load, blockOf({base()}));
    try {
        // An iib that was never added: the block lookup throws std::out_of_range rather than
        // returning a result.
        load.qBaStacksOk(0xfffffff0u);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "invalid map<K, T> key");
    }
}

// Two UTTOP units stacked one on the other: the lower unit first.
class StopsTest : public LoadFiguresTest {
protected:
    Ba pairBlock(int32_t lowerSection, int32_t upperSection) {
        // Two UTTOP elements. The layout lists the lower unit first, each with its own stop
        // section.
        Ba ba = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueTop), unitOf(f.jueTop)})));
        ba.layout.uas = {unit(f.jueTop, 1, lowerSection), unit(f.jueTop, 1, upperSection)};
        ba.pos() = BlockPos::fromRect(Rect4(1000, 5000, 1100, 5100));
        return ba;
    }
};

TEST_F(StopsTest, StopsFallingBackGoingUpAreReportedUnlessTheAllowedPair) {
    struct Case {
        const char* what;
        int32_t lower, upper;
        bool reverseSetting;
        bool sectionCheck;
        bool pair;
        std::vector<WStr> texts;
    };
    const WStr fallback = u" Stops fall back going up";
    // The warning appears only while the section check is on. Under the reverse setting, a lower
    // unit exactly one stop after the upper one is the allowed pair, with no warning. Two stops
    // apart still warns. A section of -1 is skipped.
    const Case cases[] = {
        {"upper stop later: fine", 0, 1, false, true, false, {}},
        {"same stop: fine", 1, 1, false, true, false, {}},
        {"upper stop earlier", 1, 0, false, true, false, {fallback}},
        {"one stop apart under the setting: the allowed pair", 1, 0, true, true, true, {}},
        {"two stops apart under the setting", 2, 0, true, true, false, {fallback}},
        {"unknown section is skipped", -1, 0, true, true, false, {}},
        {"section check off", 1, 0, false, false, false, {}},
    };
    for (const Case& c : cases) {
        // Both settings are written on every pass, so no case inherits the previous one's values.
        theSettings.qTransitionSectionReverseFallback = c.reverseSetting;
        theSettings.qTransitionSectionCheck = c.sectionCheck;
        CtrLoad load;
        const Ba ba = pairBlock(c.lower, c.upper);
        add(load, ba);
        EXPECT_EQ(load.qReverseFallbackPair(ba), c.pair) << c.what;
        EXPECT_EQ(load.checkStacks(ba.iib), c.texts) << c.what;
    }
}

TEST_F(StopsTest, TheReversePairNeedsWholeUnitsAndExactlyTwoPlainElements) {
    theSettings.qTransitionSectionReverseFallback = true;
    CtrLoad load;
    Ba split = pairBlock(1, 0);
    // The upper unit becomes half of a split unit: not whole, so there is no pair, even though the
    // stops are one apart.
    split.layout.uas[1] = unit(f.jueTopSplit1, 2, 0);
    EXPECT_FALSE(load.qReverseFallbackPair(split)) << "a half unit on top";

    Ba three = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueTop), unitOf(f.jueTop), unitOf(f.jueTop)})));
    // Three whole units with stops 2, 1, 0 going up: more than two elements rules out the pair.
    three.layout.uas = {unit(f.jueTop, 1, 2), unit(f.jueTop, 1, 1), unit(f.jueTop, 1, 0)};
    EXPECT_FALSE(load.qReverseFallbackPair(three)) << "three units";
    theSettings.qTransitionSectionReverseFallback = false;
    // With the setting off, the plain one-stop pair is no longer allowed either.
    EXPECT_FALSE(load.qReverseFallbackPair(pairBlock(1, 0))) << "setting off";
}

}  // namespace
