// The shipment's Anb solution memory (layouts that delivered exactly their
// cargo requests, newest 32 kept, recalled for the same container only, the
// same requests first) and the Anb history of applied inputs.
#include "shipment/anb_memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "masters/art_master.h"
#include "selftest/edit_fixtures.h"
#include "shipment/shipment.h"
#include "support/layout_checker.h"
#include "support/world_state_scope.h"

namespace {

JnMap one(int32_t ja, int32_t n) { return JnMap{{static_cast<uint32_t>(ja), n}}; }

// The slice world: a 600 x 100 floor that two UTBASE blocks (A, sections 0
// and 1) fill.
class AnbMemoryTest : public MastersTest {
protected:
    void SetUp() override {
        f = makeSliceWorld();
        a = BTopologyFixture::jaByJe(f.jeBase);
        t = BTopologyFixture::jaByJe(f.jeTop);
        nA = gArtNcp(theArtMaster.at(a));
        twoBases = {one(a, nA), one(a, nA)};
        ship.load.ctr = Ctr(0, 26000000, 0);
    }

    // The two base blocks as the load's layout (new block ids each time).
    void layTwoBases() {
        ship.load.baMap.clear();
        addBaseBlock(f, ship.load, 0, 0);
        addBaseBlock(f, ship.load, 1, 300);
        ship.load.refreshAfterEdit();
        ship.qHasCtrLoad = true;
    }
    std::vector<uint32_t> blockIds(const BaMap& m) const {
        std::vector<uint32_t> ids;
        for (const auto& [iib, ba] : m) ids.push_back(iib);
        return ids;
    }
    // Light options asking for the requests, lit for A and T.
    CtrLit lightsFor(const std::vector<JnMap>& requests) const {
        CtrLit lit;
        lit.setRequests(requests);
        lit.syncArticles({static_cast<uint32_t>(a), static_cast<uint32_t>(t)});
        return lit;
    }
    static Ctr ctrOfLimit(int32_t grams) { return Ctr(0, grams, 0); }

