/*
 * Tests CtrLoad::CookCtrLit, which takes per-section piece requests with light options, rounds
 * each request down to whole units, realises the result as blocks in baMap and relights the
 * requested articles. The tests cover the J7 road, which only stores the options and plans pallets
 * from SKU demand, and the plain road, which realises every request anew. They also cover
 * order-cut mode, where a current layout can be kept or grown by one unit and stop warnings report
 * cargo or requests beyond the RP lists. Further tests check the light values, the relight
 * counters and the final log line, and the G7 road, where the cook must agree with the edit-time
 * search.
 */
#include "edit/cook_lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "load/load_world.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/tt_master.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"
#include "shipfiles/sku_master.h"
#include "shipment/pallet/plt_load_plan.h"
#include "solver/stacks/ue_master.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/time_limit_bound.h"

namespace {

using Maps = std::vector<std::map<int32_t, int32_t>>;

// These dimensions feed both the test container and the cuboid that blocksValid checks against.
constexpr int16_t kWidth = 2350, kLength = 12000, kHeight = 2600;

// A 2350 x 12000 x 2600 container and articles of known pieces per unit:
// P and Q one piece of 1200 x 1000 x 1000 (40 kg), T three pieces of
// 1000 x 800 x 900 (30 kg). The transition pass is off unless a test turns
// it on.
class CookLightsTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        setTestCtrDims(kWidth, kLength, kHeight);
        theSettings.qTransitionSectionCheck = false;
        // P and Q share one shape but are separate articles, so the per-article and per-section
        // counts can tell them apart.
        p = addForkTestArticle(addTestPieceE(1200, 1000, 1000, 40000, 100000));
        q = addForkTestArticle(addTestPieceE(1200, 1000, 1000, 40000, 100000));
        const OrientedFootprint fp(1000, 800, OrientSet::fromUpright(true, false));
        // T's piece shape is interned with 3 pieces per unit. The unit master is then cooked
        // before T becomes an article, and the article and TT masters are refreshed afterwards.
        const int32_t eT = theEMaster.intern(3, 900, 30000, 100000, 0, 0, fp, u"1", {});
        theUeMaster.cook();
        t = addForkTestArticle(eT);
        theArtMaster.refresh();
        theTTMaster.syncArts();
        // The world's order rows become rows of P, indexed, so that a unit
        // added in order-cut mode can look for an open row.
        for (OrderRow& row : sheet.rows) {
            // Every order row is turned into a row of P with room for 100 pieces, so that an
            // order-cut add can find an open row.
            row.ja = p;
            row.qty = 100;
        }
        sheet.refresh();
    }

    CtrLoad freshLoad() {
        CtrLoad load;
        load.ctr = Ctr(0, 26000000, 0);
        return load;
    }
    // Light options of the per-section piece requests, every requested
    // article lit (4) in its section.
    static CtrLit litOf(const std::vector<JnMap>& requests) {
        // setRequests gives one section per map. Each section is relit afterwards so that its
        // lights exist before the cook reads them.
        CtrLit lit;
        lit.setRequests(requests);
        for (CtrLitSection& s : lit.sections) s.relight({1, 0});
        return lit;
    }
    static JnMap m(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
        JnMap out;
        for (const auto& [ja, n] : entries) out[static_cast<uint32_t>(ja)] = n;
        return out;
    }
    // Comparing these key sets before and after a recook shows whether blocks were kept or
    // realised anew.
    static std::set<uint32_t> ids(const CtrLoad& load) {
        std::set<uint32_t> out;
        for (const auto& entry : load.baMap) out.insert(entry.first);
        return out;
    }
    static testing::AssertionResult blocksValid(const CtrLoad& load) {
        return layout::checkBaMap(Cuboid(0, 0, 0, kWidth, kLength, kHeight), load.baMap);
    }
    // The match must be the whole line, not a substring of one.
    static bool logHas(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    int32_t p = -1, q = -1, t = -1;
};

// ---- The J7 road -------------------------------------------------------------

