#pragma once
// A container floor as the block model sees it: the bounds of the usable
// floor and the rectangles that are not floor (the door-frame recesses).
#include <cstdint>
#include <vector>

#include "core/geometry.h"

struct FloorRegion {
    Rect4 bounds;
    std::vector<Rect4> occupied;

    FloorRegion() = default;
    // Bounds (0, 0, width, length); when the recess width and depth are both
    // positive, the two recesses at the door end, one at each side wall.
    FloorRegion(int16_t width, int16_t length, int16_t recessWidth, int16_t recessDepth)
        : bounds(0, 0, width, length) {
        if (recessWidth > 0 && recessDepth > 0) {
            occupied.emplace_back(0, length - recessDepth, recessWidth, length);
            occupied.emplace_back(width - recessWidth, length - recessDepth, width, length);
        }
    }
};

// The rectangle lies within the bounds (edges inclusive) and overlaps none of
// the occupied rectangles (touching is allowed).
inline bool qRectInFreeRegion(const FloorRegion& region, const Rect4& r) {
    if (!r.within(region.bounds)) return false;
    for (const Rect4& o : region.occupied)
        if (r.overlaps(o)) return false;
    return true;
}

// Rows that stand too close: the footprints are taken in order as rows of the
// given counts, each row merged into its bounding rectangle, and each row is
// compared with every earlier one. A pair counts when their z ranges overlap
// strictly and the x gap between them is below the clearance on both sides.
int64_t sideAvoidClearanceCount(const std::vector<Rect4>& footprints, const std::vector<int32_t>& rowCounts,
                                int16_t clearance);
