/*
 * Checks one extracted row plan against its container spec, counts each kind of fault and adds the
 * counts to the calling thread's totals. lknOracleActive decides whether callers run the check at
 * all. The K7 mode it tests comes from a registered function pointer, or from the settings when
 * none is registered. Footprints are copied and, for door-first plans, mirrored along z so that
 * the tests run from the nose. The frontier test alone uses the footprints as planned.
 */
#include "masters/row_plan_oracle.h"

#include <algorithm>

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/floor_region.h"
#include "solver/k7dpp/solver_thread_state.h"

namespace {

K7ModeSource theK7ModeSource = nullptr;

// Values below 0 become 0, and values above hi become hi.
int16_t clampTo(int v, int16_t hi) { return static_cast<int16_t>(std::clamp(v, 0, static_cast<int>(hi))); }

// The footprint's shadow across the full width: depth z1 over x0 - c to
// x1 + c (clamped to the floor), 0 elsewhere; bands of no width left out.
Profile shadowOf(const Rect4& r, int16_t c, int16_t lx) {
    // With x0=100, x1=300, c=20 and lx=1000, the bands are 80 wide at depth 0, 240 wide at depth
    // z1, and 680 wide at depth 0.
    const int16_t t = clampTo(r.x0 - c, lx);
    const int16_t v = clampTo(r.x1 + c, lx);
    int16_t bands[3][2] = {{t, 0}, {static_cast<int16_t>(v - t), r.z1}, {static_cast<int16_t>(lx - v), 0}};
    Profile p;
    int16_t* out[3][2] = {{&p.w0, &p.d0}, {&p.w1, &p.d1}, {&p.w2, &p.d2}};
    int n = 0;
    for (const auto& band : bands) {
        // Skipping bands of no width keeps the filled bands contiguous from w0; a footprint
        // against a wall fills only two bands.
        if (band[0] <= 0) continue;
        *out[n][0] = band[0];
        *out[n][1] = band[1];
        ++n;
    }
    return p;
}

}  // namespace

void registerK7ModeSource(K7ModeSource source) { theK7ModeSource = source; }

uint8_t k7ModeInForce() {
    // A registered source overrides the settings' kSteps.
    if (theK7ModeSource) return theK7ModeSource();
    return static_cast<uint8_t>(theSettings.dpp.kSteps.value);
}

bool lknOracleActive() { return theSettings.dpp.lknOracle && k7ModeInForce() == 3; }

OracleCounts checkRowPlan(const ExtractedRowPlan& plan, const RowPlanCookEntry& entry, bool doorFirst,
                          const std::vector<Rect4>& neighbours, const std::vector<Rect4>& occupied) {
    const CtrSpec& spec = theCtrSpecMaster.at(plan.jCtrSpec);
    const int16_t c = theSettings.clearance.xClearance.value;
    OracleCounts counts;

    std::vector<DvFootprint> copies = plan.footprints;
    std::vector<Rect4> rects;
    rects.reserve(copies.size());
    for (DvFootprint& f : copies) {
        // Only z0 and z1 are copied back from the mirrored rectangle; x is left unchanged.
        if (doorFirst) {
            Rect4 r = f.rect();
            r.mirrorZ(spec.lz);
            f.pos.z0 = r.z0;
            f.pos.z1 = r.z1;
        }
        rects.push_back(f.rect());
    }

    // Any overlap counts once, however many pairs overlap.
    counts.overlap = Rect4::anyOverlap(rects) ? 1 : 0;
    const NoseDoorCounts found = spec.noseAndDoorCounts(entry.list, copies);
    // An entry without stored hits always counts as a mismatch.
    counts.noseDoor = entry.noseDoor == nullptr || *found != *entry.noseDoor ? 1 : 0;

    const Profile frontier = plan.frontierReversed ? Profile::reversed(plan.frontier) : plan.frontier;
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect4& r = rects[i];
        if (!spec.insideDoorOutline(r)) ++counts.bounds;
        for (const Rect4& n : neighbours)
            if (r.zOverlaps(n) && r.x0 - n.x1 < c && n.x0 - r.x1 < c) ++counts.sectionOverlap;
        for (const Rect4& o : occupied)
            if (r.overlaps(o)) ++counts.sectionOverlap;
        // This uses the unmirrored footprint, matching the frontier in the orientation the plan
        // stores.
        if (!Profile::covers(frontier, shadowOf(plan.footprints[i].rect(), c, spec.lx))) ++counts.frontier;
    }
    counts.clearance = sideAvoidClearanceCount(rects, plan.rowCounts, c);
    // The flag marks that a check ran; default-built counts carry 0.
    counts.valid = 1;

    // Each check adds one to sections, so the totals can be read per check.
    OracleTotals& totals = tlsSolverState.oracleTotals;
    totals.bounds += static_cast<uint64_t>(counts.bounds);
    totals.overlap += static_cast<uint64_t>(counts.overlap);
    totals.clearance += static_cast<uint64_t>(counts.clearance);
    totals.frontier += static_cast<uint64_t>(counts.frontier);
    totals.noseDoor += static_cast<uint64_t>(counts.noseDoor);
    totals.sectionOverlap += static_cast<uint64_t>(counts.sectionOverlap);
    totals.sections += 1;
    return counts;
}