TEST_F(CookLightsTest, J7CookWithoutSectionsPlansNoPalletAndEmptiesTheLoad) {
    CtrLoad load = freshLoad();
    // The first cook fills the load so that the J7 cook's emptying can be seen.
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}})})));  // a load with blocks first
    ASSERT_FALSE(load.baMap.empty());
    // Giving flatLists one entry makes its clearing observable.
    load.flatLists.resize(1);
    theAccountProfile.isUnitLoad = false;
    theAccountProfile.isJ7 = true;
    CtrLit none(0);
    none.qOk = false;
    PltLoadPlan plan;
    // Two loads are placed in the plan beforehand; the cook's empty plan must replace them, not
    // add to them.
    plan.pltLoads.resize(2);  // replaced by the cook's plan
    EXPECT_TRUE(load.CookCtrLit(none, &plan));
    EXPECT_TRUE(load.baMap.empty());
    EXPECT_TRUE(load.flatLists.empty());
    EXPECT_TRUE(plan.isEmpty()) << "no SKU quantities give no pallets";
    EXPECT_EQ(load.ctrLit.sectionCount(), 0) << "the options are stored";
    // The cook returns true, yet the stored options keep qOk false exactly as it was copied.
    EXPECT_FALSE(load.ctrLit.qOk) << "the cooked flag keeps the copied value";
    EXPECT_TRUE(load.CookCtrLit(none)) << "a null plan pointer is allowed";
}

TEST_F(CookLightsTest, SkuDemandMatchesShortNamesOwnIndexFirst) {
    theSkuMaster.clear();
    // SKUs 1 and 3 share the short name DESK, which lets the cases tell matching by own index
    // apart from a scan.
    addTestSkuRow(300, 200, 100, 1000, 0, u"Chair full", u"CHAIR");  // sku 0
    addTestSkuRow(300, 200, 100, 1000, 0, u"Desk full", u"DESK");    // sku 1
    addTestSkuRow(300, 200, 100, 1000, 0, u"Lamp full", u"LAMP");    // sku 2
    addTestSkuRow(300, 200, 100, 1000, 0, u"Desk twin", u"DESK");    // sku 3
    // Articles 0, 1 and 3 are the world's shapes, p (6) and t (8) ours.
    theArtMaster.at(0).shortName = u"LAMP";  // sku 0 is CHAIR: the scan finds sku 2
    theArtMaster.at(1).shortName = u"DESK";  // sku 1 is its own index
    theArtMaster.at(3).shortName = u"DESK";  // sku 3 is its own index, though sku 1 comes first
    theArtMaster.at(p).shortName = u"DESK";  // no sku 6: the scan finds sku 1
    theArtMaster.at(t).shortName = u"SOFA";  // no SKU of that name
    // An article id one past the last article.
    const uint32_t beyond = static_cast<uint32_t>(theArtMaster.arts.size());
    struct Case {
        const char* what;
        JnMap requests;
        JnMap expected;
    };
    // Traced: article 1 maps to SKU 1 and p scans to SKU 1, so 4 plus 2 gives 6. T's name SOFA
    // matches no SKU and is dropped, as are counts of 0 or below and ids past the articles.
    const Case cases[] = {
        {"own index names another SKU: scan from sku 0", m({{0, 4}}), m({{2, 4}})},
        {"own index first", m({{3, 2}}), m({{3, 2}})},
        {"own index past the SKUs: scan", m({{p, 5}}), m({{1, 5}})},
        {"two articles on one SKU add up", m({{1, 4}, {p, 2}}), m({{1, 6}})},
        {"no SKU of that name: dropped", m({{t, 5}}), m({})},
        {"counts of 0 or less: dropped", m({{1, 0}, {3, -3}}), m({})},
        {"an index past the articles: dropped", JnMap{{beyond, 7}}, m({})},
    };
    for (const Case& c : cases) EXPECT_EQ(cookSkuDemand(c.requests), c.expected) << c.what;
}

// ---- Rounding and the full realisation ---------------------------------------

TEST_F(CookLightsTest, PiecesAreRoundedDownToWholeUnitsAndRealised) {
    CtrLoad load = freshLoad();
    // T has 3 pieces per unit, so 7 pieces round down to 6, which is two units. P has one piece
    // per unit, so its 2 stay 2.
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{t, 7}, {p, 2}})})));
    EXPECT_EQ(load.ctrLit.sections.at(0).requests, m({{t, 6}, {p, 2}})) << "7 pieces of a 3-piece unit stay as 6";
    int32_t unitsOfT = 0;
    for (const Ua* ua : load.allUas()) unitsOfT += ua->ja == t ? 1 : 0;
    EXPECT_EQ(unitsOfT, 2);
    EXPECT_EQ(load.ncpByJaPerSection(), (Maps{{{p, 2}, {t, 6}}}));
    EXPECT_TRUE(blocksValid(load));
}

