#include "solver/recipes/space_fill.h"

SpaceFillKey SpaceFillKey::fromCuboid(const Cuboid& box) {
    SpaceFillKey key;
    key.size = box.size();
    return key;
}

void SpaceFillReq::moveFace(int side, int16_t d) {
    if (side < 0 || side > 5) return;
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
