/*
 * Tests theLDM, which records a plan for each container spec and request and serves it again
 * through a totals index. It also tests runDpp over list sequences and djk7Extract over a chain's
 * solutions. The fixture clears NoseLibrary and both LDM state and indexes before and after each
 * test, so entry ids and index sizes start fresh. checkEntry turns an entry's units into
 * footprints and validates them on the spec's floor.
 */
#include "solver/k7dpp/ldm.h"

#include <gtest/gtest.h>

#include <vector>

#include "dpp_fixture.h"
#include "solver/k7dpp/k7_lookups.h"

namespace {

class LdmTest : public DppWorld {
protected:
    void SetUp() override {
        DppWorld::SetUp();
        NoseLibrary::clearAll();
        theLDM.reset();
        // reset alone keeps the indexes, so both calls are needed for a fresh start.
        theLDM.clearIndexes();
    }
    void TearDown() override {
        theLDM.reset();
        theLDM.clearIndexes();
        NoseLibrary::clearAll();
        DppWorld::TearDown();
    }
    // The units of an entry checked on the container type's floor.
    static testing::AssertionResult checkEntry(int32_t id, int jCtrSpec, int64_t units) {
        Extraction x;
        for (const RowUnit& u : theLDM.at(id).units) {
            // Each footprint spans the unit's corner plus its carton's extent in that orientation.
            const Xz e = theDMaster.get(u.unit.jd).extentIn(u.unit.orient);
            x.footprints.emplace_back(u.unit.jd, u.unit.orient,
                                      BlockPos{u.unit.x, u.unit.z, static_cast<int16_t>(u.unit.x + e.x),
                                               static_cast<int16_t>(u.unit.z + e.z), 0});
        }
        return checkFloor(x, jCtrSpec, units);
    }
};

TEST_F(LdmTest, RunDppCases) {
    const uint32_t a = carton(1200, 800), b = carton(1000, 600), huge = carton(2300, 2000);
    struct Case {
        const char* name;
        std::vector<const JnList*> lists;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"no list", {}, true},
        {"only empty lists", {JnList::empty(), JnList::empty()}, true},
        {"one list that fits", {list({a, b}, {4, 2})}, true},
        {"two lists, one step each", {list({a}, {4}), list({b}, {4})}, true},
        {"more than the floor area", {list({huge}, {3})}, false},
        {"an empty list between two", {list({a}, {2}), JnList::empty(), list({b}, {2})}, true},
    };
    for (const Case& c : cases) {
        // runDpp reports whether the lists fit on spec 0's floor. clearK7 makes each case plan
        // from empty k7 tables.
        EXPECT_EQ(runDpp(0, c.lists), c.fits) << c.name;
        clearK7();
    }
}

TEST_F(LdmTest, EmptyRequestTakesTheFallbackSeedOnce) {
    // A planned entry has an id above 0.
    const int32_t first = theLDM.entryFor(1, JwList::empty());
    ASSERT_GT(first, 0);
    EXPECT_EQ(theLDM.at(first).tag, JwList::empty());
    EXPECT_TRUE(theLDM.at(first).units.empty());
    const size_t size = theLDM.size();
    EXPECT_EQ(theLDM.entryFor(1, JwList::empty()), first);
    EXPECT_EQ(theLDM.size(), size) << "served from the totals index, nothing planned again";
}

// A request the first fitting seed row takes completely, and one finished
// by the door step: both are recorded under the request's totals, and the
// same request is then served without planning again.
TEST_F(LdmTest, RecordedPlansAreReused) {
    struct Case {
        const char* name;
        uint32_t word;
        int64_t units;
    };
    const std::vector<Case> cases = {
        {"exact nose-library count: no middle or door", CountWord::pack(0, 3, 0), 3},
        {"finished by the door step", CountWord::pack(3, 3, 3), 9},
    };
    for (const Case& c : cases) {
        const uint32_t jd = carton(30, 20, 1);
        const JwList* request = JwList::fromPairs({{jd, c.word}});
        const int32_t id = theLDM.entryFor(1, request);
        ASSERT_GT(id, 0) << c.name;
        uint32_t total = 0;
        // Sums the totals of the entry's tag words, which must equal the requested units.
        for (uint32_t w : *theLDM.at(id).tag->words) total += CountWord::total(w);
        EXPECT_EQ(total, c.units) << c.name;
        EXPECT_TRUE(checkEntry(id, 1, c.units)) << c.name;
        const size_t size = theLDM.size();
        EXPECT_EQ(theLDM.entryFor(1, request), id) << c.name;
        EXPECT_EQ(theLDM.size(), size) << c.name;
    }
}

TEST_F(LdmTest, MiddleWithoutDoorIsPlannedEachTime) {
    const uint32_t jd = carton(30, 20, 1);
    // 6 + 3 + 0 = 9 units with no door part, so the plan is not recorded under the request's
    // totals.
    const JwList* request = JwList::fromPairs({{jd, CountWord::pack(6, 3, 0)}});
    const int32_t id = theLDM.entryFor(1, request);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(checkEntry(id, 1, 9));
    const int32_t again = theLDM.entryFor(1, request);
    // Planning again makes a new entry with a larger id.
    EXPECT_GT(again, id) << "not recorded under the request's totals";
    EXPECT_TRUE(checkEntry(again, 1, 9));
}

TEST_F(LdmTest, ResetKeepsOnlyTheSentinel) {
    theLDM.entryFor(1, JwList::empty());
    EXPECT_GT(theLDM.size(), 1u);
    theLDM.reset();
    theLDM.clearIndexes();
    // One entry remains after the reset.
    EXPECT_EQ(theLDM.size(), 1u);
    EXPECT_EQ(theLDM.totalsIndexSize(), 0u);
    EXPECT_EQ(theLDM.requestIndexSize(), 0u);
    // A mode change does the same.
    theLDM.entryFor(1, JwList::empty());
    theSettings.dpp.kSteps.value = 3;
    // A mode change in the latch resets theLDM too. Its reset output is captured and dropped.
    testing::internal::CaptureStdout();
    k7ModeLatch();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(theLDM.size(), 1u);
    EXPECT_EQ(theLDM.totalsIndexSize(), 0u);
}

TEST_F(LdmTest, Djk7ExtractReplaysEveryStepOfAChain) {
    theSettings.dpp.njdMax.value = 1;
    const uint32_t a = carton(1200, 800), b = carton(1000, 600);
    const Jjk7 h = djk7(list({a, b}, {3, 2}), k7Root(0, false), spec().floorArea);
    ASSERT_FALSE(qK7Empty(h));
    // A handle's solutions sit at consecutive handles h + i.
    for (size_t i = 0; i < k7Solutions(h).size(); ++i) {
        Extraction x;
        uint8_t flipped = 0;
        djk7Extract(x, h + static_cast<uint32_t>(i), flipped);
        // Each solution must place all 3 + 2 = 5 cartons on spec 0's floor.
        EXPECT_TRUE(checkFloor(x, 0, 5)) << "solution " << i;
    }
}

}  // namespace
