/*
 * Checks the container spec's fitting and door-frame queries, the per-id nose/door counts
 * recomputed from placed footprints, the row kernel's nose annotation against those counts, the
 * door zone behind a length margin, the spec master's 32-spec limit and the L2k border arithmetic.
 * Most tests read spec 0 from global masters (theCtrMaster, theCtrSpecMaster, theDMaster,
 * theDppMemo), so each one sets those masters up itself before checking, mostly with
 * makeDppTestWorld.
 */
#include "selftest/floor_spec_tests.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/jn_list.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/n0_extraction.h"
#include "solver/rows/n0_step.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_plan.h"
#include "solver/stacks/d_master.h"

namespace {

// 100 wide, 100 high and 200 long; fittings 10 wide, 5 high and 20 deep;
// a door 70 wide and 80 high behind a 30 deep frame.
CtrSpec makeSideObstacleSpec() {
    CtrSpec s;
    s.lx = 100;
    s.ly = 100;
    s.lz = 200;
    s.dxCorner = 10;
    s.dyCorner = 5;
    s.dzCorner = 20;
    s.lyNose = 95;
    s.dzDoor = 30;
    s.lxDoor = 70;
    s.lyDoor = 80;
    s.derive();
    return s;
}

// The position of id in the list's ascending ids (the first not less).
size_t positionOf(const JnList* list, uint32_t id) {
    // lower_bound needs idSeq in ascending order; an id missing from the list gives the position
    // of the next larger id, or ids.size() when none is larger.
    const std::vector<uint32_t>& ids = *list->idSeq;
    return static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
}

// The nose/door byte of the id at position i: 64 x nose hits + door hits.
uint32_t noseDoorByte(NoseDoorCounts counts, size_t i) { return 64 * noseHits(counts, i) + doorHits(counts, i); }

// The footprint's rectangle after `move`, its height kept.
template <class Move>
void moveRect(DvFootprint& f, Move move) {
    Rect4 r = f.rect();
    move(r);
    // The old y goes back in, so only x and z move.
    f.pos = BlockPos::fromRect(r, f.pos.y);
}

DvFootprint footprintAt(int32_t jd, int16_t x, int16_t z) {
    return DvFootprint(static_cast<uint32_t>(jd), 0, Xzy(x, z, 0));
}

}  // namespace

void testCtrSpecSideObstacleGeometry() {
    const CtrSpec s = makeSideObstacleSpec();
    // This rectangle (x 40 to 60, z 30 to 50) lies past the fittings' 20 depth, away from both
    // side walls and well short of z 170, where the 30 deep frame of the 200 long floor begins, so
    // every query is clear.
    const Rect4 m(40, 30, 60, 50);
    unitTestCheck(!s.overlapsNose(m, 0), "CtrSpec middle spc should clear X0 top corner");
    unitTestCheck(!s.overlapsNose(m, 1), "CtrSpec middle spc should clear X1 top corner");
    unitTestCheck(s.noseSidesHit(m).empty(), "CtrSpec middle spc should report no top-corner sides");
    unitTestCheck(!s.overlapsDoorRecess(m, 0), "CtrSpec middle spc should clear X0 rear door frame");
    unitTestCheck(!s.overlapsDoorRecess(m, 1), "CtrSpec middle spc should clear X1 rear door frame");

    // x 5 to 20 and z 5 to 15 cut into the X0 fitting (x below 10, z below 20) but stay far from x
    // 90, where the X1 fitting starts, so only side 0 is hit.
    const Rect4 r0(5, 5, 20, 15);
    unitTestCheck(s.overlapsNose(r0, 0), "CtrSpec X0 corner clash not detected");
    unitTestCheck(!s.overlapsNose(r0, 1), "CtrSpec X0 corner spc should not hit X1");
    unitTestCheck(s.noseSidesHit(r0) == std::vector<int>{0}, "CtrSpec X0 top-corner side list changed");
    unitTestCheck(s.overlapsAnyNose(r0), "CtrSpec combined top-corner query should still detect X0");

    const Rect4 r1(80, 5, 95, 15);
    unitTestCheck(!s.overlapsNose(r1, 0), "CtrSpec X1 corner spc should not hit X0");
    unitTestCheck(s.overlapsNose(r1, 1), "CtrSpec X1 corner clash not detected");
    unitTestCheck(s.noseSidesHit(r1) == std::vector<int>{1}, "CtrSpec X1 top-corner side list changed");

    unitTestCheck(s.noseSidesHit(Rect4(5, 5, 95, 15)) == std::vector<int>{0, 1},
                  "CtrSpec both top-corner side list changed");

    // Both sit inside the frame (z 180 to 190); d0 reaches below x 15 and d1 above x 85, the
    // strips the 70 wide door leaves at each wall.
    const Rect4 d0(5, 180, 20, 190);
    const Rect4 d1(80, 180, 95, 190);
    unitTestCheck(s.overlapsDoorRecess(d0, 0), "CtrSpec X0 rear door frame clash not detected");
    unitTestCheck(!s.overlapsDoorRecess(d0, 1), "CtrSpec X0 rear door frame spc should not hit X1");
    unitTestCheck(!s.overlapsDoorRecess(d1, 0), "CtrSpec X1 rear door frame spc should not hit X0");
    unitTestCheck(s.overlapsDoorRecess(d1, 1), "CtrSpec X1 rear door frame clash not detected");

    // Touching counts as clear: these rectangles end at the fitting's x 10, start at its z 20,
    // start at the recess edge x 15 or end at the frame start z 170.
    unitTestCheck(!s.overlapsNose(Rect4(10, 0, 20, 20), 0), "CtrSpec top-corner edge touch should be clear");
    unitTestCheck(!s.overlapsNose(Rect4(0, 20, 10, 30), 0), "CtrSpec top-corner z edge touch should be clear");
    unitTestCheck(!s.overlapsDoorRecess(Rect4(15, 180, 25, 190), 0),
                  "CtrSpec rear door frame edge touch should be clear");
    unitTestCheck(!s.overlapsDoorRecess(Rect4(5, 160, 10, 170), 0),
                  "CtrSpec rear door frame z edge touch should be clear");
}

