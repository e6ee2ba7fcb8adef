#include "load/load_checks.h"

#include <cmath>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/load_world.h"
#include "selftest/test_worlds.h"
#include "support/scoped_state.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

const WStr kRequestLine = u"请求中有超出计划停靠点的货物 / Request included cargo beyond planned stops: ";
const WStr kRemovedLine = u"重新计算移除了没有箱段归属的货物 / Re-calculation removed cargo no stop can own: ";

class LoadChecksTest : public LoadWorldTest {
protected:
    // An article of `ncp` pieces per unit under the split rule, with the
    // given number text and display name.
    int32_t splitArticle(int32_t ncp, const WStr& rule, const WStr& code, const WStr& name) {
        const int32_t je =
            theEMaster.intern(ncp, 100, 5, 40, 0, 0, OrientedFootprint(100, 100, OrientSet(3)), rule, {});
        theUeMaster.cook();
        Art a;
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.setCatalogEntry(code, je);
        a.codeText = code;
        a.fullNameCn = name;
        a.nArtNo = 1000 + a.ja;
        theArtMaster.append(a);
        theArtMaster.refresh();
        return a.ja;
    }
    // A unit of the article holding the given pieces.
    static Ua unitOfPieces(int32_t ja, int32_t pieces) {
        const Art& art = theArtMaster.at(ja);
        Ua ua(static_cast<uint32_t>(theEMaster.get(art.je).jueByVariant.at(art.variantStepFor(pieces))));
        ua.ja = ja;
        ua.iSection = 0;
        EXPECT_EQ(ua.ncp(), pieces);
        return ua;
    }
    // One block per unit (nothing placed).
    static void addUnits(CtrLoad& load, const std::vector<Ua>& units) {
        for (const Ua& ua : units) add(load, blockOf({ua}));
    }
    // UTBASE with one UTTOP on it, lower section `lower`, upper `upper`.
    Ba stackedPair(int32_t lower, int32_t upper) const {
        Ba ba = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueTop)})));
        EXPECT_EQ(ba.layout.uas.size(), 2u);
        ba.layout.uas[0].ja = 0;
        ba.layout.uas[0].iSection = lower;
        ba.layout.uas[1].ja = 1;
        ba.layout.uas[1].iSection = upper;
        return ba;
    }
    static Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }

    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(LoadChecksTest, StopWarningListKeepsNoTwoEqualEntries) {
    CtrLoad load;
    load.addStopWarning(1, 17, 40);
    load.addStopWarning(1, 17, 40);
    load.addStopWarning(1, 17, 41);
    load.addStopWarning(0, 17, 40);
    EXPECT_EQ(load.stopWarnings, (std::vector<StopWarning>{{1, 17, 40}, {1, 17, 41}, {0, 17, 40}}));

    const std::vector<StopWarning> taken = load.takeStopWarnings();
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_TRUE(load.stopWarnings.empty());
    load.addStopWarning(1, 17, 40);  // the taken list no longer blocks it
    EXPECT_EQ(load.stopWarnings.size(), 1u);
    load.clearStopWarnings();
    EXPECT_TRUE(load.stopWarnings.empty());
}

