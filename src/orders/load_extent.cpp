/*
 * Fits the view box around the container's inner box and every block.
 */
#include "orders/load_extent.h"

#include "load/ctr_load.h"
#include "masters/ctr_spec.h"

Cuboid extentBox(const CtrLoad& load) {
    Cuboid extent = load.ctrSpec().innerBox;
    for (const auto& [iib, ba] : load.baMap) extent.grow(ba.box());
    return extent;
}