void testCtrSpecNoseDoorCountsFromDvs() {
    const DppTestWorld w = makeDppTestWorld(100, 200, 70, 30, 10, 5, 20, 4);
    const CtrSpec& s = theCtrSpecMaster.at(0);
    const uint32_t small = static_cast<uint32_t>(w.jd40x30);
    const uint32_t wide = static_cast<uint32_t>(w.jd60x40);
    const JnList* mixed = JnList::two(small, 1, wide, 1);

    // Both footprints sit at x 20, past the fitting depth and before the frame, so every byte is
    // 0; the payload holds two entries per id (4 here, 2 for one id below).
    const NoseDoorCounts clear =
        s.noseAndDoorCounts(mixed, {footprintAt(w.jd40x30, 20, 50), footprintAt(w.jd60x40, 20, 90)});
    unitTestCheck(clear->size() == 4 && noseDoorByte(clear, 0) == 0 && noseDoorByte(clear, 1) == 0,
                  "CtrSpec DV nose/door recompute should report all clear slots");

    // At z 0 one footprint starts at x 0 and the other ends at x 100, so each reaches a different
    // side fitting: two nose hits on the one id and no door hit.
    const NoseDoorCounts two = s.noseAndDoorCounts(JnList::one(small, 2),
                                                   {footprintAt(w.jd40x30, 0, 0), footprintAt(w.jd40x30, 60, 0)});
    unitTestCheck(two->size() == 2, "CtrSpec DV nose count payload size changed");
    unitTestCheck(noseHits(two, 0) == 2, "CtrSpec DV recompute should count two nose hits");
    unitTestCheck(doorHits(two, 0) == 0, "CtrSpec DV recompute should not count nose hits as door hits");

    // The small footprint at the origin hits the X0 fitting; the wide one at z 145, 40 deep,
    // reaches z 185, past 170. noseDoorByte packs these as 64 (one nose hit) and 1 (one door hit).
    std::vector<DvFootprint> placed = {footprintAt(w.jd40x30, 0, 0), footprintAt(w.jd60x40, 20, 145)};
    const NoseDoorCounts both = s.noseAndDoorCounts(mixed, placed);
    unitTestCheck(both->size() == 4, "CtrSpec DV mixed count payload size changed");
    // The list keeps its ids in ascending order, so each byte's position is looked up rather than
    // taken from the order the ids were passed.
    const size_t iSmall = positionOf(mixed, small);
    const size_t iWide = positionOf(mixed, wide);
    unitTestCheck(noseDoorByte(both, iSmall) == 64, "CtrSpec DV recompute should count the first jd as nose-only");
    unitTestCheck(noseDoorByte(both, iWide) == 1, "CtrSpec DV recompute should count the second jd as door-only");

    // Shifted to x 20 to 60, the small footprint clears the fitting, while the unchanged wide one
    // must keep its byte of 1.
    moveRect(placed[0], [](Rect4& r) { r.shiftX(20); });
    const NoseDoorCounts shifted = s.noseAndDoorCounts(mixed, placed);
    unitTestCheck(noseDoorByte(shifted, iSmall) == 0,
                  "CtrSpec shifted DV recompute should clear only the shifted nose jd");
    unitTestCheck(noseDoorByte(shifted, iWide) == 1,
                  "CtrSpec shifted DV recompute should preserve the unaffected door jd");
}

