#pragma once
// The honeycomb side fill's record: one stack of identical panels beside one
// unit box, in the nose or door gap of the box; and the distance from a box
// to a cuboid on one of its sides. The fill itself is
// SpaceModel::honeycombSideFill (drawing/space_loss.h).
//
// Sides of a box: 0 toward x0, 1 toward x1, 2 toward z0 (the nose), 3 toward
// z1 (the door). Lengths are 16-bit mm.
#include <cstdint>
#include <vector>

#include "core/geometry.h"

struct HoneycombPlacement {
    int32_t panel = -1;       // index into theHoneycombMaster
    int32_t count = 0;        // panels in the stack
    int16_t orientation = 2;  // 2: length along x, thickness along z, width up; 3: length along z
    Cuboid box;               // the space the whole stack takes

    bool operator==(const HoneycombPlacement&) const = default;

    // One box per panel, from the low end of the stack: the stack's box cut
    // into `count` equal slices along z (orientation 2) or x (any other); a
    // count of 0 or less gives none.
    std::vector<Cuboid> panelBoxes() const;
    // The same boxes as floor rectangles.
    std::vector<Rect4> panelRects() const;
};

// The distance from box r to cuboid p when p lies on `side` of r and the two
// overlap on the other two axes; 32767 otherwise (and for any other side).
int16_t boxSideGap(const Cuboid& r, const Cuboid& p, int side);
