/*
 * Checks that SideAvoid::fix, when it repairs a failed corner-height block check, respects the
 * lateral clearance setting. Each test builds the B-model world, interns a block and takes the
 * failed qBrAppend result. It then repairs along path 1 (the failure keeps its Br) and path 0 (the
 * Br is dropped), using a recheck that reruns qBrAppend on a fresh entry with the side codes of
 * the proposed nose/door counts. testLkNClearanceCandidate compares the chosen shift under
 * clearance 0 and 100 against another row of the section. testLkNShiftedStart compares it against
 * prior cargo given as the section's start profile.
 */
#include "selftest/lkn_clearance_tests.h"

#include <optional>
#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/b_topology_checks.h"
#include "selftest/side_avoid_worlds.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/bc_list.h"
#include "solver/blocks/side_avoid.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/side_avoid_fix.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// A block request of one bc and its floor units, with the probe that checks
// it at one nose corner unit, on container type 0.
struct ClearanceRequest {
    Br br;
    QBrReq probe;
};

ClearanceRequest requestOf(Bc bc, const JnList* units) {
    ClearanceRequest r;
    r.br.bcs = {bc};
    r.br.dnc = units;
    r.probe = QBrReq{0, units, {64}};
    return r;
}

// Container type 0 with the given heights, corner fittings 100 wide, 10 high
// and a 200 deep nose, the door as wide as the floor.
void setClearanceCorners(int16_t h) {
    // The second corner height is h - 20. derive runs after dzCorner is set so that the derived
    // fields include the 200 depth.
    setTestCtrSpecCorners(h, static_cast<int16_t>(h - 20));
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.dzCorner = 200;
    spec.derive();
}

// The failed check of the request on a fresh entry; its failed Br is
// present when the fixture reaches the shape path.
QBrResult failedCheck(const ClearanceRequest& r) {
    // A fresh entry per call keeps one check's stored state out of the next.
    EtoBBEntry e = makeTestEtoBBEntry(r.br);
    return theEtoBBMemo.qBrAppend(e, r.probe);
}

// The repair along path 1 (the failure keeps its failed Br) or path 0 (it
// drops it), the block check rerun on a fresh entry.
SideAvoidFix fixOf(const ClearanceRequest& r, const DjLayout& section, QBrResult failure, int path) {
    // Path 0 clears the failed Br, so fix works from the failure alone.
    if (path == 0) failure.br.reset();
    EtoBBEntry e = makeTestEtoBBEntry(r.br);
    // The recheck ignores the proposed footprints, reruns the block check with side codes built
    // from the counts, and reports only ok.
    const BrRecheck recheck = [&](const std::vector<DvFootprint>&, NoseDoorCounts counts) {
        return theEtoBBMemo.qBrAppend(e, QBrReq{0, r.br.dnc, sideCodesOf(counts)}).ok;
    };
    return SideAvoid::fix(theCtrSpecMaster.at(0), r.br.dnc, section, failure, recheck);
}

bool oneShift(const SideAvoidFix& x, const DvShift& s, int path) {
    // Exactly one shift equal to s, with the returned Br present on path 1 and absent on path 0.
    return x.ok && x.shifts.size() == 1 && x.shifts[0] == s && x.br.has_value() == (path == 1);
}

int32_t rowViolations(const DjLayout& section, const SideAvoidFix& x, const std::vector<uint8_t>& rows) {
    // Applies the shifts to the section's footprints. Returns -1 if shiftDvs yields nothing,
    // otherwise the number of close pairs among rows 1 and 2 at distance 100.
    const std::optional<std::vector<DvFootprint>> moved = SideAvoidGeom::shiftDvs(section.dvs, x.shifts);
    return moved ? SideAvoidGeom::closeRowPairs(*moved, rows, 100) : -1;
}

// Builds a band list from (width, depth) pairs in order and merges it into a key. Its profile and
// flipped flag become the section start.
ProfileKey merged(std::initializer_list<std::pair<int16_t, int16_t>> bands) {
    BandList list;
    for (const auto& [w, d] : bands) list.add(w, d);
    return mergeProfile(list);
}

}  // namespace

