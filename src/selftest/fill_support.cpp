/*
 * Turns each block into a cuboid from its low corner and placed extent, then for every block above
 * the floor sums its footprint overlap with the blocks whose tops meet its bottom exactly.
 */
#include "selftest/fill_support.h"

#include <algorithm>

#include "core/geometry.h"

namespace {

Cuboid boxOf(const TBox& b) {
    const Xzy e = b.placement.extent();
    return Cuboid(b.box.x0, b.box.z0, b.box.y0, b.box.x0 + e.x, b.box.z0 + e.z, b.box.y0 + e.y);
}

// Overlap of the x-z footprints, clamped to 0 when they do not meet; taken with a box itself it
// gives that box's own footprint area.
int64_t sharedArea(const Cuboid& a, const Cuboid& b) {
    const int64_t dx = std::max(0, std::min<int>(a.x1, b.x1) - std::max<int>(a.x0, b.x0));
    const int64_t dz = std::max(0, std::min<int>(a.z1, b.z1) - std::max<int>(a.z0, b.z0));
    return dx * dz;
}

}  // namespace

int32_t countUnsupportedFillBlocks(const std::vector<TBox>& blocks) {
    std::vector<Cuboid> boxes;
    boxes.reserve(blocks.size());
    for (const TBox& b : blocks) boxes.push_back(boxOf(b));
    int32_t unsupported = 0;
    for (const Cuboid& r : boxes) {
        if (r.y0 == 0) continue;
        int64_t covered = 0;
        for (const Cuboid& q : boxes)
            if (q.y1 == r.y0) covered += sharedArea(r, q);
        if (covered < sharedArea(r, r)) ++unsupported;
    }
    return unsupported;
}
