/*
 * Fills in plain records for the side-avoid self-tests by reading block, D and container data from
 * the process-wide memos and master. The corner set-ups edit container type 0 in place, each
 * building on the one before: setTestCtrSpecHeights, then setTestCtrSpecCorners, then
 * setTestNarrowCtrSpecCorners, so each later call overwrites the fields the earlier one set.
 */
#include "selftest/side_avoid_worlds.h"

#include "core/jn_list.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "selftest/b_topology_checks.h"
#include "solver/blocks/b_memo.h"
#include "solver/rows/floor_geometry.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

CtrSpec makeSideAvoidTestCtrSpec(int16_t lx, int16_t lz) {
    CtrSpec spec;
    spec.lx = lx;
    spec.lz = lz;
    spec.ly = 200;
    spec.dxCorner = 30;
    spec.dyCorner = 20;
    spec.dzCorner = 20;
    spec.lyNose = 180;
    spec.dzDoor = 0;
    spec.lxDoor = 300;
    spec.lyDoor = 200;
    // derive runs last, after every raw size is set, so the derived fields match them.
    spec.derive();
    return spec;
}

DvFootprint makeTestDvFootprintOfB(const B& b, int16_t x, int16_t z) {
    const D& d = B::dBase(b);
    // Stays 0 when no orientation bit in 0..5 is set; otherwise the loop stops at the lowest set
    // bit, so a D allowing 2 and 4 gives 2.
    uint8_t orient = 0;
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) {
            orient = o;
            break;
        }
    return DvFootprint(d.jd, orient, Xzy(x, z, 0));
}

QokFail makeQokFailForJb(uint32_t jb) {
    const B& b = theBMemo.at(jb);
    QokFail q;
    q.found = true;
    q.ijd = 0;
    q.jd = b.jdBase;
    q.id = 0;
    q.jb = jb;
    q.h = b.baseHeight;
    // The cap sits one below the base height, so overshoot 1 equals h minus hcap: a base height of
    // 200 gives a cap of 199.
    q.hcap = static_cast<int16_t>(b.baseHeight - 1);
    q.overshoot = 1;
    return q;
}

DjLayout makeFloorSectionForSpec(const CtrSpec& spec, const std::vector<DvFootprint>& dvs) {
    const ProfileStep step = straightProfileStep(0, spec.lz, spec.lx);
    DjLayout layout;
    layout.start = step.from;
    layout.end = step.to;
    layout.dvs = dvs;
    return layout;
}

DjLayout makeFloorSection(int32_t jCtrSpec, const std::vector<DvFootprint>& dvs) {
    return makeFloorSectionForSpec(theCtrSpecMaster.at(jCtrSpec), dvs);
}

B makeTopEqOneMemberB(const BTopologyFixture& f, int16_t dx, int16_t dz) {
    const uint32_t jeq = theEqMemo.intern({EqMember{EqMember::makePos(dx, dz, 0), unitOf(f.jueTop)}});
    return B(theEpMemo.intern({unitOf(f.jueBase), makeJje(kJjeEq, jeq)}));
}

void setTestCtrSpecCorners(int16_t main, int16_t low) {
    setTestCtrSpecHeights(main, low);
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.lxDoor = spec.lx;
    spec.dzDoor = 0;
    spec.dxCorner = 100;
    spec.dyCorner = 10;
    spec.dzCorner = 100;
    // Rerun after the corner edits so the derived fields follow the new sizes.
    spec.derive();
}

void setTestNarrowCtrSpecCorners() {
    setTestCtrSpecCorners(200, 180);
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.lx = 600;
    spec.lxDoor = 600;
    spec.dxCorner = 250;
    spec.dzCorner = 100;
    // Derived again because lx and the fittings changed after setTestCtrSpecCorners derived.
    spec.derive();
}

EtoBBEntry makeTestEtoBBEntry(const Br& br) {
    EtoBBEntry entry;
    entry.req = fullUnitCounts(gBcsEnul(br.bcs));
    entry.jCtrSpec = 0;
    entry.cands = {br};
    return entry;
}