TEST_F(CookLightsTest, RequestsBelowOneUnitAreDroppedButZeroEntriesStay) {
    CtrLoad load = freshLoad();
    CtrLit lit = litOf({m({{t, 2}, {p, 1}})});
    // Q gets an explicit zero entry. After the cook it survives, while T's 2 pieces, less than one
    // 3-piece unit, are removed entirely.
    lit.sections[0].requests[static_cast<uint32_t>(q)] = 0;
    ASSERT_TRUE(load.CookCtrLit(lit));
    EXPECT_EQ(load.ctrLit.sections[0].requests, m({{p, 1}, {q, 0}}));
}

TEST_F(CookLightsTest, StartableRequestsAreRealisedAnewEvenWhenTheLayoutHoldsThem) {
    CtrLoad load = freshLoad();
    const CtrLit lit = litOf({m({{p, 2}}), m({{q, 1}})});
    ASSERT_TRUE(load.CookCtrLit(lit));
    const std::set<uint32_t> before = ids(load);
    // In plain mode the recook throws away the layout even though the requests are identical, so
    // no block id survives.
    ASSERT_TRUE(load.CookCtrLit(lit));
    const std::set<uint32_t> after = ids(load);
    std::vector<uint32_t> common;
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(common));
    EXPECT_TRUE(common.empty()) << "every block is new";
    EXPECT_EQ(load.ncpByJaPerSection(), (Maps{{{p, 2}}, {{q, 1}}}));
    EXPECT_TRUE(blocksValid(load));
}

// ---- Order-cut mode: the current-layout road, stop warnings ------------------

// One RP list: section 0 is cooked, section 1 lies beyond the planned stops.
TEST_F(CookLightsTest, OrderCutKeepsAMatchingLayoutAndWarnsOfRequestsBeyondTheStops) {
    CtrLoad load = freshLoad();
    // cut and keys come from the base fixture. A single RP list places only section 0 within the
    // stops.
    load.orderCut = &cut;
    load.rpLists = {{keys[0]}};
    const CtrLit lit = litOf({m({{p, 2}}), m({{q, 3}})});
    ASSERT_TRUE(load.CookCtrLit(lit));
    // Kind 1 warns of a request beyond the stops; here Q's 3 pieces of section 1. The cooked
    // options then hold section 0 only.
    EXPECT_EQ(load.takeStopWarnings(), (std::vector<StopWarning>{{1, q, 3}}));
    EXPECT_EQ(load.ncpByJaPerSection(), (Maps{{{p, 2}}}));
    EXPECT_EQ(requestsOfCtrLit(load.ctrLit), (std::vector<JnMap>{m({{p, 2}})}))
        << "the options now hold what the layout holds";
    const std::set<uint32_t> before = ids(load);

    ASSERT_TRUE(load.CookCtrLit(lit));
    // On the recook the layout already holds section 0 exactly, so every block id is kept and the
    // kind 1 warning repeats.
    EXPECT_EQ(ids(load), before) << "the layout already holds section 0: every block stays";
    EXPECT_EQ(load.takeStopWarnings(), (std::vector<StopWarning>{{1, q, 3}}));
    EXPECT_TRUE(blocksValid(load));
}

TEST_F(CookLightsTest, OrderCutRealisationWarnsOfLayoutCargoBeyondTheStops) {
    CtrLoad load = freshLoad();
    // The plain-mode cook places Q's units into section 1 of the layout before order-cut mode is
    // switched on.
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}}), m({{q, 2}})})));  // plain mode: sections 0 and 1
    load.orderCut = &cut;
    load.rpLists = {{keys[0]}};  // section 1's units now lie beyond the stops
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 3}})})));
    // The new request for 3 P does not match the layout, so the load is realised anew. The
    // layout's 2 Q beyond the stops produce a kind 0 warning and are not carried over.
    EXPECT_EQ(load.takeStopWarnings(), (std::vector<StopWarning>{{0, q, 2}}));
    EXPECT_EQ(load.requestsFromLayout(), (Maps{{{p, 3}}})) << "the re-realisation dropped them";
    EXPECT_TRUE(blocksValid(load));
}

