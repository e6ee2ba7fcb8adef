#pragma once
// The summary figures of a load that the load-plan sheets, the whole-order
// run and the shipment history read: pieces, units and split surplus per
// article, loaded volume and weight, the clear of a load, and the checks of
// one block (height, stacks, reverse stop pair). Declared with the load
// (load/ctr_load.h); all but CtrLoad::clear are queries that walk the load
// once and build fresh values. Main thread only.
#include <cstdint>
#include <vector>

#include "load/ctr_load.h"


// A load's total weight (g) and the weighted centre of its units (mm, the
// container frame: x across, z from the nose, y up).
struct WeightCentre {
    int32_t weight = 0;
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;

    bool operator==(const WeightCentre&) const = default;
};

// The weight of one unit: its share (pieces / pieces per unit) of its unit
// entry's weight; 0 for a unit of no article or an article without a unit
// entry.
int32_t uaWeight(const Ua& ua);

// The records combined by weight: one record as it stands; otherwise the
// summed weight and each coordinate the weight-weighted mean rounded half
// away from zero ((0, 0, 0) when the weights sum to 0).
WeightCentre combineWeightCentres(const std::vector<WeightCentre>& parts);
