/*
 * Replays an N0 step on the physical floor. It yields the row's unit footprints, the empty strips
 * (side gaps) beside it, and the updated flipped bit. extractN0Step picks one of three cases from
 * the border before the step: two bands (dentZ > 0), one band (protrudeZ nonzero), or the empty
 * floor. Out carries the caller's output lists and the two want flags, so each helper appends only
 * what was asked for. Extraction gathers such steps into a chain that append joins and rowPlan
 * hands on.
 */
#include "solver/rows/n0_extraction.h"

#include "masters/ctr_spec.h"

// Only the end of step is taken over; the start stays this chain's own, so the joined chain runs
// from this chain's first floor to the other's last.
void Extraction::append(const Extraction& other) {
    step.to = other.step.to;
    step.toFrame = other.step.toFrame;
    footprints.insert(footprints.end(), other.footprints.begin(), other.footprints.end());
    rowCounts.insert(rowCounts.end(), other.rowCounts.begin(), other.rowCounts.end());
    sideGaps.insert(sideGaps.end(), other.sideGaps.begin(), other.sideGaps.end());
}

ExtractedRowPlan Extraction::rowPlan() const {
    ExtractedRowPlan plan;
    plan.jCtrSpec = jCtrSpec;
    plan.footprints = footprints;
    plan.frontier = step.to;
    plan.frontierReversed = step.toFrame;
    for (uint8_t n : rowCounts) plan.rowCounts.push_back(n);
    return plan;
}

namespace {

// Holds references to the caller's lists, so an Out must not outlive them.
struct Out {
    const DV& dv;
    bool wantUnits;
    std::vector<DvFootprint>& units;
    bool wantGaps;
    std::vector<Rect4>& gaps;

    void unitsFrom(int x, int z) const {
        if (!wantUnits) return;
        // Both coordinates are narrowed to 16 bits before the DV lays its units at (x, z).
        const std::vector<DvFootprint> row = dv.footprintsAt(static_cast<int16_t>(x), static_cast<int16_t>(z));
        units.insert(units.end(), row.begin(), row.end());
    }
    void gap(int x0, int z0, int x1, int z1) const {
        if (wantGaps) gaps.push_back(Rect4(x0, z0, x1, z1));
    }
};

// With the door first, a row longer than lxDoor stands behind the frame at z = dzDoor; a shorter
// one is set off by dxDoor. Otherwise the row starts at the origin. No gap is ever recorded here.
void extractEmpty(const CtrSpec& s, int a, bool doorFirst, const Out& out, uint8_t& flipped) {
    if (doorFirst && a > s.lxDoor)
        out.unitsFrom(0, s.dzDoor);
    else if (doorFirst)
        out.unitsFrom(s.dxDoor, 0);
    else
        out.unitsFrom(0, 0);
    flipped = 0;
}

// step is the height of the protruding band over the dent. A row on top starts at z = Z1, and the
// dent strip lx - W2..lx up to Z1 becomes a gap. A row beside the band and deeper than step goes
// against the far wall, and flipped becomes 1. A shallower row moves left by dxCorner when a <= W2
// - dxCorner: with lx 100, W2 40, dxCorner 5 and a 30, x = 65 and the gap spans x 60..65.
void extractOneBand(const CtrSpec& s, const L2kBorder& B, bool onTop, int a, int b, bool doorFirst,
                    const Out& out, uint8_t& flipped) {
    const int Z1 = B.protrudeZ, Z2 = B.dentZ, W2 = B.dentW, lx = s.lx;
    const int step = static_cast<int16_t>(Z1 - Z2);
    if (doorFirst) {
        if (onTop) {
            out.unitsFrom(0, Z1);
            flipped = 0;
        } else {
            out.unitsFrom(lx - s.dxDoor - a, 0);
            flipped = b >= step ? 1 : 0;
        }
        return;
    }
    if (onTop) {
        out.unitsFrom(0, Z1);
        out.gap(lx - W2, 0, lx, Z1);
        flipped = 0;
    } else if (b > step) {
        out.unitsFrom(lx - a, 0);
        out.gap(lx - W2, 0, lx - a, step);
        flipped = 1;
    } else {
        int x = lx - a;
        if (a <= W2 - s.dxCorner) x = lx - a - s.dxCorner;
        out.unitsFrom(x, 0);
        out.gap(lx - W2, 0, x, b);
        flipped = 0;
    }
}

// On top, flipped says which wall the dent lies against, and that decides where the dent strip
// Z2..Z1 is recorded as a gap. Beside, the row starts at z = Z2. When b + Z2 reaches past
// zDoorZone, the row is shifted by dxDoor and its reserved width aw grows by the same amount.
void extractTwoBands(const CtrSpec& s, const L2kBorder& B, const L2kBorder& N, bool onTop, int a, int b,
                     bool doorFirst, const Out& out, uint8_t& flipped) {
    const int Z1 = B.protrudeZ, Z2 = B.dentZ, W2 = B.dentW, lx = s.lx;
    const bool deeper = b > static_cast<int16_t>(Z1 - Z2);
    if (onTop) {
        const int x = !doorFirst && N.protrudeZ > s.zDoorZone ? s.dxDoor : 0;
        out.unitsFrom(x, Z1);
        if (flipped)
            out.gap(0, Z2, W2, Z1);
        else
            out.gap(lx - W2, Z2, lx, Z1);
        flipped = 0;
        return;
    }
    int aw = a;
    int x = flipped ? 0 : lx - a;
    if (!doorFirst && b + Z2 > s.zDoorZone) {
        aw = a + s.dxDoor;
        x = flipped ? s.dxDoor : lx - a - s.dxDoor;
    }
    out.unitsFrom(x, Z2);
    // A row deeper than the band step fills the dent up to Z1; otherwise the gap ends at the row's
    // own depth Z2 + b.
    const int zEnd = deeper ? Z1 : Z2 + b;
    if (flipped)
        out.gap(aw, Z2, W2, zEnd);
    else
        out.gap(lx - W2, Z2, lx - aw, zEnd);
    if (deeper) flipped ^= 1;
}

}  // namespace

void extractN0Step(const CtrSpec& spec, const L2kBorder& before, const L2kBorder& child, const DV& dv,
                   bool doorFirst, bool wantUnits, std::vector<DvFootprint>& units, bool wantGaps,
                   std::vector<Rect4>& gaps, uint8_t& flipped) {
    const int a = dv.rowLength(), b = dv.depth();
    const Out out{dv, wantUnits, units, wantGaps, gaps};
    // The row counts as on top when the child's front reached at least b beyond the old band:
    // before.protrudeZ 50 and b 30 need child.protrudeZ >= 80.
    const bool onTop = child.protrudeZ >= before.protrudeZ + b;
    if (before.dentZ > 0)
        extractTwoBands(spec, before, child, onTop, a, b, doorFirst, out, flipped);
    else if (before.protrudeZ != 0)
        extractOneBand(spec, before, onTop, a, b, doorFirst, out, flipped);
    else
        extractEmpty(spec, a, doorFirst, out, flipped);
}