void testCtrSpecNoseCountFlushRowMatchesPlacement() {
    makeDppTestWorld(100, 200, 100, 0, 10, 5, 20, 4);
    const CtrSpec& s = theCtrSpecMaster.at(0);
    // A 70 wide protrusion at z 160 beside a 30 wide dent at z 130 (fields protrudeW, protrudeZ,
    // dentW, dentZ).
    const L2kBorder parent{70, 160, 30, 130};
    // The row of two units, 2w long, starts at one side wall in the fitting
    // there; it reaches the far fitting only when longer than the width less
    // that fitting (90): a row of exactly 90 only touches its edge.
    struct Case {
        int16_t width;
        uint32_t nose;
    };
    // Rows 80, 88 and 90 long hit one fitting; 92 passes 90 and hits both.
    for (const Case& c : {Case{40, 1}, Case{44, 1}, Case{45, 1}, Case{46, 2}}) {
        const int16_t width = c.width;
        const uint32_t jd = theDMaster.findOrAdd(OrientedFootprint(width, 30, OrientSet(1)));
        const DV row(jd, 0, 2);
        L2kBorder child;
        uint8_t annotation = 0;
        stepN0(s, parent, row, row.extent(), true, child, annotation);
        // The top two bits carry the nose count, the same layout that noseDoorByte builds with its
        // factor of 64.
        const uint32_t nose = annotation >> 6;
        std::vector<DvFootprint> units;
        std::vector<Rect4> gaps;
        uint8_t flipped = 0;
        extractN0Step(s, parent, child, row, true, true, units, false, gaps, flipped);
        // The units are mirrored about z 200, the floor's length, before the spec counts them
        // against the kernel's annotation.
        for (DvFootprint& u : units) moveRect(u, [](Rect4& r) { r.mirrorZ(200); });
        const NoseDoorCounts counts = s.noseAndDoorCounts(JnList::one(jd, 2), units);
        unitTestCheck(noseHits(counts, 0) == nose,
                      "Door-first row nose count should match the castings its placed columns touch");
        unitTestCheck(nose == c.nose,
                      "Door-first row should count the far casting only when it is longer than the width less that casting");
    }
}

void testCtrSpecDoorFrameBehindLengthMargin() {
    for (int16_t clearance : {10, 30, 50}) {
        const DppTestWorld w = makeDppTestWorld(100, 200, 100, 30, 0, 0, 0, 4);
        theCtrMaster.rows[0].clearanceZ = clearance;
        theCtrMaster.rows[0].lyb = 80;
        // rebuild runs after the row edits so that spec 0 carries the new clearanceZ and lyb.
        theCtrSpecMaster.rebuild();
        const CtrSpec& s = theCtrSpecMaster.at(0);
        // a ends at z 130 and b one past it, so for every clearance the door zone and the door
        // height class begin at 130.
        const Rect4 a(0, 90, 40, 130);
        const Rect4 b(0, 91, 40, 131);
        unitTestCheck(!s.reachesDoorZone(a), "CtrSpec door cap should start at the frame, not inside the length margin");
        unitTestCheck(s.reachesDoorZone(b), "CtrSpec door cap should hold a Ba lifting into the frame");
        unitTestCheck(s.sideCodeAt(a) == s.hcMiddle, "CtrSpec height class should stay middle up to the frame");
        unitTestCheck(s.sideCodeAt(b) == s.hcDoor, "CtrSpec height class should be door past the frame");

        // Three 60 by 40 units in a column of 40 deep rows give lzMin 120, short of 130, so the
        // low six door bits must be 0.
        const DppEntry& e = theDppMemo.entry(
            theDppMemo.slotFor(k7Root(0, false), JnList::one(static_cast<uint32_t>(w.jd60x40), 3), s.floorArea));
        unitTestCheck(e.lzMin == 120, "CtrSpec door-frame floor plan should be a three-row column");
        const std::vector<uint8_t>& payload = *e.keyList(static_cast<size_t>(e.lzMinIndex));
        unitTestCheck((payload.at(0) & 63) == 0, "CtrSpec floor-plan door count should start at the frame");
    }
}

