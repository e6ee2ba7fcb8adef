/*
 * Exercises the LkN oracle's row-plan check on one hand-built floor section and on copies of it,
 * each damaged in one way, and reads which failure counter each call raises.
 * `snapshotOracleTotals` gathers the six failure counters in a fixed order, so one vector
 * comparison checks all of them; the section count is checked separately. `OracleSection` wraps
 * `checkRowPlan` with the section's plan and a one-entry cook list. The second test realises a
 * section through the LDM with the oracle flag both off and on, and expects the oracle never to
 * run.
 */
#include "selftest/lkn_oracle_tests.h"

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "masters/row_plan_oracle.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/dv_row.h"
#include "solver/stacks/d_master.h"

namespace {

std::vector<uint64_t> snapshotOracleTotals() {
    const OracleTotals& t = tlsSolverState.oracleTotals;
    return {t.bounds, t.overlap, t.clearance, t.frontier, t.noseDoor, t.sectionOverlap};
}

// The nose and door hits of a one-entry cook list from its payload byte
// (64 x nose units + door units).
NoseDoorCounts claimOf(uint8_t payload) { return gic({uint32_t{payload} >> 6, uint32_t{payload} & 63u}); }

// A floor section as the oracle reads it.
struct OracleSection {
    ExtractedRowPlan plan;

    // `prior` holds rectangles of an earlier section and `human` those of the human section. A
    // payload of 64 claims one nose unit more than 0 does, through `claimOf`.
    OracleCounts check(const JnList* list, uint8_t payload, const std::vector<Rect4>& prior,
                       const std::vector<Rect4>& human) const {
        return checkRowPlan(plan, RowPlanCookEntry{list, claimOf(payload)}, false, prior, human);
    }
};

// Moves both x edges, so the footprint keeps its width.
void moveX(DvFootprint& f, int dx) {
    f.pos.x0 = static_cast<int16_t>(f.pos.x0 + dx);
    f.pos.x1 = static_cast<int16_t>(f.pos.x1 + dx);
}

}  // namespace

