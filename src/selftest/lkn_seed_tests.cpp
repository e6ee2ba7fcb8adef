/*
 * Checks how a floor that does not start empty becomes profile keys and K7 seeds. It covers a
 * container's hand-laid border at two and three bands, straight and zero-depth seeds, and narrow
 * bands that are absorbed or run past. It also covers a tall band's clearance strip as seen by the
 * row anchors, the nose library seed across a band switch, and the four flatten entries starting
 * from that border. setBands changes kSteps and re-latches the K7 mode, so the checks call it
 * before building keys or seeds at a given count. Each test builds its own world first and leaves
 * the global settings as it changed them.
 */
#include "selftest/lkn_seed_tests.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "load/ctr.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/flatten_search.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/floor_geometry.h"
#include "solver/rows/nose_library.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_anchors.h"
#include "solver/stacks/d_master.h"

namespace {

// Re-latching after the write is what makes the new band count take effect, so every switch
// between 2 and 3 below goes through here.
void setBands(int steps) {
    theSettings.dpp.kSteps.value = steps;
    k7ModeLatch();
}

// Builds the expected key from (width, depth) runs, given left to right, through mergeProfile, so
// expectations can be written run by run together with the flip bit that comes out.
ProfileKey merged(std::initializer_list<std::pair<int16_t, int16_t>> runs) {
    BandList bands;
    for (const auto& [w, d] : runs) bands.add(w, d);
    return mergeProfile(bands);
}

bool same(const Profile& a, const Profile& b) { return Profile::compareRuns(a, b, 3); }

// Fails the test with a message instead of reading front() of an empty vector.
const Profile& firstSolution(Jjk7 h) {
    const std::vector<Profile>& s = k7Solutions(h);
    unitTestCheck(!s.empty(), "A seed handle should hold its profile");
    return s.front();
}

// The human seed's keys on a 100 x 200 floor.
void checkHumanSeedKeys() {
    makeDppTestWorld(100, 200, 100, 0, 0, 0, 0, 4);
    theSettings.clearance.xClearance.value = 10;
    // Read as a 40-wide band 30 deep and a 40-wide band 10 deep on the 100-wide floor; the
    // clearance is 10.
    const L2kBorder human{40, 30, 40, 10};
    Ctr c(0, 26000000, 0);
    for (const bool side : {false, true}) {
        setBands(2);
        const ProfileKey k = profileKey(human, side, 100, 10);
        // setDent is called again after each setBands, because k7Seed and profileSide are checked
        // against the count that is latched at that moment.
        c.setDent(true, human, side, 0);
        unitTestCheck(same(k.profile, Profile::fromBorder(human)) && k.flipped == side &&
                          same(firstSolution(c.k7Seed), Profile::fromBorder(human)) && c.profileSide == side,
                      "At k=2 both legacy slots and the raw human frame should remain unchanged");

        setBands(3);
        c.setDent(true, human, side, 0);
        // For side false at 3 bands, the 30-deep band gains the 10 clearance strip (40 + 10 = 50),
        // the 10-deep band keeps its 40, and the last 10 is empty: 50 + 40 + 10 = 100.
        const ProfileKey n = side ? merged({{30, 10}, {60, 30}, {10, 0}}) : merged({{50, 30}, {40, 10}, {10, 0}});
        const ProfileKey k3 = profileKey(human, side, 100, 10);
        unitTestCheck(same(k3.profile, n.profile) && k3.flipped == n.flipped &&
                          same(firstSolution(c.k7Seed), n.profile) && c.profileSide == n.flipped &&
                          c.dent.qDentAtRight == (side ? 1 : 0),
                      "The human seed should orient first, pad on physical right, raise its strip and return the kernel "
                      "frame");
    }

    // These keys are built at kSteps 3, left by the last loop pass. A zero-depth flat border must
    // give the empty Profile, and its seed must be the same handle as k7Root.
    const ProfileKey band = profileKey(L2kBorder::flat(100, 60), false, 100, 10);
    const ProfileKey none = profileKey(L2kBorder::flat(100, 0), false, 100, 10);
    unitTestCheck(same(firstSolution(k7Seed(0, false, band.profile)), Profile{100, 60, 0, 0, 0, 0}) &&
                      band.flipped == 0 && none.profile == Profile{} &&
                      k7Seed(0, false, none.profile) == k7Root(0, false),
                  "A straight seed should have one band; its zero-depth form should share the empty-floor key");

    // The range step goes from the empty profile to one full 100-wide band 60 deep. The container
    // boundary is the full 200 depth of the 100 x 200 floor.
    const ProfileStep straight = straightProfileStep(0, 60, 100);
    unitTestCheck(straight.from == Profile{} && same(straight.to, Profile{100, 60, 0, 0, 0, 0}) &&
                      same(c.boundaryStep().to, Profile{100, 200, 0, 0, 0, 0}),
                  "Range and container boundaries should produce canonical straight values");

    // The 5-wide, 10-deep band is narrower than the 10 clearance and shallower than its 30-deep
    // neighbour, so the whole 100 width ends up at 30.
    unitTestCheck(same(profileKey(L2kBorder{95, 30, 5, 10}, false, 100, 10).profile, Profile{100, 30, 0, 0, 0, 0}),
                  "A shallower band narrower than the clearance should be absorbed");
    // The 40-wide body plus its 10 strip gives 50 at depth 30, which reaches past the 5-wide
    // band's end at 45. The expected runs still sum to 100: 50 + 5 + 45.
    const ProfileKey strip = profileKey(L2kBorder{40, 30, 5, 10}, false, 100, 10);
    const ProfileKey strip0 = merged({{50, 30}, {5, 10}, {45, 0}});
    unitTestCheck(same(strip.profile, strip0.profile) && strip.flipped == strip0.flipped,
                  "A deeper body's strip should run past a shallower band narrower than the clearance into the "
                  "remainder");

    for (const bool side : {false, true}) {
        // The 1100-wide tall band is padded by the 100 clearance to 1200, and the 500-deep band
        // keeps the remaining 1200 of the 2400 floor.
        const ProfileKey t = profileKey(L2kBorder{1100, 2000, 1300, 500}, side, 2400, 100);
        unitTestCheck(same(t.profile, Profile{1200, 2000, 1200, 500, 0, 0}) && t.flipped == side,
                      "The library seed should include the tall band's clearance in either physical orientation");
        const RowExtent row{1000, 500, 1000, 1100, 1};
        const LkNFloor deck{2400, 6000, 100, nullptr, 0};
        RowAnchor anchors[kMaxRowAnchors];
        // Fills at most kMaxRowAnchors entries and returns how many it filled; only the first n
        // are read.
        const int n = rowAnchors(t.profile, row, deck, anchors);
        bool low = false;
        for (int i = 0; i < n; ++i) {
            // 1100 is the tall band's edge before padding; with the 100 strip the band ends at
            // 1200.
            unitTestCheck(anchors[i].x != 1100, "No kernel anchor may touch the legacy tall band's unpadded edge");
            RowPlacement placed;
            // Anchors the profile refuses are skipped, and so are rows that rest at 2000 or
            // deeper, the tall band's depth. Only the remaining low rows must start at x 1200 or
            // beyond.
            if (!profileAccepts(t.profile, row, anchors[i].x, deck, placed) || placed.rest >= 2000) continue;
            unitTestCheck(placed.x >= 1200, "A low row should start beyond the tall band's clearance strip");
            low = true;
        }
        unitTestCheck(n > 0 && low, "The protected seed should still admit a low row beside the tall band");
    }
}

// The nose library's seed on a 2400 x 6000 floor.
void checkNoseLibrarySeed() {
    makeDppTestWorld(2400, 6000, 2400, 0, 0, 0, 0, 4);
    // A 600 x 1200 footprint on the 2400 x 6000 floor; the library is looked up for this jd below.
    const uint32_t jd = theDMaster.findOrAdd(OrientedFootprint(600, 1200, OrientSet(3)));
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    NoseLibrary& library = NoseLibrary::of(spec);
    const Profile deeperSecond{1200, 600, 1200, 1200, 0, 0};
    const LkNSeed* o = nullptr;
    // Picks the library's single seed whose second band (1200 deep) is deeper than its first (600
    // deep). If several match, the last one is kept.
    for (const LkNSeed* s : library.singleSeeds(jd))
        if (same(s->profile, deeperSecond)) o = s;
    unitTestCheck(o != nullptr, "The nose library should contain the hand-built seed whose second band is deeper");
    const LkNSeed seed = *o;
    // Makes this copied seed the only row seed under its tag's ids, which the loop then expects to
    // survive both band switches unchanged.
    library.setRowSeeds(seed.tag->ids, {seed});

    const char* message = "The solver should convert the library seed and its frame at k=3, retaining the cached k=2 "
                          "source across a switch";
    // Runs k=3 before k=2. At 3 the entry's bands must come back deeper first with the flip bit
    // toggled. At 2 the original profile and flip must return, and the stored row seed must keep
    // its k=2 shape.
    for (const int steps : {3, 2}) {
        setBands(steps);
        // entryFor gives -1 when the count is rejected, so the id is checked before at() reads it.
        const int32_t id = theLDM.entryFor(0, seed.tag);
        unitTestCheck(id != -1, "The exact nose-library count should be accepted without a middle or door section");
        const LkNSeed& f = theLDM.at(id);
        const Profile u = steps == 3 ? Profile{1200, 1200, 1200, 600, 0, 0} : deeperSecond;
        const uint8_t side = steps == 2 ? seed.flipped : static_cast<uint8_t>(seed.flipped == 0 ? 1 : 0);
        const std::vector<const LkNSeed*>& kept = NoseLibrary::of(spec).rowSeeds(seed.tag->ids);
        unitTestCheck(same(f.profile, u) && same(firstSolution(k7Seed(0, false, f.profile)), u) &&
                          f.flipped == side && kept.size() == 1 && same(kept.front()->profile, deeperSecond),
                      message);
    }
}

}  // namespace