TEST_F(CookLightsTest, OrderCutLayoutBeyondTheStopsStaysWhenSectionZeroMatches) {
    CtrLoad load = freshLoad();
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}}), m({{q, 2}})})));
    load.orderCut = &cut;
    load.rpLists = {{keys[0]}};
    const std::set<uint32_t> before = ids(load);
    // Section 0 matches the layout, so nothing is realised, no kind 0 warning is raised, and the
    // options take the layout's counts including the extra Q section.
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}})})));
    EXPECT_EQ(ids(load), before);
    EXPECT_TRUE(load.takeStopWarnings().empty()) << "kind 0 only when the load is realised anew";
    EXPECT_EQ(requestsOfCtrLit(load.ctrLit), (std::vector<JnMap>{m({{p, 1}}), m({{q, 2}})}))
        << "the options take the layout's per-section counts, the extra section included";
}

// ---- The one-unit add of the current-layout road ------------------------------

TEST_F(CookLightsTest, OrderCutAddsTheOneMissingUnitToTheCurrentLayout) {
    struct Case {
        const char* what;
        JnMap first;   // section 0 of the first cook
        JnMap second;  // section 0 of the recook
        bool keepsBlocks;
        size_t extraUnits;
    };
    // Only a growth of exactly one unit of one article keeps the blocks. T 3 to 5 rounds back to
    // 3, which equals the layout, so no unit is added. Two more units, two articles, or a smaller
    // request force a new realisation.
    const Case cases[] = {
        {"one more one-piece unit", m({{p, 2}}), m({{p, 3}}), true, 1},
        {"one more three-piece unit", m({{t, 3}}), m({{t, 6}}), true, 1},
        {"less than a unit more rounds to the layout", m({{t, 3}}), m({{t, 5}}), true, 0},
        {"two units more: realised anew", m({{p, 2}}), m({{p, 4}}), false, 2},
        {"a count other than one unit: realised anew", m({{t, 3}}), m({{t, 9}}), false, 2},
        {"one unit each of two articles: realised anew", m({{p, 1}}), m({{p, 2}, {q, 1}}), false, 2},
        {"the layout holds more: realised anew", m({{p, 3}}), m({{p, 2}}), false, 0},
    };
    for (const Case& c : cases) {
        CtrLoad load = freshLoad();
        load.orderCut = &cut;
        load.rpLists = {{keys[0]}};
        // Section 1 sits beyond the single stop in both cooks, so only section 0 is compared with
        // the layout.
        const JnMap beyond = m({{q, 1}});  // section 1 lies beyond the one stop
        ASSERT_TRUE(load.CookCtrLit(litOf({c.first, beyond}))) << c.what;
        const std::set<uint32_t> before = ids(load);
        const size_t unitsBefore = load.allUas().size();
        ASSERT_TRUE(load.CookCtrLit(litOf({c.second, beyond}))) << c.what;
        const std::set<uint32_t> after = ids(load);
        // Old blocks count as kept when every old id is still present; an added unit may bring new
        // ids.
        const bool kept = std::includes(after.begin(), after.end(), before.begin(), before.end());
        EXPECT_EQ(kept, c.keepsBlocks) << c.what;
        if (c.keepsBlocks) { EXPECT_EQ(load.allUas().size(), unitsBefore + c.extraUnits) << c.what; }
        std::map<int32_t, int32_t> want;
        // The expected layout is each request rounded down to whole units, for example T 5 minus 5
        // mod 3 gives 3.
        for (const auto& [ja, n] : c.second) want[static_cast<int32_t>(ja)] = n - n % gArtNcp(theArtMaster.at(static_cast<int32_t>(ja)));
        EXPECT_EQ(load.requestsFromLayout(), Maps{want}) << c.what;
        EXPECT_TRUE(blocksValid(load)) << c.what;
    }
}