TEST_F(LoadChecksTest, StopWarningTexts) {
    theArtMaster.at(1).codeText = u"A-17";
    const int32_t count = theArtMaster.nArt;
    ASSERT_EQ(count, 6);  // the world's six shape articles
    struct Case {
        std::vector<StopWarning> warnings;
        WStr expected;
    };
    const Case cases[] = {
        {{}, u""},
        {{{1, 1, 40}, {0, 1, 8}}, kRequestLine + u"A-17 ×40\n" + kRemovedLine + u"A-17 ×8"},
        {{{3, 1, 0}}, kRequestLine + u"A-17 ×"},                     // any kind but 0 is a request
        {{{1, count, 5}}, kRequestLine + u"6 ×5"},  // no such article
        {{{0, 9999, 2}}, kRemovedLine + u"9999 ×2"},
        {{{1, -1, 2}}, kRequestLine + u"-1 ×2"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatStopWarnings(c.warnings), c.expected);
}

TEST(SumSectionsFrom, AddsPerArticleFromTheIndexAndDropsZeroSums) {
    using Maps = std::vector<std::map<int32_t, int32_t>>;
    using Map = std::map<int32_t, int32_t>;
    const Maps three{{{1, 3}}, {{1, 2}, {2, 0}}, {{1, -2}}};
    EXPECT_EQ(sumSectionsFrom(three, 1), Map{});
    EXPECT_EQ(sumSectionsFrom(three, 0), (Map{{1, 3}}));
    EXPECT_EQ(sumSectionsFrom(three, 2), (Map{{1, -2}}));
    EXPECT_EQ(sumSectionsFrom(three, 3), Map{});
    EXPECT_EQ(sumSectionsFrom(Maps{{{4, 1}}, {{5, 2}}, {{4, 6}}}, 0), (Map{{4, 7}, {5, 2}}));
}

TEST_F(LoadChecksTest, FillRatesDivideByTheRatedVolumeAndWeightLimit) {
    CtrLoad load;
    // UTTOP: one piece per unit, 100 x 100 x 100 mm, 5 g.
    addUnits(load, {top(0), top(0), top(1)});
    EXPECT_EQ(loadedVolume(load, false), 3'000'000);
    EXPECT_EQ(loadedWeight(load, 0), 15);
    load.ctr.ratedVolume = 12'000'000;
    load.ctr.weightLimit = 60;
    EXPECT_FLOAT_EQ(load.volumeFillRate(false), 0.25f);
    EXPECT_FLOAT_EQ(load.weightFillRate(0), 0.25f);

    // An own net volume and weight count only when asked for.
    Art& art = theArtMaster.at(1);
    art.volOwn = 2'000'000;
    art.qVolOwn = 1;
    art.wtOwn = 10;
    art.qWtOwn = 1;
    EXPECT_FLOAT_EQ(load.volumeFillRate(true), 0.5f);
    EXPECT_FLOAT_EQ(load.volumeFillRate(false), 0.25f);
    EXPECT_FLOAT_EQ(load.weightFillRate(1), 0.5f);

    // The effective limit: the route's cap when lower, an override over both.
    load.ctr.weightCap = 30;
    EXPECT_FLOAT_EQ(load.weightFillRate(0), 0.5f);
    load.ctr.weightOverride = 150;
    EXPECT_FLOAT_EQ(load.weightFillRate(0), 0.1f);
}

TEST_F(LoadChecksTest, FillRatesOfAnUnratedContainerAreZero) {
    CtrLoad load;
    addUnits(load, {top(0)});
    load.ctr.ratedVolume = 0;
    load.ctr.weightLimit = 0;
    EXPECT_EQ(load.volumeFillRate(false), 0.0f);
    EXPECT_EQ(load.weightFillRate(0), 0.0f);
    load.ctr.weightLimit = 60;
    load.ctr.weightOverride = 0;  // an override of 0 leaves no limit either
    EXPECT_EQ(load.weightFillRate(0), 0.0f);
    CtrLoad empty;
    empty.ctr.ratedVolume = 0;
    empty.ctr.weightLimit = 0;
    EXPECT_EQ(empty.volumeFillRate(true), 0.0f);  // not 0 / 0
    EXPECT_EQ(empty.weightFillRate(1), 0.0f);
}

TEST_F(LoadChecksTest, StopOrderChecks) {
    theAccountProfile.chineseUi = false;
    ScopedRestore<Settings> settings{theSettings};
    struct Case {
        int32_t lower, upper;
        bool check, reverseFallback;
        std::vector<WStr> expected;
    };
    const std::vector<WStr> none;
    const std::vector<WStr> fallsBack{u" Stops fall back going up"};
    const Case cases[] = {
        {0, 1, true, false, none},        // the nose's cargo below, the door's above
        {1, 0, true, false, fallsBack},
        {1, 0, true, true, none},         // the allowed pair
        {2, 0, true, true, fallsBack},    // two sections apart is no pair
        {1, -1, true, false, none},       // an unsectioned unit is skipped
        {-1, 0, true, false, none},
        {0, 0, true, false, none},
    };
    for (const Case& c : cases) {
        theSettings.qTransitionSectionCheck = c.check;
        theSettings.qTransitionSectionReverseFallback = c.reverseFallback;
        CtrLoad load;
        const Ba ba = stackedPair(c.lower, c.upper);
        EXPECT_EQ(load.checkStops(ba), c.expected) << c.lower << " under " << c.upper;
    }
}

TEST_F(LoadChecksTest, ReverseFallbackPairNeedsTheLowerSectionJustAboveTheUpper) {
    ScopedRestore<Settings> settings{theSettings};
    theSettings.qTransitionSectionReverseFallback = true;
    CtrLoad load;
    EXPECT_TRUE(load.qReverseFallbackPair(stackedPair(1, 0)));
    EXPECT_FALSE(load.qReverseFallbackPair(stackedPair(0, 1)));
    EXPECT_FALSE(load.qReverseFallbackPair(stackedPair(1, -1)));
    theSettings.qTransitionSectionReverseFallback = false;
    EXPECT_FALSE(load.qReverseFallbackPair(stackedPair(1, 0)));
}

TEST_F(LoadChecksTest, MixedStopsInOneLayer) {
    ScopedRestore<Settings> settings{theSettings};
    const Jje pair = makeJje(kJjeE8, theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 3));
    Ba ba = makeTestBaFromB(B(theEpMemo.intern({pair})));
    ASSERT_EQ(ba.layout.uas.size(), 2u);
    for (Ua& ua : ba.layout.uas) ua.ja = 1;
    ba.layout.uas[0].iSection = 0;
    ba.layout.uas[1].iSection = 2;
    CtrLoad load;
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(load.checkStops(ba), std::vector<WStr>{u" Mixed stops in one layer"});
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(load.checkStops(ba), std::vector<WStr>{u" 同层内箱段不一"});
    EXPECT_EQ(load.checkStops(stackedPair(1, 0)), std::vector<WStr>{u" 箱段自下而上回落"});
    ba.layout.uas[1].iSection = 0;
    EXPECT_TRUE(load.checkStops(ba).empty());
}

