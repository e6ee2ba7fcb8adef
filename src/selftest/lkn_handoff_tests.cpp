/*
 * Builds a small world for the N3 route and checks that the production handoff matches a manual
 * middle-then-door cook. makeN3HandoffTestWorld resizes container type 0, adds four one-unit
 * articles and cooks the masters. It records the middle and door lists and registers a one-unit
 * nose row seed in NoseLibrary. testLkNN3Handoff runs qN3Feasible and handoffSke and reads the
 * stored LkN seed. It recooks the middle on the nose seed's front and the door on the middle's
 * end, then compares bands, frames and every rectangle with the stored units, and finally the fold
 * and oracle counters.
 */
#include "selftest/lkn_handoff_tests.h"

#include <vector>

#include "config/settings.h"
#include "core/id_count.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/handoff.h"
#include "solver/rows/count_words.h"
#include "solver/rows/n0_extraction.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// One article of one unit, footprint width x length (lying as given), its je.
uint32_t addN3TestArticle(JnMap& cargo, int16_t width, int16_t length, int16_t height) {
    // Interns one article with the given footprint and height, names it from its je, and puts one
    // of it into the cargo map.
    const int32_t je = theEMaster.intern(1, height, 10000, 2000000, 0, 0,
                                         OrientedFootprint(width, length, OrientSet(1)), u"1", {});
    addTestShapeArticle(je, u"UT-N3-" + intTextI32(je, false, 0));
    cargo[static_cast<uint32_t>(je)] = 1;
    return static_cast<uint32_t>(je);
}

uint32_t jdOf(uint32_t je) { return static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(je)).jd); }

Extraction floorSection(uint32_t ref) {
    Extraction x;
    uint8_t flip = 0;
    // The flip starts at 0 and is passed by reference; only the filled extraction is returned.
    djk7Extract(x, ref, flip);
    return x;
}

}  // namespace

N3HandoffWorld makeN3HandoffTestWorld() {
    makeBModelTestWorld();
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.lx = 100;
    spec.ly = 400;
    spec.lz = 200;
    spec.lyNose = 400;
    spec.lxDoor = 100;
    spec.lyDoor = 100;
    spec.dzDoor = 20;
    spec.hcMiddle = 1;
    spec.hcNose = 1;
    spec.hcDoor = 0;
    // derive runs after all size and height-class fields are set.
    spec.derive();
    theCtrSpecMaster.heights = {100, 400};
    theCtrSpecMaster.topHeight = 400;
    theSettings.dpp.kSteps.value = 3;
    theSettings.dpp.lknOracle = true;
    theSettings.qN3 = true;
    // Zero clearance, N3 on and the oracle enabled for the production run.
    theSettings.clearance.xClearance.value = 0;

    JnMap cargo;
    N3HandoffWorld w;
    const uint32_t m1 = addN3TestArticle(cargo, 60, 40, 400);
    const uint32_t m2 = addN3TestArticle(cargo, 20, 30, 400);
    const uint32_t r = addN3TestArticle(cargo, 100, 20, 100);
    const uint32_t n = addN3TestArticle(cargo, 100, 10, 400);
    // Cooked and refreshed once, after all four articles are interned and before their jds are
    // read.
    theUeMaster.cook();
    theArtMaster.refresh();
    w.jdM1 = jdOf(m1);
    w.jdM2 = jdOf(m2);
    w.jdR = jdOf(r);
    w.jdN = jdOf(n);
    w.whole = JnList::fromMap(cargo);
    w.middle = JnList::two(w.jdM1, 1, w.jdM2, 1);
    w.door = JnList::one(w.jdR, 1);
    // The nose seed is a single plain unit of article n at the origin, with a flat 100 x 10 border
    // as its profile.
    const std::vector<RowUnit> units = {RowUnit{PlacedUnit{0, 0, 0, 0, w.jdN}, kPlainUnit}};
    w.noseSeed.tag = JwList::fromRowUnits(units);
    w.noseSeed.profile = Profile::fromBorder(L2kBorder::flat(100, 10));
    w.noseSeed.units = units;
    w.noseSeed.density = 1;
    NoseLibrary::clearAll();
    // The library is cleared before the seed is registered for the id set of all four jds.
    NoseLibrary::of(spec).setRowSeeds(gic(*JnList::ids(JnList::fromMap(JnMap{{w.jdM1, 1}, {w.jdM2, 1}, {w.jdR, 1}, {w.jdN, 1}}))),
                                      {w.noseSeed});
    return w;
}

