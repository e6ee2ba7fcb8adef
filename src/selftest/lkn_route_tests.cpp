/*
 * Pins the route and side action that the N0 step adds to the legacy step. `n0StepOnProfile` runs
 * `legacyStepOf` on a border sent through the profile form against container spec 0. The pinned
 * test checks fifteen named cases through `expectN0Case`. The matrix test crosses 4 rows, 9 parent
 * borders and 2 incoming bits (72 placements) against `stepN0` and `extractN0Step`.
 */
#include "selftest/lkn_route_tests.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/floor_geometry.h"
#include "solver/rows/n0_extraction.h"
#include "solver/rows/n0_step.h"
#include "solver/rows/profile.h"

namespace {

// The rows of the route tests: one and two 40 x 30 units, one 60 x 40 and
// one 80 x 30 unit, all in orientation 0.
struct RouteRows {
    DV a, a2, c, d;
};

RouteRows makeRouteWorld() {
    // Every row is built in orientation 0; the last `DV` argument is the unit count (1 or 2).
    const DppTestWorld w = makeDppTestWorld(100, 200, 70, 30, 10, 5, 20, 4);
    return RouteRows{DV(static_cast<uint32_t>(w.jd40x30), 0, 1), DV(static_cast<uint32_t>(w.jd40x30), 0, 2),
                     DV(static_cast<uint32_t>(w.jd60x40), 0, 1), DV(static_cast<uint32_t>(w.jd80x30), 0, 1)};
}

// The N0 step of a row on the profile of a border: the legacy step with the
// route and side action it adds.
bool n0StepOnProfile(const L2kBorder& parent, const DV& row, bool incoming, LegacyStep& out) {
    // The border is turned into a profile and back, so the step sees only what the profile form
    // keeps.
    return legacyStepOf(L2kBorder::copy(Profile::fromBorder(parent)), row, row.extent(), incoming,
                        theCtrSpecMaster.at(0), out);
}

// Route 1 means back and 0 means stay in the dent. `sideAction` uses the codes of
// `afterSideAction`: 0 keep, 1 toggle, 2 clear, 3 set.
void expectN0Case(const std::string& name, const L2kBorder& border, const DV& row, bool incoming, int route,
                  int sideAction) {
    LegacyStep out;
    if (!n0StepOnProfile(border, row, incoming, out)) throw std::runtime_error(name + ": placement should fit");
    if (out.route != route || out.side != sideAction)
        throw std::runtime_error(name + ": route and side action should match the pinned case");
}

// The side bit v after a side action: keep, toggle, clear, set.
uint8_t afterSideAction(uint8_t v, uint8_t action) {
    // Any code above 2 sets the bit.
    switch (action) {
        case 0: return v;
        case 1: return static_cast<uint8_t>(v ^ 1);
        case 2: return 0;
        default: return 1;
    }
}

}  // namespace

void testLkNN0RoutePinned() {
    const RouteRows r = makeRouteWorld();
    // Example: on an empty border a single unit stays (route 0) and clears the side bit (action
    // 2).
    expectN0Case("Step1", {0, 0, 0, 0}, r.a, false, 0, 2);
    expectN0Case("Step2-Z10 dent exact fit", {40, 30, 60, 0}, r.a, true, 0, 3);
    expectN0Case("Step2-Z10 dent overflow", {40, 20, 60, 0}, r.a, true, 0, 3);
    expectN0Case("Step2-Z10 dent stay", {40, 60, 60, 0}, r.a, true, 0, 2);
    expectN0Case("Step2-Z10 back", {40, 30, 60, 0}, r.c, true, 1, 2);
    expectN0Case("Step2-Z01 dent overflow", {40, 30, 60, 0}, r.c, false, 0, 3);
    expectN0Case("Step2-Z01 dent stay", {40, 60, 60, 0}, r.a, false, 0, 2);
    expectN0Case("Step2-Z01 back", {40, 30, 60, 0}, r.d, false, 1, 2);
    expectN0Case("Step3 dent overflow", {40, 60, 60, 30}, r.c, true, 0, 1);
    expectN0Case("Step3 dent exact fit", {40, 60, 60, 30}, r.a, true, 0, 0);
    expectN0Case("Step3-Z10 dent strict stay", {40, 90, 60, 30}, r.a, true, 0, 0);
    expectN0Case("Step3-Z01 dent strict stay", {40, 90, 60, 30}, r.a, false, 0, 0);
    expectN0Case("Step3 back", {40, 60, 60, 30}, r.d, true, 1, 2);
    expectN0Case("Step3-Z01 door reroute", {40, 150, 60, 140}, r.c, false, 1, 2);
    expectN0Case("Stale flat", {40, 60, 60, 60}, r.a, false, 1, 2);
}