    WorldStateScope world_;
    BTopologyFixture f;
    int32_t a = -1, t = -1, nA = 0;
    std::vector<JnMap> twoBases;
    Shipment ship;
};

TEST_F(AnbMemoryTest, OnlyALayoutThatHoldsExactlyItsRequestsIsRemembered) {
    struct Case {
        const char* what;
        std::vector<JnMap> requests;
        bool hasLoad;
        bool litOk;
        bool withBlocks;
        bool remembered;
    };
    const std::vector<Case> cases = {
        {"exactly the layout", twoBases, true, true, true, true},
        {"an empty trailing section and a zero count",
         {one(a, nA), JnMap{{static_cast<uint32_t>(a), nA}, {static_cast<uint32_t>(t), 0}}, JnMap()},
         true,
         true,
         true,
         true},
        {"one unit fewer delivered than asked in section 1", {one(a, nA), one(a, 2 * nA)}, true, true, true, false},
        {"a unit more delivered than asked", {one(a, nA)}, true, true, true, false},
        {"the shipment holds no load", twoBases, false, true, true, false},
        {"unusable lights", twoBases, true, false, true, false},
        {"no block", {}, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ship.clearAnbSolutionMemory();
        if (c.withBlocks)
            layTwoBases();
        else
            ship.load.baMap.clear();
        ship.qHasCtrLoad = c.hasLoad;
        ship.load.ctrLit.qOk = c.litOk;
        ship.rememberAnbSolution(c.requests);
        ASSERT_EQ(ship.anbSolutions.size(), c.remembered ? 1u : 0u);
        if (c.remembered) {
            EXPECT_EQ(ship.anbSolutions[0].requests, c.requests);
            EXPECT_EQ(blockIds(ship.anbSolutions[0].layout.baMap), blockIds(ship.load.baMap));
            EXPECT_TRUE(ship.anbSolutions[0].ctr == ship.load.ctr);
        }
    }
}

// 33 containers (weight limits differ), one layout each: the oldest goes.
// The same container and requests again replace that entry's layout.
TEST_F(AnbMemoryTest, TheNewest32AreKeptAndARepeatReplacesItsEntry) {
    for (int32_t i = 0; i < 33; ++i) {
        ship.load.ctr = ctrOfLimit(26000000 - i);
        layTwoBases();
        ship.rememberAnbSolution(twoBases);
    }
    ASSERT_EQ(ship.anbSolutions.size(), 32u);
    EXPECT_EQ(ship.anbSolutions.front().ctr.weightLimit, 26000000 - 1);
    EXPECT_EQ(ship.anbSolutions.back().ctr.weightLimit, 26000000 - 32);

    ship.load.ctr = ctrOfLimit(26000000 - 5);
    layTwoBases();
    ship.rememberAnbSolution(twoBases);
    ASSERT_EQ(ship.anbSolutions.size(), 32u);
    // Entry 4 (limit - 5) now holds the new layout; its neighbours are untouched.
    EXPECT_EQ(ship.anbSolutions[4].ctr.weightLimit, 26000000 - 5);
    EXPECT_EQ(blockIds(ship.anbSolutions[4].layout.baMap), blockIds(ship.load.baMap));
    EXPECT_NE(blockIds(ship.anbSolutions[3].layout.baMap), blockIds(ship.load.baMap));
    EXPECT_EQ(ship.anbSolutions.back().ctr.weightLimit, 26000000 - 32);
}

// Entry A asks for the inputs' requests, entry B (newer) for others; only
// entries of the load's container are restored and cooked, and the first
// cook that succeeds stands.
TEST_F(AnbMemoryTest, RecallRestoresOnlyEntriesOfTheSameContainer) {
    // Each layout as a cook of the requests leaves it.
    layTwoBases();
    ASSERT_TRUE(ship.load.CookCtrLit(lightsFor(twoBases)));
    const CtrLoadSnapshot layoutA(ship.load);
    ship.load.baMap.clear();
    addBaseBlock(f, ship.load, 0, 300);
    addBaseBlock(f, ship.load, 1, 0);
    ship.load.refreshAfterEdit();
    ASSERT_TRUE(ship.load.CookCtrLit(lightsFor(twoBases)));
    const CtrLoadSnapshot layoutB(ship.load);
    const std::vector<JnMap> otherRequests = {one(a, nA), JnMap::fromJnMaps(one(a, nA), one(t, 1))};

    struct Case {
        const char* what;
        int32_t limitA, limitB;  // the load's container has 26000000
        bool recalled;
    };
    const Case cases[] = {
        {"both of the load's container", 26000000, 26000000, true},
        {"only B of the load's container", 25000000, 26000000, true},
        {"neither of the load's container", 25000000, 24000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ship.load.ctr = ctrOfLimit(26000000);
        ship.load.baMap.clear();
        ship.load.refreshAfterEdit();
        ship.qHasCtrLoad = false;
        ship.anbSolutions = {AnbSolution{ctrOfLimit(c.limitA), twoBases, layoutA},
                             AnbSolution{ctrOfLimit(c.limitB), otherRequests, layoutB}};
        const bool recalled = ship.recallAnbSolution(lightsFor(twoBases), twoBases);
        EXPECT_EQ(recalled, c.recalled);
        EXPECT_EQ(ship.qHasCtrLoad, c.recalled);
        if (c.recalled) {
            EXPECT_EQ(requestMapsOf(ship.load.ncpByJaPerSection()), twoBases);
            EXPECT_TRUE(layout::checkBaMap(ship.load.ctrSpec().innerBox, ship.load.baMap));
        } else {
            EXPECT_TRUE(ship.load.baMap.empty()) << "nothing qualified: the load is left as it was";
        }
    }
}

TEST_F(AnbMemoryTest, RecallWithAChangedContainerFindsNothing) {
    layTwoBases();
    ship.rememberAnbSolution(twoBases);
    ASSERT_EQ(ship.anbSolutions.size(), 1u);
    ship.load.ctr = ctrOfLimit(20000000);
    const std::vector<uint32_t> before = blockIds(ship.load.baMap);
    EXPECT_FALSE(ship.recallAnbSolution(lightsFor(twoBases), twoBases));
    EXPECT_EQ(blockIds(ship.load.baMap), before);
    EXPECT_EQ(ship.load.ctr.weightLimit, 20000000);
}

// Inputs count as the same when qOk, the sections' requests and their option
// bytes agree; lights and names do not count.
TEST_F(AnbMemoryTest, SameInputsForTheHistory) {
    const CtrLit base = lightsFor(twoBases);
    struct Case {
        const char* what;
        void (*change)(CtrLit&);
        bool same;
    };
    const Case cases[] = {
        {"a copy", [](CtrLit&) {}, true},
        {"another light", [](CtrLit& l) { l.sections[0].lights[0] = 2; }, true},
        {"qOk cleared", [](CtrLit& l) { l.qOk = false; }, false},
        {"a section more", [](CtrLit& l) { l.sections.emplace_back(); }, false},
        {"another count", [](CtrLit& l) { l.sections[1].requests.begin()->second += 1; }, false},
        {"another option", [](CtrLit& l) { l.sections[0].options = {1, 1}; }, false},
    };
    for (const Case& c : cases) {
        CtrLit changed = base;
        c.change(changed);
        EXPECT_EQ(sameAnbInputs(base, changed), c.same) << c.what;
    }
}

TEST_F(AnbMemoryTest, HistoryRecordsDistinctInputsAndStepsThroughThem) {
    const CtrLit start = ship.load.ctrLit;
    const CtrLit l1 = lightsFor({one(a, nA)});
    const CtrLit l2 = lightsFor(twoBases);
    const CtrLit l3 = lightsFor({one(a, 2 * nA)});
    CtrLit out;

    // The first record puts the inputs in force before it first.
    ship.recordAnbInputs(l1);
    ship.recordAnbInputs(l1);
    ASSERT_EQ(ship.anbHistory.size(), 2u);
    EXPECT_TRUE(sameAnbInputs(ship.anbHistory[0], start));
    EXPECT_EQ(ship.anbHistoryPos, 2);

    ship.recordAnbInputs(l2);
    EXPECT_EQ(ship.anbHistoryPos, 3);
    ASSERT_TRUE(ship.anbUndo(out));
    EXPECT_TRUE(sameAnbInputs(out, l1));
    ASSERT_TRUE(ship.anbUndo(out));
    EXPECT_TRUE(sameAnbInputs(out, start));
    const CtrLit unchanged = out;
    EXPECT_FALSE(ship.anbUndo(out)) << "at the first entry";
    EXPECT_TRUE(sameAnbInputs(out, unchanged));
    EXPECT_EQ(ship.anbHistoryPos, 1);
    ASSERT_TRUE(ship.anbRedo(out));
    EXPECT_TRUE(sameAnbInputs(out, l1));
    ASSERT_TRUE(ship.anbRedo(out));
    EXPECT_TRUE(sameAnbInputs(out, l2));
    EXPECT_FALSE(ship.anbRedo(out)) << "at the last entry";

    // A new input after an undo drops the redo branch.
    ASSERT_TRUE(ship.anbUndo(out));
    ship.recordAnbInputs(l3);
    ASSERT_EQ(ship.anbHistory.size(), 3u);
    EXPECT_TRUE(sameAnbInputs(ship.anbHistory[2], l3));
    EXPECT_FALSE(ship.anbRedo(out));

    ship.clearAnbHistory();
    EXPECT_TRUE(ship.anbHistory.empty());
    EXPECT_EQ(ship.anbHistoryPos, 0);
    EXPECT_FALSE(ship.anbUndo(out));
    EXPECT_FALSE(ship.anbRedo(out));
}

TEST_F(AnbMemoryTest, UndoOnAHistoryOfOneEntryFails) {
    ship.anbHistory = {lightsFor(twoBases)};
    ship.anbHistoryPos = 1;
    CtrLit out;
    EXPECT_FALSE(ship.anbUndo(out));
    EXPECT_EQ(ship.anbHistoryPos, 1);
    EXPECT_FALSE(ship.anbRedo(out));
}

}  // namespace