TEST_F(LoadChecksTest, SplitUnitNotes) {
    using Row = std::array<WStr, 3>;
    using Rows = std::vector<Row>;
    struct Case {
        WStr rule;
        std::vector<int32_t> pieces;  // one unit each
        Rows expected;
    };
    const Case cases[] = {
        {u"1+1", {3, 3, 3, 3}, Rows{{u"0042-Sofa", u"2 x", u"3+3"}}},
        {u"1+1", {3, 3, 3, 6}, Rows{{u"0042-Sofa", u"1 x", u"3+3"}}},  // three halves: one pair
        {u"1+1", {3}, Rows{{u"0042-Sofa", u" x", u"3+3"}}},            // a half alone: no pair, empty count
        {u"1+1", {6, 6}, Rows{}},
        {u"1+2", {2, 2, 2, 4, 4}, Rows{{u"0042-Sofa", u"3 vs. 2 不匹配！", u"2+4"}}},
        {u"1+2", {4}, Rows{{u"0042-Sofa", u"0 vs. 1 不匹配！", u"2+4"}}},
        {u"1+2", {2}, Rows{{u"0042-Sofa", u"1 vs.  不匹配！", u"2+4"}}},
        {u"1+2", {2, 4, 2, 4}, Rows{{u"0042-Sofa", u"2 x", u"2+4"}}},
        {u"1+2", {6}, Rows{}},
    };
    for (const Case& c : cases) {
        const int32_t ja = splitArticle(6, c.rule, u"SF-10042", u"Sofa");
        CtrLoad load;
        std::vector<Ua> units;
        for (int32_t n : c.pieces) units.push_back(unitOfPieces(ja, n));
        addUnits(load, units);
        EXPECT_EQ(load.splitUnitNotes(), c.expected) << c.rule.size() << " units " << c.pieces.size();
    }
}

