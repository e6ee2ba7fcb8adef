/*
 * Builds the placement record for one box or one uniform grid of a box type. An orientation is
 * given or chosen by firstFitting. The grid's extent is the type's size in that orientation times
 * the unit counts. The cuboid is anchored at the chosen corner of the base rectangle and rises
 * from the base's tag.
 */
#include "solver/recipes/unit_placement.h"

namespace {

TBox placeOriented(Nlwh nlwh, const RectTag& base, const T& t, Corner corner, uint8_t o) {
    // An orientation above 5 is treated as 0, so t.sizes is only read at indices 0 to 5.
    if (o > 5) o = 0;
    const Xzy counts = nlwh.countsIn(o);
    const Xzy unit = t.sizes[o];
    const Xzy ext(unit.x * counts.x, unit.z * counts.z, unit.y * counts.y);
    const Rect4& r = base.rect;
    const int x0 = corner.xSide != 0 ? r.x1 - ext.x : r.x0;
    const int z0 = corner.zSide == 2 ? r.z0 : r.z1 - ext.z;
    const Cuboid box(x0, z0, base.tag, x0 + ext.x, z0 + ext.z, base.tag + ext.y);
    return makeTBox(box, makeTPlacement(t.jt, o, counts));
}

uint8_t firstFitting(Nlwh nlwh, const Rect4& r, const T& t) {
    for (uint8_t o : t.orientSet.list()) {
        const Xzy counts = nlwh.countsIn(o);
        // Only the footprint is tested against the rectangle; the grid's height is not checked
        // here.
        if (t.sizes[o].x * counts.x <= r.dx() && t.sizes[o].z * counts.z <= r.dz()) return o;
    }
    return t.orientSet.isEmpty() ? 0 : t.orientSet.list().front();
}

}  // namespace

TBox placeSingleBox(const RectTag& base, const T& t, Corner corner) {
    return placeOriented(kOneUnit, base, t, corner, firstFitting(kOneUnit, base.rect, t));
}

TBox placeSingleBoxOriented(const RectTag& base, const T& t, Corner corner, uint8_t o) {
    return placeOriented(kOneUnit, base, t, corner, o);
}

TBox placeGrid(Nlwh nlwh, const RectTag& base, const T& t, Corner corner) {
    return placeOriented(nlwh, base, t, corner, firstFitting(nlwh, base.rect, t));
}

TBox placeGridOriented(Nlwh nlwh, const RectTag& base, const T& t, Corner corner, uint8_t o) {
    return placeOriented(nlwh, base, t, corner, o);
}
