#pragma once
// The gap fill's floor view of a load and the air-bag placement on it.
//
// The view is two-dimensional: every block's footprint counts whatever its
// height, and every air bag stands on the floor. Air bags go beside a block
// toward the side walls (side 0 toward x = 0, side 1 toward x = W), one per
// side at most, chosen from theDunnageMaster by the length of the free span
// along the block. Lengths are 16-bit mm; a score (span length x depth) is
// 32-bit. Keyed lookups of a block the view does not hold raise
// std::out_of_range. Main thread only (reads theSettings and the master).
#include <cstdint>
#include <map>
#include <vector>

#include "core/geometry.h"
#include "drawing/space_loss.h"

// The container's floor outline: usable width and length, the recess width c
// beside the door opening and the door depth dd, the outline rectangle and,
// when c and dd are both positive, the two recesses.
struct GapOutline {
    int16_t width = 0;
    int16_t length = 0;
    int16_t recessWidth = 0;
    int16_t doorDepth = 0;
    Rect4 rect;
    std::vector<Rect4> recesses;

    GapOutline() = default;
    GapOutline(int16_t w, int16_t l, int16_t c, int16_t dd);
};

// One side distance: the obstacle (a block id, or -1 for an air bag), the
// distance, and the overlap of the two along the other axis, lo to hi.
struct GapRecord {
    int32_t source = -1;
    int16_t d = 0;
    int16_t lo = 0;
    int16_t hi = 0;

    bool operator==(const GapRecord&) const = default;
};

// The distance from rectangle r to `other` lying wholly on `side` of it with
// a strict overlap along the other axis; false when it does not.
bool sideGapRecord(int side, const Rect4& r, const Rect4& other, GapRecord& out);

// The dunnage entry for a free span: the longest entry when the span is at
// least the longest length; none (-1) below the shortest length; otherwise the
// longest entry not longer than the span (the first of equal lengths).
int32_t dunnageForSpan(int32_t span);

struct GapView {
    GapOutline outline;
    std::map<uint32_t, Rect4> footprints;
    AirBagMap airBags;

    // The footprint's distance to the outline on the side: x0, W - x1, z0,
    // L - z1 for sides 0 to 3; 32767 for another side.
    int16_t wallGap(uint32_t id, int side) const;
    // Gap records against every other block's footprint, in id order.
    std::vector<GapRecord> neighbourGaps(uint32_t id, int side) const;
    // Gap records against every air bag's footprint, source -1.
    std::vector<GapRecord> fillGaps(uint32_t id, int side) const;
    // The smallest of the wall gap and the distances of both lists.
    int16_t freeGap(uint32_t id, int side) const;
    // 0, L - dd, L and the z0 and z1 of every footprint and air bag,
    // ascending without duplicates.
    std::vector<int16_t> zCoordinates() const;
    // r overlaps no block footprint and no air bag.
    bool qFreeRect(const Rect4& r) const;
    // The free gap is at least GapFill "xGap" and the footprint moved 1 mm
    // toward the side overlaps no air bag.
    bool qFillableSide(uint32_t id, int side) const;
    // Places at most one air bag beside the block on side 0 or 1: the free
    // span of the best score (length x depth) for which a bag is found,
    // lengthened along the free floor when it is shorter than every bag.
    void fillSide(uint32_t id, int side);
    // Blocks from the nose to the door (footprint z0, then z1, then id),
    // each on side 0 and then side 1 where fillable; earlier bags are
    // obstacles of later blocks. Returns a copy of the air bags.
    AirBagMap fillAll();
};

struct GapFillResult {
    AirBagMap airBags;
    HoneycombMap honeycombs;

    bool empty() const { return airBags.empty() && honeycombs.empty(); }
};
