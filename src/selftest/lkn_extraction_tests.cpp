/*
 * Walks a cooked three-band solution back into footprints. For each growth side u it cooks three
 * 20 x 60 units on seed s, finds the solution equal to e, and checks its one-row step and two-row
 * parent m. It then extracts the solution starting in both frames g and checks rectangles, frames,
 * gaps and row counts. It also compares the cooked nose/door word with counts taken from the final
 * footprints (mirrored for the door side), runs the oracle, and appends the result onto an empty
 * section. OracleTotals accumulate over the four extractions.
 */
#include "selftest/lkn_extraction_tests.h"

#include <vector>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "masters/row_plan_oracle.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/stacks/d_master.h"

namespace {

// The nose and door hits per list entry of a cooked payload word (each byte
// 64 x nose units + door units).
std::vector<uint32_t> hitsOf(uint64_t word) {
    // Each byte gives two entries: the bits above the low six, then the low six. For example, 64
    // gives {1, 0} and 2 gives {0, 2}.
    std::vector<uint32_t> out;
    for (uint8_t b : unpackMemoKey(word)) {
        out.push_back(b >> 6);
        out.push_back(b & 63u);
    }
    return out;
}

// The oracle's check of a section grown from the nose (side 0) or the door.
void oracleCheck(const Extraction& y, const JnList* list, uint64_t payload, uint8_t side) {
    // Side 1 is passed as the door flag; the last two arguments are empty.
    checkRowPlan(y.rowPlan(), RowPlanCookEntry{list, gic(hitsOf(payload))}, side == 1, {}, {});
}

}  // namespace

void testLkNExtraction() {
    const DppTestWorld w = makeDppTestWorld(100, 200, 100, 0, 10, 5, 20, 4);
    const CtrSpec& spec = theCtrSpecMaster.at(w.jCtrSpec);
    const int32_t budget = spec.floorArea;
    theSettings.dpp.kSteps.value = 3;
    theSettings.dpp.lknOracle = true;
    // Zeroed so that the final check counts only the four extractions below.
    tlsSolverState.oracleTotals = OracleTotals();
    const uint32_t j = theDMaster.findOrAdd(OrientedFootprint(20, 60, OrientSet(1), 0));
    const Profile s{40, 25, 20, 10, 40, 0};
    const Profile m{40, 60, 20, 10, 40, 25};
    const Profile e{20, 60, 20, 120, 60, 25};
    const JnList* three = JnList::one(j, 3);
    // Indexed by starting frame g, then by footprint order k within the extraction.
    const Rect4 expected[2][3] = {{Rect4(60, 0, 80, 60), Rect4(80, 0, 100, 60), Rect4(60, 60, 80, 120)},
                                  {Rect4(0, 0, 20, 60), Rect4(20, 0, 40, 60), Rect4(20, 60, 40, 120)}};

    for (const uint8_t u : {uint8_t{0}, uint8_t{1}}) {
        const Jjk7 v = k7Seed(static_cast<uint32_t>(w.jCtrSpec), u == 1, s);
        const DppRef x = theDppMemo.slotFor(v, three, budget);
        const DppEntry& d = theDppMemo.entry(x);
        // Stays -1 if no solution equals e; if several do, the last one wins.
        int32_t p = -1;
        for (size_t i = 0; i < d.solutions.size(); ++i)
            if (Profile::compareRuns(d.solutions[i], e, 3)) p = static_cast<int32_t>(i);
        unitTestCheck(p >= 0, "The cook should retain the two-row extraction fixture");
        const size_t pi = static_cast<size_t>(p);
        const DppEntry& f = theDppMemo.entry(theDppMemo.slotFor(v, JnList::one(j, 2), budget));
        // The low nibble of the pred is the parent's index in the two-unit entry f.
        const size_t q = d.preds[pi] & 15u;
        unitTestCheck(dvWordCount(d.steps[pi]) == 1 && q < f.solutions.size() && dvWordCount(f.steps[q]) == 2 &&
                          Profile::compareRuns(f.solutions[q], m, 3) && d.preds[pi] > 15,
                      "The retained path should have two steps, a reversed parent and a nonzero anchor");

        for (const uint8_t g : {uint8_t{0}, uint8_t{1}}) {
            DppTrace t(x, p);
            // dir is passed in and updated by extract; afterwards it must be 1 - g.
            uint8_t dir = g;
            Extraction y;
            t.extract(y, dir);
            unitTestCheck(y.footprints.size() == 3, "Extraction should expand both rows into three unit footprints");
            for (size_t k = 0; k < 3; ++k) {
                const DvFootprint& fp = y.footprints[k];
                unitTestCheck(fp.jd == j && fp.orient == 0 && fp.rect() == expected[g][k],
                              "Each row should use its parent's frame and computed rest");
            }
            unitTestCheck(Profile::compareRuns(y.step.from, s, 3) && Profile::compareRuns(y.step.to, d.solutions[pi], 3) &&
                              y.step.fromFrame == g && dir == 1 - g && y.step.toFrame == dir,
                          "Extraction should retain the full seed/end states and compose the one reversal");
            unitTestCheck(y.sideGaps.empty() && !Rect4::anyOverlap(DvFootprint::rects(y.footprints)),
                          "Three-band extraction should produce no side gaps and no clashing footprints");
            std::vector<DvFootprint> l = y.footprints;
            // For door-side growth the z extent is mirrored over spec.lz before counting. Only z0
            // and z1 are copied back.
            if (u == 1)
                for (DvFootprint& fp : l) {
                    Rect4 r = fp.rect();
                    r.mirrorZ(spec.lz);
                    fp.pos.z0 = r.z0;
                    fp.pos.z1 = r.z1;
                }
            // The low bits expected on top of 1 << 60: 64 for nose growth, which unpacks as one
            // nose unit, or 2 for door growth, which unpacks as two door units.
            const uint8_t payload = u == 0 ? 64 : 2;
            unitTestCheck(d.keys[pi] == (uint64_t{1} << 60) + payload &&
                              *spec.noseAndDoorCounts(three, l) == hitsOf(d.keys[pi]),
                          "The cooked per-unit word should match the final footprints in either growth direction");
            unitTestCheck(y.rowCounts == std::vector<uint8_t>{2, 1},
                          "Extraction should retain the original row counts in DV order");
            oracleCheck(y, three, d.keys[pi], u);

            Extraction z;
            // Starts as a zero-length step from s to s in frame g, so after appending y its end
            // must be e in frame dir.
            z.step = ProfileStep(s, g, s, g);
            z.append(y);
            unitTestCheck(Profile::compareRuns(z.step.to, e, 3) && z.step.toFrame == dir && z.footprints.size() == 3 &&
                              z.rowCounts == y.rowCounts && z.sideGaps.empty(),
                          "Appending a section should preserve all three bands and its final frame");
        }
    }
    // The totals must show four sections and no failure in any of the six checks.
    const OracleTotals& o = tlsSolverState.oracleTotals;
    unitTestCheck(o.bounds == 0 && o.overlap == 0 && o.clearance == 0 && o.frontier == 0 && o.noseDoor == 0 &&
                      o.sectionOverlap == 0 && o.sections == 4,
                  "The four extractions should pass all six checks in both frames and growth directions");
}
