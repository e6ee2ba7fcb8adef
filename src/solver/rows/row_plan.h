#pragma once
// A floor plan as the row planner hands it out: the footprints of the placed
// columns, row by row, and the frontier the plan ends with.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "solver/rows/profile.h"

// A block's floor position: its floor rectangle and the height it stands at.
struct BlockPos {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;
    int16_t y = 0;

    bool operator==(const BlockPos&) const = default;
    Rect4 rect() const { return Rect4(x0, z0, x1, z1); }
    static BlockPos fromRect(const Rect4& r, int16_t y = 0) { return BlockPos{r.x0, r.z0, r.x1, r.z1, y}; }
};

// One placed column: its D, floor orientation and position.
struct DvFootprint {
    uint32_t jd = 0;
    uint8_t orient = 0;
    BlockPos pos;

    bool operator==(const DvFootprint&) const = default;
    Rect4 rect() const { return pos.rect(); }
};

struct ExtractedRowPlan {
    int32_t jCtrSpec = -1;
    std::vector<DvFootprint> footprints;  // in plan order
    Profile frontier;                     // the frontier after the last row
    uint8_t frontierReversed = 0;         // the frontier's bands are stored in reverse
    std::vector<int32_t> rowCounts;       // consecutive footprints per row
};