// A rule part of one number n reads as n and n: "2" halves a unit as "1+1"
// does, and its halves are noted in pairs; "1" has no halves. Each case has
// a unit of its own size, so that no two rules share one unit type.
TEST_F(LoadChecksTest, SplitUnitNotesOfASingleNumberRule) {
    using Rows = std::vector<std::array<WStr, 3>>;
    struct Case {
        const char16_t* rule;
        int32_t ncp;
        std::vector<int32_t> pieces;  // one unit each
        Rows expected;
    };
    const Case cases[] = {
        {u"2", 6, {3, 3, 6}, Rows{{u"0042-Sofa", u"1 x", u"3+3"}}},
        {u"2", 6, {3, 3, 3, 3, 3}, Rows{{u"0042-Sofa", u"2 x", u"3+3"}}},
        {u"2", 6, {6, 6}, Rows{}},
        {u"1", 4, {4, 4}, Rows{}},
        // (1, 1) from "1" notes the halves of 5; (2, 1) would be 6 and 3.
        {u"2+1,1", 10, {5, 5, 5}, Rows{{u"0042-Sofa", u"1 x", u"5+5"}}},
    };
    for (const Case& c : cases) {
        const int32_t ja = splitArticle(c.ncp, c.rule, u"SF-10042", u"Sofa");
        ASSERT_EQ(theArtMaster.at(ja).unitSplitText(), c.rule);
        CtrLoad load;
        std::vector<Ua> units;
        for (int32_t n : c.pieces) units.push_back(unitOfPieces(ja, n));
        addUnits(load, units);
        EXPECT_EQ(load.splitUnitNotes(), c.expected) << wstrToUtf8(c.rule) << ", units " << c.pieces.size();
    }
}

TEST_F(LoadChecksTest, SplitUnitNotesOfShortNumbersAndTheAccounts) {
    const int32_t shortNo = splitArticle(6, u"1+1", u"A7", u"Chair");
    const int32_t whole = splitArticle(6, u"1", u"WH-0001", u"Table");
    CtrLoad load;
    addUnits(load, {unitOfPieces(shortNo, 3), unitOfPieces(shortNo, 3), unitOfPieces(whole, 6)});
    // A number text shorter than four characters is shown whole; an article
    // whose unit does not split has no rows.
    EXPECT_EQ(load.splitUnitNotes(), (std::vector<std::array<WStr, 3>>{{u"A7-Chair", u"1 x", u"3+3"}}));

    theAccountProfile.isGort = true;
    EXPECT_EQ(load.splitUnitNotes(), (std::vector<std::array<WStr, 3>>{{u"A7 Chair", u"1 x", u"3+3"}}));

    theAccountProfile.isGort = false;
    theAccountProfile.isForp = true;
    addUnits(load, {unitOfPieces(shortNo, 6), unitOfPieces(shortNo, 6), unitOfPieces(shortNo, 3),
                    unitOfPieces(shortNo, 3)});
    // forp: whole units, then half of the rest (4 halves / 2).
    EXPECT_EQ(load.splitUnitNotes(), (std::vector<std::array<WStr, 3>>{{u"A7-Chair", u"2", u"2"}}));
}

TEST_F(LoadChecksTest, GortSortsSplitNotesByArticleNumber) {
    theAccountProfile.isGort = true;
    const int32_t first = splitArticle(6, u"1+1", u"900", u"B");
    const int32_t second = splitArticle(6, u"1+1", u"100", u"A");
    theArtMaster.at(first).nArtNo = 900;
    theArtMaster.at(second).nArtNo = 100;
    CtrLoad load;
    addUnits(load, {unitOfPieces(first, 3), unitOfPieces(first, 3), unitOfPieces(second, 3), unitOfPieces(second, 3)});
    const auto rows = load.splitUnitNotes();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], u"100 A");
    EXPECT_EQ(rows[1][0], u"900 B");
}