void testLkNClearanceCandidate() {
    const BTopologyFixture f = makeBModelTestWorld();
    theSettings.dpp.kSteps.value = 3;
    k7ModeLatch();
    theSettings.clearance.xClearance.value = 100;
    // A block of two copies of the base unit. Three of these blocks form the bc of the request.
    const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueBase)})));
    const B& b = theBMemo.at(jb);
    std::vector<uint32_t> three = {jb, jb, jb};
    const ClearanceRequest r = requestOf(gbcOf(three), JnList::one(b.jdBase, 3));
    setClearanceCorners(b.baseHeight);

    const auto at = [&](int16_t x, int16_t z) { return DvFootprint(b.jdBase, 0, Xzy(x, z, 0)); };
    // Footprints at (0,100), (400,0) and (400,200). rowSizes {1, 2} makes the first footprint one
    // row and the other two a second row, which rowViolations compares.
    DjLayout section = makeFloorSection(0, {at(0, 100), at(400, 0), at(400, 200)});
    section.rowSizes = {1, 2};
    const QBrResult q = failedCheck(r);
    unitTestCheck(!q.ok && q.br.has_value(), "The candidate fixture should reach the B-shape path from a corner-height failure");

    for (const int path : {1, 0}) {
        // With clearance 0 the fix picks the horizontal shift {0,100,0}, leaving one close row
        // pair. With clearance 100 it must skip that shift and return the vertical {0,0,100} with
        // none.
        theSettings.clearance.xClearance.value = 0;
        const SideAvoidFix wide = fixOf(r, section, q, path);
        unitTestCheck(oneShift(wide, DvShift{0, 100, 0}, path) && rowViolations(section, wide, {1, 2}) == 1,
                      "Both fix paths should first prefer the horizontal move that closes the external row gap");
        theSettings.clearance.xClearance.value = 100;
        const SideAvoidFix kept = fixOf(r, section, q, path);
        unitTestCheck(oneShift(kept, DvShift{0, 0, 100}, path) && rowViolations(section, kept, {1, 2}) == 0,
                      "Both fix paths should skip that candidate and return the clearance-valid vertical move");
    }
}

void testLkNShiftedStart() {
    makeBModelTestWorld();
    theSettings.dpp.kSteps.value = 3;
    k7ModeLatch();
    theSettings.clearance.xClearance.value = 10;
    const int32_t je = theEMaster.internPiece(90, 500, 100, 10, 100);
    // The unit master is cooked after the new piece is interned and before its default unit is
    // read. Only the low 30 bits of that unit are kept.
    theUeMaster.cook();
    const Jje u = unitOf(gDefaultJue(je) & ((1 << 30) - 1));
    const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({u, u})));
    const B& b = theBMemo.at(jb);
    const ClearanceRequest r = requestOf(gbcOne(jb), JnList::one(b.jdBase, 1));
    setClearanceCorners(b.baseHeight);
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    // Door and container width are both set to 2400. derive is called again after these edits.
    spec.lxDoor = 2400;
    spec.lx = 2400;
    spec.dzCorner = 200;
    spec.derive();

    DjLayout section = makeFloorSection(0, {DvFootprint(b.jdBase, 0, Xzy(0, 0, 0))});
    section.rowSizes = {1};
    const QBrResult q = failedCheck(r);
    unitTestCheck(!q.ok && q.br.has_value(), "The 90x500 row should fail the 100x200 corner-height check");

    // The two starts differ only in their first two bands: 90 then 1120 wide, against 190 then
    // 1020.
    const ProfileKey prior = merged({{90, 0}, {1120, 2000}, {1190, 0}});
    const ProfileKey edge = merged({{190, 0}, {1020, 2000}, {1190, 0}});
    for (const int path : {1, 0}) {
        // Each pass resets the start to an empty profile with dent 0 before the first fix.
        section.start = Profile();
        section.startDent = 0;
        unitTestCheck(oneShift(fixOf(r, section, q, path), DvShift{0, 100, 0}, path),
                      "Without prior cargo both fix paths should choose the horizontal move");

        section.start = prior.profile;
        section.startDent = prior.flipped;
        const SideAvoidFix x = fixOf(r, section, q, path);
        // Only a successful fix is inspected. It must have a shift other than the +100 horizontal
        // one, and no moved footprint may reach x in (90, 1210) with z0 below 2000.
        if (x.ok) {
            const std::optional<std::vector<DvFootprint>> moved = SideAvoidGeom::shiftDvs(section.dvs, x.shifts);
            bool clear = moved.has_value() && !x.shifts.empty() && !(x.shifts[0] == DvShift{0, 100, 0});
            if (moved)
                for (const DvFootprint& fp : *moved) {
                    const Rect4 rc = fp.rect();
                    if (rc.x1 > 90 && rc.x0 < 1210 && rc.z0 < 2000) clear = false;
                }
            unitTestCheck(clear, "Both fix paths should refuse the +100 move under the prior [100,1200]x[0,2000] cargo and its strips");
        }

        section.start = edge.profile;
        section.startDent = edge.flipped;
        // With the edge start, the same +100 horizontal shift must be the single accepted move.
        const SideAvoidFix y = fixOf(r, section, q, path);
        unitTestCheck(y.ok && y.shifts.size() == 1 && y.shifts[0] == DvShift{0, 100, 0},
                      "A move ending at the prior band's strip edge keeps the clearance and is accepted");
    }
}
