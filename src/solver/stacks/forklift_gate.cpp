// The forklift gate between two footprint types.
#include "core/orientation.h"
#include "solver/stacks/d_master.h"

// True when some allowed turn of upper fits within base's extent in turn o and has the same grid
// count across (z) as base in o. It is false when no turn qualifies or upper lists none.
bool D::forkliftGate(const D& base, uint8_t o, const D& upper) {
    const Xz baseExtent = base.extentIn(o);
    const int16_t across = Nlwh(base.nL(), base.nW()).footprintIn(o).z;
    for (uint8_t c : upper.orients.list()) {
        const Xz upperExtent = upper.extentIn(c);
        if (baseExtent.x >= upperExtent.x && baseExtent.z >= upperExtent.z &&
            Nlwh(upper.nL(), upper.nW()).footprintIn(c).z == across)
            return true;
    }
    return false;
}