void testCtrSpecMasterRejectsK7CapacityOverflow() {
    // With the profile reset and the rows replaced, rebuild sees only these 33 rows, which differ
    // in lx and lxb (100 to 132).
    theAccountProfile = AccountProfile();
    theCtrMaster.rows.clear();
    for (int16_t i = 0; i <= 32; ++i) {
        CtrRow row;
        row.jRow = i;
        row.lx = static_cast<Len>(100 + i);
        row.lz = 200;
        row.ly = 100;
        row.lxb = static_cast<Len>(100 + i);
        row.lyb = 100;
        row.vol = int64_t{100 + i} * 100 * 200;
        row.wv = 30000000;
        theCtrMaster.rows.push_back(row);
    }
    theCtrMaster.count = 33;
    bool refused = false;
    // refused becomes true only when rebuild throws runtime_error with a message that mentions 32;
    // no throw, or another message, leaves it false.
    try {
        theCtrSpecMaster.rebuild();
    } catch (const std::runtime_error& e) {
        refused = std::string(e.what()).find("32") != std::string::npos;
    }
    unitTestCheck(refused, "masterdata with 33 distinct container specs should fail at the K7 boundary");
}

void testL2kBorderOperations() {
    // From {70, 40, 30, 30}: transferWidth moves 10 of width from the dent to the protrusion (80
    // and 20), shiftZ raises both ends (45 and 35), and advanceProtrude raises only the protrusion
    // (50).
    L2kBorder b{70, 40, 30, 30};
    b.transferWidth(10);
    unitTestCheck(b.protrudeW == 80 && b.dentW == 20, "L2k width transfer changed");
    b.shiftZ(5);
    unitTestCheck(b.protrudeZ == 45 && b.dentZ == 35, "L2k whole-border z shift changed");
    b.advanceProtrude(5);
    unitTestCheck(b.protrudeZ == 50 && b.dentZ == 35, "L2k protruding z advance changed");
    // Raising the dent 15 levels it at 50, which keeps the roles and returns false; 1 more passes
    // 50, so the former dent, 20 wide at 51, becomes the protrusion and the call returns true.
    const bool sameDepthSwapped = b.advanceDent(15, 100);
    unitTestCheck(!sameDepthSwapped && b.dentZ == 50 && b.protrudeZ == 50 && b.dentW == 20,
                  "L2k equal-z dent advance should retain the dent width without swapping");
    const bool crossingSwapped = b.advanceDent(1, 100);
    unitTestCheck(crossingSwapped && b == L2kBorder{20, 51, 80, 50},
                  "L2k strict crossing should swap protruding and dent roles");

    const L2kBorder r{70, 40, 30, 30};
    // With the dent 10 below the protrusion: 5 deep leaves it at 35, 10 deep levels it into the
    // flat {100, 40, 0, 40}, and 15 deep overtakes it as {20, 45, 80, 40}.
    unitTestCheck(L2kBorder::placeOnDent(100, r, 20, 5) == L2kBorder{70, 40, 30, 35},
                  "L2k shorter dent-side placement changed");
    unitTestCheck(L2kBorder::placeOnDent(100, r, 20, 10) == L2kBorder{100, 40, 0, 40},
                  "L2k exact dent fill should retain its existing straight canonicalization");
    unitTestCheck(L2kBorder::placeOnDent(100, r, 20, 15) == L2kBorder{20, 45, 80, 40}, "L2k dent-side overtake changed");
    unitTestCheck(L2kBorder::placeBehind(100, r, 70, 15) == L2kBorder{70, 55, 30, 40},
                  "L2k full-width back placement changed");

    // A flat border has dentW 0 and equal ends, so hasDent is false; r's dentDepth is 40 less 30.
    const L2kBorder f = L2kBorder::flat(100, 40);
    unitTestCheck(f == L2kBorder{100, 40, 0, 40} && !f.hasDent(),
                  "L2k straight factory should preserve the canonical equal endpoints");
    unitTestCheck(r.dentDepth() == 10, "L2k dent-depth query should return the endpoint difference");
    const L2kBorder z = L2kBorder::flat(100, 0);
    unitTestCheck(z.protrudeZ == 0 && z.dentZ == 0 && z.dentW == 0,
                  "L2k identity should continue to ignore the stored protruding width");
}
