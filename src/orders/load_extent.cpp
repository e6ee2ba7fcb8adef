// The box a 3-D view of a load is fitted around.
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"

Cuboid CtrLoad::extentBox() const {
    Cuboid extent = ctrSpec().innerBox;
    for (const auto& [iib, ba] : baMap) extent.grow(ba.box());
    return extent;
}