void testLkNSeeds() {
    // The nose library check makes its own 2400 x 6000 world, so it does not depend on the 100 x
    // 200 world before it.
    checkHumanSeedKeys();
    checkNoseLibrarySeed();
}

void testLkNSeedStarts() {
    const BTopologyFixture f = makeBModelTestWorld();
    theSettings.dpp.lknOracle = true;
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    // Shrinks the container type to 250 x 400 x 600, with the door and nose matching and one
    // height of 400. derive() runs only after every field is set.
    spec.lx = 250;
    spec.ly = 400;
    spec.lz = 600;
    spec.lxDoor = 250;
    spec.lyDoor = 400;
    spec.lyNose = 400;
    theCtrSpecMaster.topHeight = 400;
    theCtrSpecMaster.heights = {400};
    spec.derive();
    theSettings.clearance.xClearance.value = 0;
    // One piece of the fixture's top article, given as cargo to every section.
    const JnList* cargo = JnList::one(static_cast<uint32_t>(f.jeTop), 1);
    // With xClearance 0, the k=3 start puts the 150-wide, 100-deep band before the 100-wide,
    // 50-deep one: 150 + 100 = 250, the new lx.
    const L2kBorder human{100, 50, 150, 100};

    for (const int steps : {3, 2}) {
        for (const bool side : {false, true}) {
            setBands(steps);
            // The totals are cleared for each pass so the overlap check below sees only this
            // pass's entries.
            tlsSolverState.oracleTotals = OracleTotals();
            Ctr c(0, 26000000, 0);
            c.setDent(true, human, side, 0);
            const Profile start = steps == 3 ? Profile{150, 100, 100, 50, 0, 0} : Profile::fromBorder(human);
            // At k=3 the kernel frame is the inverse of side; at k=2 the start frame is always 0
            // for these three entries.
            const uint8_t frame = steps == 3 ? (side ? 0 : 1) : 0;

            const std::vector<Ske> sections = flattenSections(c, {cargo, cargo});
            const Ske shortest = gskeForCtr(c, cargo);
            const Ske single = flattenOne(c, cargo);
            const std::vector<Ske> multi = flattenMulti(c, {cargo, cargo});
            unitTestCheck(sections.size() == 2 && multi.size() == 2 && !shortest.placements.empty() &&
                              !single.placements.empty(),
                          "All four extraction entries should realize the human-seeded fixture");
            const auto startsAt = [](const Ske& s, const Profile& p, uint8_t bit) {
                return same(s.frame.from, p) && s.frame.fromFrame == bit;
            };
            unitTestCheck(startsAt(sections[0], start, frame) && startsAt(shortest, start, frame) &&
                              startsAt(single, start, frame),
                          "Multi-section, shortest and single Flatten starts should use the kernel frame only at k=3");
            // Multi-section Flatten differs only at k=2, where it keeps the raw side bit instead
            // of 0.
            unitTestCheck(startsAt(multi[0], start, steps == 3 ? (side ? 0 : 1) : (side ? 1 : 0)),
                          "Multi-section Flatten should use the composed frame at k=3 and the original raw bit at k=2");
            // Each second section must start exactly at the first section's end profile and end
            // frame.
            for (const std::vector<Ske>* run : {&sections, &multi})
                unitTestCheck(startsAt((*run)[1], (*run)[0].frame.to, (*run)[0].frame.toFrame),
                              "Each following section should retain the preceding child's full state and frame");

            // The occupancy checks run only at k=3, on the same container after the border has
            // been widened.
            if (steps != 3) continue;
            unitTestCheck(tlsSolverState.oracleTotals.sectionOverlap == 0,
                          "The four entries should clear the human occupancy");
            // The whole floor taken by hand: every placement clashes with it.
            c.dent.protrudeW = spec.lx;
            c.dent.protrudeZ = spec.lz;
            c.dent.dentW = 0;
            c.dent.dentZ = spec.lz;
            // The totals are cleared before each call so that a non-zero overlap belongs to that
            // call alone.
            tlsSolverState.oracleTotals = OracleTotals();
            gskeForCtr(c, cargo);
            unitTestCheck(tlsSolverState.oracleTotals.sectionOverlap != 0,
                          "Shortest extraction should pass human occupancy to the oracle");
            tlsSolverState.oracleTotals = OracleTotals();
            flattenOne(c, cargo);
            unitTestCheck(tlsSolverState.oracleTotals.sectionOverlap != 0,
                          "Single Flatten should pass human occupancy to the oracle");
        }
    }
}
