/*
 * Classifies a block by its place in the container: whether it sits in the last sixth toward the
 * door with no block over its strip to the door, and which half of the width its centre is in.
 */
#include "edit/block_sides.h"

#include "masters/ctr_spec.h"

bool CtrLoad::qDoorEndBlock(const Ba& ba) const {
    const int32_t length = ctr.usableLength;
    const BlockPos& p = ba.cPos();
    // E.g. a usable length of 12000 sets the threshold at 10000.
    if (p.z1 < (5 * length) / 6) return false;
    // The strip from the block's far end to the door, over its own width.
    const Rect4 strip(p.x0, p.z1, p.x1, static_cast<int16_t>(length));
    for (const auto& [iib, other] : baMap) {
        const Rect4 r = other.cPos().rect();
        if (r.x0 < strip.x1 && strip.x0 < r.x1 && r.z0 < strip.z1 && strip.z0 < r.z1) return false;
    }
    return true;
}

Corner CtrLoad::blockSideFlags(const Ba& ba) const {
    const BlockPos& p = ba.cPos();
    const int32_t centre = (p.x0 + p.x1) / 2;
    const int32_t half = ctrSpec().lx / 2;
    return Corner{static_cast<uint8_t>(centre >= half ? 1 : 0), static_cast<uint8_t>(qDoorEndBlock(ba) ? 3 : 2)};
}
