#pragma once
// Where a block stands: its floor rectangle (x across the container, z along
// it from the nose, mm) and the height of its bottom.
#include <cstdint>

#include "core/geometry.h"

struct BlockPos {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;
    int16_t y = 0;

    Rect4 rect() const { return Rect4(x0, z0, x1, z1); }
    bool operator==(const BlockPos&) const = default;
};
