/*
 * Pins the K7 mode latch by filling each K7 cache by hand under two bands, changing the band count
 * or beam width, and reading each cache back. The helpers compare profiles with the three-band run
 * comparison, plant distinct values in the geometry totals and test a flatten front for emptiness.
 * Each reset is measured against the reset count `Q`, taken once the caches are full, so a stray
 * or doubled reset shows up as the wrong offset. The latch acts only when something calls it (a
 * seed entry, the solve entry or `k7ModeLatch` itself), so every setting change is followed by one
 * such call before the check.
 */
#include "selftest/lkn_mode_latch_tests.h"

#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "load/ctr.h"
#include "load/shipment_plan.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/profile.h"

namespace {

// Compares through `Profile::compareRuns` with 3, the same run count the test switches to.
bool same(const Profile& a, const Profile& b) { return Profile::compareRuns(a, b, 3); }

// Yields false, rather than reading `front()`, when the handle has no solutions.
bool firstSolutionIs(Jjk7 h, const Profile& p) {
    const std::vector<Profile>& s = k7Solutions(h);
    return !s.empty() && same(s.front(), p);
}

bool allZero(const GeometryTotals& t) { return t == GeometryTotals(); }

// Gives each listed field its own value, 1 through 13 in list order. A later `allZero` then proves
// that every one of them was cleared, not just the ones that happened to start at zero.
GeometryTotals countingTotals() {
    GeometryTotals t;
    uint64_t v = 0;
    for (uint64_t* f : {&t.foldEvents, &t.foldAreaLost, &t.equalityHits, &t.equalityDifferentNoseDoor, &t.anchorSteps,
                        &t.anchorsTried, &t.pinRescues, &t.dppSlots, &t.dppCapacity, &t.djSlots, &t.djCapacity,
                        &t.ejSlots, &t.ejCapacity})
        *f = ++v;
    return t;
}

// Returns a reference so the test can both plant a value (7) and read it back after the latch
// runs.
uint64_t& equalityHits() { return tlsSolverState.geometryTotals.equalityHits; }

// A front counts as reset only when both maps are empty and its counter is back to 0.
bool frontEmpty(const FlattenFront& f) { return f.counts.empty() && f.other.empty() && f.counter == 0; }

}  // namespace

