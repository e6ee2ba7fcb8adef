/*
 * Builds keys and requests and moves a request's faces; a request takes the caller's mode and
 * depth.
 */
#include "solver/recipes/space_fill.h"

SpaceFillKey SpaceFillKey::fromSize(Xzy size) {
    SpaceFillKey key;
    key.size = size;
    return key;
}

// Size, mode and depth are key members, set in the body after the key's defaults from the
// settings.
SpaceFillReq::SpaceFillReq(const Cuboid& space, SideTriple anchor_, uint8_t mode_, uint8_t depth_)
    : lo(space.lo()), anchor(anchor_) {
    size = space.size();
    mode = mode_;
    depth = depth_;
}

void SpaceFillReq::moveFace(int side, int16_t d) {
    if (side < 0 || side > 5) return;
    // Indexed by side / 2, so sides 0–1 are x, 2–3 z and 4–5 y.
    int16_t* const extents[] = {&size.x, &size.z, &size.y};
    int16_t* const lows[] = {&lo.x, &lo.z, &lo.y};
    int16_t* extent = extents[side / 2];
    int16_t* low = lows[side / 2];
    if (side % 2 == 0) {
        *low = static_cast<int16_t>(*low + d);
        *extent = static_cast<int16_t>(*extent - d);
    } else {
        *extent = static_cast<int16_t>(*extent + d);
    }
}