void testLkNOracle() {
    const DppTestWorld w = makeDppTestWorld(100, 200, 80, 20, 10, 5, 20, 4);
    // Three bands are set first, since the oracle is only active at three bands.
    theSettings.dpp.kSteps.value = 3;
    // The variable is set only around `readJson`, so the override is taken when the settings are
    // read. The oracle still being active after `unsetenv` shows that the value was kept in the
    // settings.
    setenv("QX5_LKN_ORACLE", "1", 1);
    theSettings.dpp.readJson(nlohmann::json::object());
    unsetenv("QX5_LKN_ORACLE");
    unitTestCheck(lknOracleActive(), "The environment override should enable the oracle at k=3");

    nlohmann::json a = nlohmann::json::object();
    nlohmann::json b = nlohmann::json::object();
    theSettings.dpp.writeJson(a);
    // The same settings with the flag forced off must write identical JSON, so the override never
    // reaches a saved file.
    DppSettings off = theSettings.dpp;
    off.lknOracle = false;
    off.writeJson(b);
    unitTestCheck(a == b, "The oracle override should never be persisted");

    // Zeroed so the final sum counts only this test's ten calls.
    tlsSolverState.oracleTotals = OracleTotals();
    // The external clearance that the clearance, frontier and prior-section checks are measured
    // against.
    theSettings.clearance.xClearance.value = 10;
    const uint32_t j = theDMaster.findOrAdd(OrientedFootprint(30, 25, OrientSet(2), 1));
    OracleSection c;
    c.plan.jCtrSpec = w.jCtrSpec;
    c.plan.footprints = DV(j, 1, 3).footprintsAt(10, 30);
    c.plan.frontier = Profile{100, 60, 0, 0, 0, 0};
    c.plan.rowCounts = {3};
    const JnList* list = JnList::one(j, 3);
    const Rect4 t(0, 30, 10, 60);
    const std::vector<DvFootprint> prior = {DvFootprint(j, 1, Xzy(0, 0, 0))};
    const auto shifted = SideAvoidGeom::shiftDvs(prior, {DvShift{0, 0, 10}});
    unitTestCheck(shifted.has_value(), "The next section's first row should clash with the shifted prior footprint");
    const std::vector<Rect4> sp = DvFootprint::rects(*shifted);

    // The sound section: all six counters stay 0 and one section is counted.
    c.check(list, 0, {}, {});
    unitTestCheck(snapshotOracleTotals() == std::vector<uint64_t>(6, 0) && tlsSolverState.oracleTotals.sections == 1,
                  "Touching units from one D3 should keep the internal pitch exception");

    // Each damaged copy starts again from `c`, so every call carries exactly one defect.
    OracleSection c2 = c;
    moveX(c2.plan.footprints[1], -1);
    unitTestCheck(c2.check(list, 0, {}, {}).overlap == 1, "Overlapping units should fail");
    c2 = c;
    moveX(c2.plan.footprints[0], -11);
    unitTestCheck(c2.check(list, 0, {}, {}).bounds == 1, "One footprint outside the floor should fail");
    c2 = c;
    // The same three footprints split into two D3 rows lose the internal pitch exception, so their
    // touching now breaks clearance.
    c2.plan.rowCounts = {1, 2};
    unitTestCheck(c2.check(list, 0, {}, {}).clearance == 1,
                  "The same touching footprints in distinct D3 rows should fail external clearance");
    c2 = c;
    c2.plan.frontier = Profile{85, 60, 15, 59, 0, 0};
    unitTestCheck(c2.check(list, 0, {}, {}).frontier == 1,
                  "An under-claimed clearance strip should fail without any following section");
    unitTestCheck(c.check(list, 64, {}, {}).noseDoor == 1, "A nose count off by one should fail against the final footprints");
    unitTestCheck(c.check(list, 0, sp, {}).sectionOverlap == 1,
                  "The next section's first row should clash with the shifted prior footprint");
    unitTestCheck(c.check(list, 0, {t}, {}).sectionOverlap == 1,
                  "Touching a prior section should fail its clearance even without overlap");
    unitTestCheck(c.check(list, 0, {}, {t}).sectionOverlap == 0,
                  "A row may touch the human section's protrusion without an added clearance strip");
    unitTestCheck(c.check(list, 0, {}, sp).sectionOverlap == 1,
                  "A row must not overlap the human section's physical occupancy");

    // Tally of the ten calls: one hit each for bounds, overlap, clearance, frontier and nose/door.
    // `sectionOverlap` gets 3 from `sp` as prior, `t` as prior and `sp` as human, while `t` as
    // human adds none. That gives 1 sound call + 9 = 10 sections.
    unitTestCheck(snapshotOracleTotals() == std::vector<uint64_t>{1, 1, 1, 1, 1, 3} &&
                      tlsSolverState.oracleTotals.sections == 10,
                  "The accumulator should sum all six checks and count each realization once");
    // Reading settings again with the variable unset turns the override off.
    theSettings.dpp.readJson(nlohmann::json::object());
    unitTestCheck(!lknOracleActive(), "The summary gate should close when the override is off");
}

void testLkNOracleOffAtK2() {
    const DppTestWorld w = makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 4);
    const Jjk7 d = djk7(JnList::one(static_cast<uint32_t>(w.jd40x30), 1), k7Root(0, false),
                        theCtrSpecMaster.at(w.jCtrSpec).floorArea);
    // Both flag values are tried, so even an enabled flag must not reach the oracle at two bands.
    for (const bool on : {false, true}) {
        theSettings.dpp.lknOracle = on;
        tlsSolverState.oracleTotals = OracleTotals();
        theLDM.addSolution(d, k7Solutions(d).front(), 0, {});
        unitTestCheck(tlsSolverState.oracleTotals.sections == 0 && !lknOracleActive(),
                      "A k=2 section realization should never call the oracle or publish an oracle field");
    }
}