void testLkNN0RouteMatrix() {
    const RouteRows r = makeRouteWorld();
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    const std::vector<L2kBorder> parents = {{0, 0, 0, 0},     {40, 30, 60, 0},  {40, 20, 60, 0},
                                            {40, 60, 60, 0},  {40, 60, 60, 30}, {40, 90, 60, 30},
                                            {40, 150, 60, 140}, {40, 60, 60, 60}, L2kBorder::flat(100, 60)};
    int feasible = 0;
    for (const DV& row : {r.a, r.a2, r.c, r.d}) {
        for (const L2kBorder& parent : parents) {
            for (const bool incoming : {false, true}) {
                // Sentinel values that a successful step would overwrite (annotation 255, route 1,
                // side 1). A rejected step must leave every one of them as it was.
                LegacyStep untouched;
                untouched.child = L2kBorder::copy(Profile::fromBorder(parent));
                untouched.annotation = 255;
                untouched.route = 1;
                untouched.side = 1;
                LegacyStep out = untouched;
                L2kBorder legacyChild;
                uint8_t legacyAnnotation = 0;
                // The legacy step is run on its own so its child and annotation serve as the
                // reference.
                const bool legacy = stepN0(spec, parent, row, row.extent(), incoming, legacyChild, legacyAnnotation);
                const bool n0 = n0StepOnProfile(parent, row, incoming, out);
                unitTestCheck(legacy == n0, "N0 feasibility should match the legacy step");
                if (!n0) {
                    unitTestCheck(out == untouched, "A rejected N0 placement should leave every output field unchanged");
                    continue;
                }
                // Children are compared on three runs, and the N0 step must leave `reserved` at 0.
                unitTestCheck(Profile::compareRuns(Profile::fromBorder(out.child), Profile::fromBorder(legacyChild), 3) &&
                                  out.reserved == 0 && out.annotation == legacyAnnotation,
                              "N0 should preserve every legacy child field and its annotation");
                // A route counts as back only on a non-empty floor, when the child's protrusion
                // has grown by at least the row's z extent.
                const bool emptyFloor = parent.dentZ <= 0 && parent.protrudeZ == 0;
                const bool back = !emptyFloor && legacyChild.protrudeZ >= parent.protrudeZ + row.extent().z;
                unitTestCheck((out.route == 1) == back, "N0 route should be back exactly when extraction infers back");
                ++feasible;
                // Extraction is run with each incoming side bit. `side` is read and written by
                // `extractN0Step`, and the result must equal the side action applied to `v`.
                for (const uint8_t v : {uint8_t{0}, uint8_t{1}}) {
                    std::vector<DvFootprint> units;
                    std::vector<Rect4> gaps;
                    uint8_t side = v;
                    extractN0Step(spec, parent, legacyChild, row, incoming, false, units, false, gaps, side);
                    unitTestCheck(side == afterSideAction(v, out.side),
                                  "N0 side action should match extraction for either incoming bit");
                }
            }
        }
    }
    // 4 rows × 9 parents × 2 incoming bits = 72 placements, of which 70 must be feasible.
    unitTestCheck(feasible == 70, "N0 matrix should reach 70 feasible placements of its 72");
}