// Two sections on two RP lists, each one block; the recooks ask for a
// third section beyond the stops, so the current layout is tried first.
TEST_F(CookLightsTest, OverlappingBlocksOfTheCurrentLayoutAreLoggedAndRealisedAnew) {
    const RcvUnitKey k1 = keys[1];
    const JnMap beyond = m({{t, 3}});
    struct Case {
        const char* what;
        JnMap section1;
        const char* logged;
    };
    const Case cases[] = {
        {"the layout matches", m({{q, 1}}), "CtrLoad::CookCtrLit current layout exact has overlapping blocks"},
        {"the layout lacks one unit", m({{q, 2}}), "CtrLoad::CookCtrLit current-layout add produced overlapping blocks"},
    };
    for (const Case& c : cases) {
        CtrLoad load = freshLoad();
        load.orderCut = &cut;
        // Two RP lists place sections 0 and 1 within the stops. The recook's third section lies
        // beyond them.
        load.rpLists = {{keys[0]}, {k1}};
        ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}}), m({{q, 1}})}))) << c.what;
        ASSERT_EQ(load.baMap.size(), 2u) << c.what;
        auto it = load.baMap.begin();
        const BlockPos first = it->second.cPos();
        // Putting the second block on the first block's position makes the current layout overlap.
        // This can happen on both the exact-match path and the one-unit-add path, and each logs
        // its own line.
        std::next(it)->second.pos() = first;  // the second block now stands in the first
        const std::set<uint32_t> before = ids(load);
        DebugLogCapture log;
        EXPECT_TRUE(load.CookCtrLit(litOf({m({{p, 1}}), c.section1, beyond}))) << c.what;
        EXPECT_TRUE(logHas(log.messages(), c.logged)) << c.what;
        std::vector<uint32_t> common;
        const std::set<uint32_t> after = ids(load);
        std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(common));
        // In both cases the overlapping layout is discarded, so no old block id survives.
        EXPECT_TRUE(common.empty()) << "realised anew: " << c.what;
        EXPECT_TRUE(blocksValid(load)) << c.what;
    }
}

// ---- Lights --------------------------------------------------------------------

TEST_F(CookLightsTest, LightsBeyondTheCookedSectionsGoOutAndAFailedCookTurnsTheRestRed) {
    CtrLoad load = freshLoad();
    // Reads the stored light of one article in one section after a cook.
    const auto light = [&load](size_t s, int32_t ja) {
        return load.ctrLit.sections.at(s).lights.at(static_cast<uint32_t>(ja));
    };
    CtrLit lit = litOf({m({{p, 1}}), m({{q, 1}})});
    // A light of -1 stays -1 through the cook. T is lit in section 0 without any request for it.
    lit.sections[0].lights[static_cast<uint32_t>(q)] = -1;  // unlit stays unlit
    lit.sections[0].lights[static_cast<uint32_t>(t)] = 4;
    ASSERT_TRUE(load.CookCtrLit(lit));
    EXPECT_EQ(light(0, q), -1);
    EXPECT_EQ(light(0, p), 2) << "one more P fits";
    EXPECT_EQ(light(0, t), 2);
    EXPECT_EQ(light(1, q), 2);

    // One RP list: section 1 lies beyond the cooked sections; and nothing
    // can start any more.
    load.orderCut = &cut;
    load.rpLists = {{keys[0]}};
    // A weight override of 0 stops any unit from starting, so the cook fails.
    load.ctr.setWeightOverride(0);
    lit = litOf({m({{p, 2}}), m({{q, 1}})});
    lit.sections[0].lights[static_cast<uint32_t>(t)] = 4;
    EXPECT_FALSE(load.CookCtrLit(lit));
    EXPECT_FALSE(load.ctrLit.qOk);
    // After the failed cook, section 0's lights drop to 0 and section 1, which lies beyond the
    // single stop, goes out at -1.
    EXPECT_EQ(light(0, p), 0);
    EXPECT_EQ(light(0, t), 0);
    EXPECT_EQ(light(1, q), -1);
}