void testLkNN3Handoff() {
    const N3HandoffWorld w = makeN3HandoffTestWorld();
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    // Zeroed here, so the final check covers the N3 calls and the manual recooks below.
    tlsSolverState.geometryTotals = GeometryTotals();
    tlsSolverState.oracleTotals = OracleTotals();
    const char* accept = "The enabled N3 route should accept the middle and door cargo";
    unitTestCheck(qN3Feasible(c, w.whole), accept);
    unitTestCheck(!handoffSke(c, w.whole).placements.empty(), accept);
    const LkNSeed& e = theLDM.at(n3Handle(c, w.whole));

    // The middle by hand: on the nose seed's front, the first solution.
    const ProfileKey key = profileKey(L2kBorder::copy(w.noseSeed.profile), false, spec.lx, 0);
    const Jjk7 middleSeed = k7Seed(0, false, key.profile);
    const Jjk7 m = djk7(w.middle, middleSeed, spec.floorArea - Profile::area(key.profile));
    unitTestCheck(m != kNoJjk7 && !qK7Empty(m), "The selected middle end should have three bands");
    const Extraction middle = floorSection(m);
    unitTestCheck(Profile::runCount(middle.step.to) == 3, "The selected middle end should have three bands");

    // The door on the middle's end.
    const Jjk7 g = k7Seed(0, false, middle.step.to);
    // The door key must already be in the table before the manual djk7, so its presence shows that
    // N3 cooked it.
    unitTestCheck(theK7DTable.contains(Djk7Key(w.door, g)),
                  "N3 should already have cooked the door from the full middle end");
    const Jjk7 d = djk7(w.door, g, spec.floorArea - Profile::area(middle.step.to));
    unitTestCheck(d != kNoJjk7 && !qK7Empty(d), "N3 should already have cooked the door from the full middle end");
    const Extraction door = floorSection(d);

    // The expected list holds the nose units, then the middle footprints, then the door
    // footprints. Order matters because the lists are compared with ==.
    std::vector<Rect4> expected = DvFootprint::rects(DvFootprint::fromUnits(w.noseSeed.units));
    for (const Extraction* x : {&middle, &door})
        for (const Rect4& r : DvFootprint::rects(x->footprints)) expected.push_back(r);
    const std::vector<Rect4> got = DvFootprint::rects(DvFootprint::fromUnits(e.units));
    unitTestCheck(Profile::compareRuns(door.step.from, middle.step.to, 3) &&
                      door.step.fromFrame == middle.step.toFrame &&
                      Profile::compareRuns(e.profile, door.step.to, 3) && e.flipped == door.step.toFrame &&
                      got == expected,
                  "The middle-to-door handoff should preserve all bands, the frame and the combined physical "
                  "layout");

    const GeometryTotals& geometry = tlsSolverState.geometryTotals;
    const OracleTotals& oracle = tlsSolverState.oracleTotals;
    unitTestCheck(geometry.foldEvents == 0 && geometry.foldAreaLost == 0 && oracle.sections > 1 &&
                      oracle.bounds == 0 && oracle.overlap == 0 && oracle.clearance == 0 && oracle.frontier == 0 &&
                      oracle.noseDoor == 0 && oracle.sectionOverlap == 0,
                  "Production N3 extraction should check the nose and middle priors with zero folds or collisions");
}