// Every part of the rule gives a pair: "a+b" the pair (a, b), a single
// number n the pair (n, n).
TEST_F(LoadChecksTest, SplitRatiosOfTheUnitRule) {
    using Ratios = std::map<std::pair<int32_t, int32_t>, WStr>;
    struct Case {
        int32_t ncp;
        const char16_t* rule;
        Ratios ratios;
    };
    const Case cases[] = {
        {6, u"2+1,1+1", Ratios{{{1, 1}, u"1+1"}, {{2, 1}, u"2+1"}}},
        {14, u"5+2", Ratios{{{5, 2}, u"5+2"}}},
        {8, u"2", Ratios{{{2, 2}, u"2"}}},  // two equal halves
        {4, u"1", Ratios{{{1, 1}, u"1"}}},
        {10, u"2+1,1", Ratios{{{1, 1}, u"1"}, {{2, 1}, u"2+1"}}},
    };
    for (const Case& c : cases) {
        const int32_t ja = splitArticle(c.ncp, c.rule, u"R-0001", u"X");
        ASSERT_EQ(theArtMaster.at(ja).unitSplitText(), c.rule);
        EXPECT_EQ(theArtMaster.at(ja).splitRatios(), c.ratios) << wstrToUtf8(c.rule);
    }
    Art none;
    none.je = -1;
    EXPECT_TRUE(none.splitRatios().empty()) << "no unit entry";
}

TEST_F(LoadChecksTest, TotalPiecesText) {
    CtrLoad empty;
    EXPECT_EQ(empty.totalPiecesText(), u"0 件");
    const int32_t ja = splitArticle(1234567, u"1", u"P-0001", u"Bulk");
    CtrLoad load;
    Ua ua(static_cast<uint32_t>(theEMaster.get(theArtMaster.at(ja).je).jueByVariant.at(1)));
    ua.ja = ja;
    ASSERT_EQ(ua.ncp(), 1234567);
    addUnits(load, {ua});
    EXPECT_EQ(load.totalPiecesText(), u"1,234,567 件");
    addUnits(load, {top(0)});
    EXPECT_EQ(load.totalPiecesText(), u"1,234,568 件");
}

}  // namespace

namespace {

// A unit of eight pieces given by its sub-units (a half of 1 step, the whole
// of 2): its rule text reads "1 + 1", two halves of four pieces, and two half
// units in two blocks make one pair.
TEST_F(LoadChecksTest, HalvesOfASubUnitRuleMakeOnePair) {
    theAccountProfile.isGort = true;
    const int32_t je = theEMaster.intern(8, 957, 9, 1000, 0, 0, OrientedFootprint(1267, 866, OrientSet(3)), u"",
                                         {EySubUnit{515, 5, 1}, EySubUnit{957, 9, 2}});
    theUeMaster.cook();
    Art a;
    a.ja = static_cast<int32_t>(theArtMaster.arts.size());
    a.setCatalogEntry(u"60616726", je);
    a.codeText = u"60616726";
    a.nArtNo = 60616726;
    a.fullNameCn = u"海81玻白AU";
    theArtMaster.append(a);
    theArtMaster.refresh();
    const Art& art = theArtMaster.at(a.ja);
    ASSERT_EQ(art.unitSplitText(), u"1 + 1");
    EXPECT_EQ(art.splitRatios().size(), 1u);
    EXPECT_EQ(art.splitRatios().begin()->first, (std::pair<int32_t, int32_t>{1, 1}));

    Ua half = unitOfPieces(a.ja, 4);
    CtrLoad load;
    addUnits(load, {half, half});
    EXPECT_EQ(load.splitUnitNotes(), (std::vector<std::array<WStr, 3>>{{u"60616726 海81玻白AU", u"1 x", u"4+4"}}));
}

}  // namespace