TEST_F(CookLightsTest, RelightCountsEveryJudgedLightAndEveryPass) {
    CtrLoad load = freshLoad();
    // One relight pass judges three lights: P and Q in section 0 and T in section 1. Every judged
    // light counts as either quick or slow.
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}, {q, 1}}), m({{t, 3}})})));
    EXPECT_EQ(load.nRelight, 1);
    EXPECT_EQ(load.nLightTest, 3);
    EXPECT_EQ(load.nLightQuick + load.nLightSlow, 3);
    // A second pass with empty requests judges the same three lights again, which brings the
    // totals to 2 passes and 6 tests.
    load.relightCtrLit({JnMap(), JnMap()});  // the layout no longer matches: all slow
    EXPECT_EQ(load.nRelight, 2);
    EXPECT_EQ(load.nLightTest, 6);
    EXPECT_EQ(load.nLightQuick + load.nLightSlow, 6);
}

TEST_F(CookLightsTest, ACookEndsWithOneStatisticsLineOnTheDebugLog) {
    CtrLoad load = freshLoad();
    DebugLogCapture log;
    ASSERT_TRUE(load.CookCtrLit(litOf({m({{p, 1}})})));
    const std::vector<std::string> lines = log.messages();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), cookStatsLine(load));
    // A find at position 0 checks that the last line starts with this prefix. The quick and slow
    // counts that follow are left free.
    EXPECT_EQ(lines.back().rfind("CtrLoad::CookCtrLit done: qok=1, relight passes=1, lights tested=1 (quick ", 0), 0u)
        << lines.back();
}

// ---- The G7 road ----------------------------------------------------------------

// A G7 account on a 40' high cube: the cook is the edit-time search.
class CookLightsG7Test : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        // The optional world guard is created in SetUp and reset in TearDown, so the high-cube
        // world exists only for the length of each test.
        world_.emplace();
        theSettings.t.setComputeMode(0);
        // A small and a large what-if carton. Two large ones fill the container's length.
        small = theArtMaster.addWhatIfArt(u"S1", 600, 400, 300, 5000, true, true);
        large = theArtMaster.addWhatIfArt(u"L", 5990, 2350, 2600, 90000, true, true);
    }
    void TearDown() override { world_.reset(); }

    int32_t small = -1, large = -1;

private:
    std::optional<Ctr40HWorldGuard> world_;
    // The edit-time search would make a budget of a second of its own.
    const vuzi_test::LimitNoLoadReaches unhurried_;
};

TEST_F(CookLightsG7Test, TheCookAnswersTheEditTimeSearch) {
    struct Case {
        const char* what;
        JnMap requests;
        bool cooked;
    };
    const Case cases[] = {
        {"ten small cartons fit", JnMap{{static_cast<uint32_t>(small), 10}}, true},
        {"two large cartons fill the length", JnMap{{static_cast<uint32_t>(large), 2}}, true},
        {"no room beside two large cartons", JnMap{{static_cast<uint32_t>(large), 2}, {static_cast<uint32_t>(small), 1}}, false},
    };
    for (const Case& c : cases) {
        CtrLit lit;
        lit.sections[0].requests = c.requests;
        lit.sections[0].lights = {{static_cast<uint32_t>(small), 4}, {static_cast<uint32_t>(large), 4}};
        // A second, empty section is added; it must still be present after the cook although only
        // section 0 is solved.
        lit.sections.emplace_back();  // later sections are carried, never solved
        CtrLoad cooked;
        CtrLoad searched;
        // The relight count is read before the cook so that the G7 cook can be shown to add no
        // relight pass.
        const uint64_t relights = static_cast<uint64_t>(cooked.nRelight);
        EXPECT_EQ(cooked.CookCtrLit(lit), c.cooked) << c.what;
        EXPECT_EQ(searched.editSearch(lit), c.cooked) << c.what;
        EXPECT_EQ(cooked.ctrLit.sections.size(), 2u) << c.what;
        // The cook and the edit-time search, run on separate loads, must agree on the result, on
        // section 0's lights and on the number of flat lists. The cook also leaves baMap empty.
        EXPECT_EQ(cooked.ctrLit.sections[0].lights, searched.ctrLit.sections[0].lights) << c.what;
        EXPECT_EQ(cooked.flatLists.size(), searched.flatLists.size()) << c.what;
        EXPECT_TRUE(cooked.baMap.empty()) << c.what;
        EXPECT_EQ(static_cast<uint64_t>(cooked.nRelight), relights) << "no relight pass in G7: " << c.what;
    }
}

}  // namespace
