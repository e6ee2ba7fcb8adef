/*
 * Computes the N0 step of the row planner. From a parent L2kBorder and a row extent it works out
 * the child border and the nose and door unit counts. stepN0 picks the empty, one-band or two-band
 * rule from the parent, in the same way as the extraction replay. It then refuses any child whose
 * protrudeZ passes lz, and packs the counts with rowAnnotation. Refused two-band steps return
 * kRejectedBorder, which the header says never fits any length.
 */
#include "solver/rows/n0_step.h"

#include "config/settings.h"
#include "masters/ctr_spec.h"
#include "solver/rows/row_anchors.h"

namespace {

// Each value is narrowed to 16 bits, given in the order protrudeW, protrudeZ, dentW, dentZ.
L2kBorder border(int pw, int pz, int dw, int dz) {
    return L2kBorder{static_cast<int16_t>(pw), static_cast<int16_t>(pz), static_cast<int16_t>(dw),
                     static_cast<int16_t>(dz)};
}

// Reads the x clearance from the global settings on every call.
int16_t gap() { return theSettings.clearance.xClearance.value; }

// With the door first, all n units count as door units. A row longer than lxDoor leaves a flat
// front at b + dzDoor; a shorter one becomes a band a + g wide. Without the door the row always
// counts one nose unit, or two when it passes lx - dxCorner and has more than one unit.
void stepEmpty(const CtrSpec& s, const DV& dv, Xz extent, bool doorFirst, L2kBorder& child, N0Counts& c) {
    const int a = extent.x, b = extent.z, g = gap(), n = dv.count;
    if (doorFirst) {
        c = N0Counts{0, n};
        if (a > s.lxDoor)
            child = border(s.lx, b + s.dzDoor, 0, b + s.dzDoor);
        else
            child = border(a + g, b, s.lx - g - a, 0);
        return;
    }
    c = N0Counts{a > s.lx - s.dxCorner && n > 1 ? 2 : 1, 0};
    child = border(a + g, b, s.lx - g - a, 0);
}

}  // namespace

// deeper means the row goes past the band step Z1 - Z2. A row that fits in the dent keeps the old
// band when shallow (the dent rises to Z2 + b), or becomes the new band when deep. Otherwise it
// goes on top at Z1 + b. Without the door, a shallow row beside the band counts a nose unit only
// near the casting: W2 40, dxCorner 5 and a 37 give 37 > 35, so one.
void stepN0OneBand(const CtrSpec& s, const L2kBorder& p, const DV& dv, Xz extent, bool doorFirst,
                   L2kBorder& child, N0Counts& c) {
    const int a = extent.x, b = extent.z, g = gap(), n = dv.count;
    const int W2 = p.dentW, Z1 = p.protrudeZ, Z2 = p.dentZ, lx = s.lx;
    const bool deeper = b > static_cast<int16_t>(Z1 - Z2);
    if (doorFirst) {
        if (a <= W2 - s.dxDoor) {
            c = N0Counts{0, n};
            child = deeper ? border(s.dxDoor + a + g, b, lx - s.dxDoor - a - g, Z1) : border(lx - W2, Z1, W2, Z2 + b);
        } else {
            c = N0Counts{0, s.lz + b - Z1 > s.zDoorFrame ? n : 0};
            child = border(a + g, Z1 + b, lx - g - a, Z1);
        }
        return;
    }
    if (a <= W2) {
        if (deeper) {
            c = N0Counts{1, 0};
            child = border(a + g, b, lx - g - a, Z1 - Z2);
        } else {
            c = N0Counts{a > W2 - s.dxCorner ? 1 : 0, 0};
            child = border(lx - W2, Z1, W2, Z2 + b);
        }
        return;
    }
    c = N0Counts{0, 0};
    child = border(a + g, Z1 + b, lx - g - a, Z1);
}

void stepN0TwoBands(const CtrSpec& s, const L2kBorder& p, const DV& dv, Xz extent, bool doorFirst,
                    L2kBorder& child, N0Counts& c) {
    int a = extent.x;
    const int b = extent.z, g = gap(), n = dv.count;
    const int W2 = p.dentW, Z1 = p.protrudeZ, Z2 = p.dentZ, lx = s.lx, lz = s.lz;
    const bool deeper = b > static_cast<int16_t>(Z1 - Z2);
    // Rows whose new front passes noseZoneStart count nose units.
    const int noseZoneStart = lz - s.dzNoseZone;
    if (doorFirst) {
        if (a <= W2) {
            const int16_t e = static_cast<int16_t>(b + Z2);
            c = N0Counts{e > noseZoneStart ? 1 : 0, lz + b - Z2 > s.zDoorFrame ? n : 0};
            child = deeper ? border(a + g, e, lx - a - g, Z1) : border(lx - W2, Z1, W2, Z2 + b);
        } else {
            const int16_t e = static_cast<int16_t>(b + Z1);
            const int nose = e <= noseZoneStart ? 0 : (a > lx - s.dxCorner && n > 1 ? 2 : 1);
            c = N0Counts{nose, lz + b - Z1 > s.zDoorFrame ? n : 0};
            child = border(a + g, e, lx - a - g, Z1);
        }
        return;
    }
    bool beside = a <= W2;
    int e = static_cast<int16_t>(b + (beside ? Z2 : Z1));
    const int doorZoneStart = s.zDoorZone;
    // Once the row reaches the door zone, a front past lz is refused. A row beside the band that
    // needs the dxDoor offset and no longer fits in the dent is moved on top. It, or any row
    // already on top, is refused when longer than lxDoor, and otherwise widened by dxDoor.
    if (Z1 + b > doorZoneStart) {
        if (e > lz) {
            child = kRejectedBorder;
            c = N0Counts{};
            return;
        }
        if (beside && s.dxDoor > 0 && (e > doorZoneStart || n == 1) && a + s.dxDoor > W2) {
            beside = false;
            e = static_cast<int16_t>(b + Z1);
            if (e > lz || a > s.lxDoor) {
                child = kRejectedBorder;
                c = N0Counts{};
                return;
            }
            a += s.dxDoor;
        } else if (!beside) {
            if (a > s.lxDoor) {
                child = kRejectedBorder;
                c = N0Counts{};
                return;
            }
            a += s.dxDoor;
        } else if (e > doorZoneStart) {
            a += s.dxDoor;
        }
    }
    // Door units are counted only when e + b passes zDoorFrame. A shallow row beside the band
    // keeps the old protrusion; every other case makes the row (width a + g) the protruding band
    // at depth e.
    c = N0Counts{0, e + b > s.zDoorFrame ? n : 0};
    if (beside && !deeper)
        child = border(lx - W2, Z1, W2, Z2 + b);
    else
        child = border(a + g, e, lx - a - g, Z1);
}

bool stepN0(const CtrSpec& s, const L2kBorder& p, const DV& dv, Xz extent, bool doorFirst, L2kBorder& child,
            uint8_t& annotation) {
    // The counts start at zero and the annotation is left untouched when the child is refused.
    N0Counts c;
    if (p.dentZ >= 1)
        stepN0TwoBands(s, p, dv, extent, doorFirst, child, c);
    else if (p.protrudeZ != 0)
        stepN0OneBand(s, p, dv, extent, doorFirst, child, c);
    else
        stepEmpty(s, dv, extent, doorFirst, child, c);
    if (child.protrudeZ > s.lz) return false;
    annotation = rowAnnotation(c.nose, c.door);
    return true;
}
