/*
 * Pins the three-band DPP cook's side data. testLkNParentAnchor checks the pred byte layout
 * (parent in the low nibble, anchor in the high) and that a three-step cook stores some anchor
 * while a two-step cook stores parents only. testLkNCookCounters compares the per-thread
 * GeometryTotals after a seeded cook with a fixed vector, and requires a sequential and a
 * parallel-tail djk7 to give the same frontier and counters. testLkNRestoredHandle checks that a
 * container snapshot restored after resetK7Maps names the re-seeded root.
 */
#include "selftest/lkn_cook_tests.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "config/settings.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/stacks/d_master.h"

namespace {

// Thirteen totals in a fixed order; the expected vectors in testLkNCookCounters follow this order.
std::vector<uint64_t> snapshotGeometryTotals() {
    const GeometryTotals& t = tlsSolverState.geometryTotals;
    return {t.foldEvents,  t.foldAreaLost, t.equalityHits, t.equalityDifferentNoseDoor, t.anchorSteps,
            t.anchorsTried, t.pinRescues,  t.dppSlots,     t.dppCapacity,              t.djSlots,
            t.djCapacity,  t.ejSlots,      t.ejCapacity};
}

// Formats as [a,b,...] for the failure text; an empty input gives [].
std::string jsonArray(const std::vector<uint64_t>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out + "]";
}

int32_t floorArea() { return theCtrSpecMaster.at(0).floorArea; }

// Sizes are checked first, so the loop never indexes past the shorter vector.
void expectSameProfiles(const std::vector<Profile>& a, const std::vector<Profile>& b, const char* message) {
    unitTestCheck(a.size() == b.size(), message);
    for (size_t i = 0; i < a.size(); ++i) unitTestCheck(Profile::compareRuns(a[i], b[i], 3), message);
}

}  // namespace

void testLkNParentAnchor() {
    for (int p : {0, 7, 15})
        for (int a : {0, 3, 9}) {
            // p lands in the low nibble and a in the high one. For example, p = 7 and a = 9 give
            // 151, with 151 & 0xF = 7 and 151 >> 4 = 9.
            const uint8_t byte = static_cast<uint8_t>(p + 16 * a);
            unitTestCheck((byte & 0xF) == p && (byte >> 4) == a,
                          "The backtrace readers should recover both nibbles, including their limits");
        }
    const DppTestWorld w = makeDppTestWorld(100, 200, 100, 0, 0, 0, 0, 4);
    theSettings.dpp.kSteps.value = 3;
    const JnList* l = JnList::one(static_cast<uint32_t>(w.jd40x30), 2);
    const DppRef x = theDppMemo.slotFor(k7Root(0, false), l, floorArea());
    const DppEntry& r = theDppMemo.entry(x);
    unitTestCheck(!r.solutions.empty(), "The cook fixture should exercise a nonzero stored anchor");
    bool anchored = false;
    for (size_t i = 0; i < r.solutions.size(); ++i) {
        // Each solution is traced back separately and must end at seed slot 0.
        DppTrace t(x, static_cast<int32_t>(i));
        t.start();
        unitTestCheck(t.ok && t.result == 0, "Every cooked path should backtrace to the sole seed slot");
        // A pred byte above 15 has a nonzero high nibble, that is, a stored anchor.
        anchored = anchored || r.preds[i] > 15;
    }
    unitTestCheck(anchored, "The cook fixture should exercise a nonzero stored anchor");
    theSettings.dpp.kSteps.value = 2;
    // The same request with kSteps 2. Every pred must then fit in the low nibble.
    const DppEntry& r2 = theDppMemo.entry(theDppMemo.slotFor(k7Root(0, false), l, floorArea()));
    for (uint8_t b : r2.preds) unitTestCheck(b <= 15, "Two-band cooks should still store only the parent index");
}