void testLkNModeLatch() {
    ShipmentPagesGuard pages;
    theShipmentPlan.clear();
    const DppTestWorld world = makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 4);
    const uint32_t spec = static_cast<uint32_t>(world.jCtrSpec);
    const uint32_t J = static_cast<uint32_t>(world.jd40x30);

    // Runs of (width, depth) across the 100 wide floor.
    const Profile S0{40, 60, 60, 0, 0, 0};
    const Profile S1{40, 60, 30, 20, 30, 10};
    const Profile S2{40, 60, 30, 20, 30, 15};
    const Profile Zf = Profile::fromBorder(L2kBorder::flat(100, 0));
    const Profile empty = Profile();

    // The band count is set before the first latch read so that `S0` is interned under two bands,
    // and its absence after the switch shows that the reset removed it.
    theSettings.dpp.kSteps.value = 2;
    expectTrue(k7ModeLatch() == 2, "The mode should start at two bands");
    k7Seed(spec, false, S0);

    // Fill the family: a planned shipment's container handle first.
    Shipment& planned = shipmentOfPage(0);
    // `use_CtrCap_k7` gives the planned container a seed handle `h0`. The later check that `V`
    // differs from it shows that the reset interned the handle again.
    planned.load.ctr = Ctr(world.jCtrSpec, 26000000, int64_t{0});
    planned.load.ctr.use_CtrCap_k7();
    const Jjk7 h0 = planned.load.ctr.k7Seed;
    // From here until the totals are set, each member of the family gets one entry: the D table
    // through `djk7`, the E table, the Skb memo, a second LDM slot after its sentinel, and one
    // count, one other and counter 1 in each front.
    const JnList* L = JnList::one(J, 1);
    djk7(L, h0, planned.load.ctr.floorArea);
    clearK7ETable();
    const uint32_t b0 = theK7ETable.count();
    theK7ETable.intern(FlattenKey(L, h0));
    theSkbMemo.entries[h0] = 0;
    theLDM.reset();
    theLDM.append();
    theDFront.counts[spec][J] = 1;
    theDFront.other[spec][1] = 1;
    theDFront.counter = 1;
    theEFront.counts[spec][0] = 1;
    theEFront.other[spec][1] = 1;
    theEFront.counter = 1;
    tlsSolverState.geometryTotals = countingTotals();
    // Baseline for all later reset counts: each switch below must add exactly one.
    const int32_t Q = k7ResetCount();
    expectTrue(theK7DTable.contains(Djk7Key(L, h0)) && theK7ETable.count() == b0 + 1 && theLDM.size() == 2,
               "The K7 cache family should hold the test's entries before the switch");

    // Two bands to three through a seed entry.
    theSettings.dpp.kSteps.value = 3;
    // Assigning `kSteps` does not reset anything by itself. The reset runs inside this seed entry,
    // so the count must be `Q + 1` here and not earlier.
    const Jjk7 U = k7Seed(spec, false, S1);
    expectTrue(k7ModeLatch() == 3 && k7ResetCount() == Q + 1,
               "Seed entry should run exactly one mode reset before comparing keys");
    expectTrue(!theK7SeedTable.contains(K7SeedKey(spec, false, S0)) && !theK7DTable.contains(Djk7Key(L, h0)) &&
                   theK7ETable.count() == b0 && theDppMemo.baseCount() == 0 && theSkbMemo.entries.empty(),
               "The mode reset should clear the K7 cache family before re-interning seeds");
    expectTrue(theLDM.size() == 1 && theLDM.totalsIndexSize() == 0 && theLDM.requestIndexSize() == 0,
               "LDM should retain only its uncomputed sentinel and clear both index maps");
    expectTrue(frontEmpty(theDFront) && frontEmpty(theEFront), "Both fronts, including the lazy E capacity, should reset");
    expectTrue(allZero(tlsSolverState.geometryTotals), "The mode reset should zero every geometry total");

    // Read again after the reset. The first solution of the re-interned handle is the empty
    // profile.
    const Jjk7 V = planned.load.ctr.k7Seed;
    expectTrue(V != h0 && firstSolutionIs(V, empty), "The plan's container handle should be re-interned during the reset");

    const Jjk7 W = k7Seed(spec, false, S2);
    expectTrue(U != W && k7Seed(spec, false, S1) == U && firstSolutionIs(U, S1) && firstSolutionIs(W, S2),
               "Seeds differing only in their third band should key apart at three bands");

    // A base entry and 7 equality hits are planted so the next check can show that `k7Root` and a
    // latch read in an unchanged mode leave them alone.
    theDppMemo.findOrAddBase(V);
    equalityHits() = 7;
    expectTrue(V == k7Root(spec, false) && k7ModeLatch() == 3 && k7ResetCount() == Q + 1 &&
                   theDppMemo.baseCount() == 1 && equalityHits() == 7,
               "Unchanged mode should retain its tables and counters");

    theSettings.dpp.kSteps.value = 2;
    // The switch back goes through the solve entry, not a seed entry. The reset must zero the 7
    // planted hits and the memo base.
    planned.load.ctr.use_CtrCap_k7();
    expectTrue(k7ModeLatch() == 2 && k7ResetCount() == Q + 2 && theDppMemo.baseCount() == 0 && equalityHits() == 0,
               "Solve entry should reset when switching back to two bands");
    // A flat full-width border of depth 0 must intern to the same handle as the plan's
    // empty-profile container.
    expectTrue(k7Seed(spec, false, Zf) == V, "Two-band interning should keep the legacy empty/zero-depth equivalence");

    // Saved so the width can be put back at the end.
    const int w0 = theSettings.dpp.beamWidth.value;
    theDppMemo.findOrAddBase(V);
    equalityHits() = 7;
    // Only the width changes here; the band count stays at 2. `k7ModeLatch` is the first call in
    // the condition, so the reset it triggers clears the entries planted just above before they
    // are read.
    theSettings.dpp.beamWidth.value = 8;
    expectTrue(k7ModeLatch() == 2 && k7ResetCount() == Q + 3 && theDppMemo.baseCount() == 0 && equalityHits() == 0,
               "A width change alone should reset the memos and counters exactly once");
    theDppMemo.findOrAddBase(V);
    equalityHits() = 7;
    // Assigning the same width again is no change, so the count stays `Q + 3`.
    theSettings.dpp.beamWidth.value = 8;
    expectTrue(V == k7Root(spec, false) && k7ModeLatch() == 2 && k7ResetCount() == Q + 3 &&
                   theDppMemo.baseCount() == 1 && equalityHits() == 7,
               "Unchanged width should retain its memos and counters");

    theSettings.dpp.beamWidth.value = w0;
    // Reading the latch after the width is restored makes its reset happen here and not in the
    // next test.
    k7ModeLatch();
    theShipmentPlan.clear();
    theCtrTemplate = Ctr();
}