void testLkNCookCounters() {
    makeDppTestWorld(100, 200, 100, 0, 10, 5, 20, 4);
    theSettings.dpp.kSteps.value = 3;
    theSettings.dpp.beamWidth.value = 2;
    const uint32_t j = theDMaster.findOrAdd(OrientedFootprint(20, 10, OrientSet(1), 0));
    const Jjk7 e = k7Seed(0, false, Profile{40, 60, 20, 30, 40, 0});
    // In snapshot order: 5 folds losing 1000, 2 equality hits (1 with a different nose/door word),
    // 1 anchor step trying 6 anchors, no pin rescues, and 2 of 2 DPP slots. The 2 matches
    // beamWidth.
    const std::vector<uint64_t> expected = {5, 1000, 2, 1, 1, 6, 0, 2, 2, 0, 0, 0, 0};
    // Totals are zeroed just before the cook so that only this cook is counted.
    tlsSolverState.geometryTotals = GeometryTotals();
    const DppEntry& g = theDppMemo.entry(theDppMemo.slotFor(e, JnList::one(j, 1), floorArea()));
    const std::string text =
        "The six-anchor cook should have the specified fold, equality, pin and occupancy totals: " +
        jsonArray(snapshotGeometryTotals());
    // Throws directly with the actual totals in the text, rather than through unitTestCheck.
    if (snapshotGeometryTotals() != expected) throw std::runtime_error(text);
    // The first kept solution must carry the word 1 << 60.
    unitTestCheck(g.solutions.size() == 2 && Profile::compareRuns(g.solutions[0], Profile{40, 60, 20, 40, 40, 0}, 3) &&
                      g.keys[0] == (uint64_t{1} << 60),
                  "The smaller-rank pin should retain its own annotation");

    const DppTestWorld w = makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 1);
    theSettings.dpp.kSteps.value = 3;
    const JnList* list = JnList::two(static_cast<uint32_t>(w.jd40x30), 1, static_cast<uint32_t>(w.jd60x40), 1);
    const Jjk7 h = k7Root(0, false);
    // Sequential tails run first, and their totals m become the reference for the parallel run.
    theSettings.dpp.qDjk7TailParallel.value = false;
    tlsSolverState.geometryTotals = GeometryTotals();
    const std::vector<Profile> a = theK7DTable.find(djk7(list, h, floorArea()))->solutions();
    const std::vector<uint64_t> m = snapshotGeometryTotals();
    unitTestCheck(tlsSolverState.geometryTotals.anchorSteps > 0 && tlsSolverState.geometryTotals.djSlots > 0 &&
                      tlsSolverState.geometryTotals.djCapacity == 10,
                  "The fixture should reach the segmented merge beam");
    // The memo is emptied so that the parallel run cooks again instead of reusing entries. Its
    // totals start from zero.
    theDppMemo.reset();
    theSettings.dpp.qDjk7TailParallel.value = true;
    tlsSolverState.geometryTotals = GeometryTotals();
    expectSameProfiles(a, theK7DTable.find(djk7(list, h, floorArea()))->solutions(),
                       "Sequential and worker-owned cooks should retain the same three-band frontier");
    unitTestCheck(snapshotGeometryTotals() == m, "Each tail task should contribute its counters once after the join");
    theSettings.dpp.kSteps.value = 2;
    djk7(list, k7Root(0, false), floorArea());
    unitTestCheck(snapshotGeometryTotals() == std::vector<uint64_t>(13, 0),
                  "Two-band cooks, including their tail tasks and merge, should leave every geometry total zero");
}

void testLkNRestoredHandle() {
    const DppTestWorld w = makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 4);
    const uint32_t spec = static_cast<uint32_t>(w.jCtrSpec);
    // Saves the world's container before the reset so that it can be restored afterwards.
    CtrLoadSnapshot saved(Ctr(w.jCtrSpec, 26000000, 0), BaMap(), FlatLists(), CtrLit());
    // After the reset a seed takes the first index of the emptied table, the
    // one the saved container's root held before.
    resetK7Maps();
    k7Seed(spec, false, Profile{40, 60, 60, 0, 0, 0});
    Ctr c;
    BaMap m;
    FlatLists f;
    CtrLit lit;
    // restoreTo fills the four fresh objects. The container's k7Seed must equal the root looked up
    // after re-seeding.
    saved.restoreTo(c, m, f, lit);
    unitTestCheck(k7Root(spec, false) == c.k7Seed, "The restored container handle should name its own seed after a reset");
}
