#pragma once
// The Anb solution memory of a shipment: layouts that delivered exactly
// their cargo requests, oldest first, at most kAnbMemoryCap of them.
// Main thread only.
#include <cstddef>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "load/ctr_load.h"

inline constexpr size_t kAnbMemoryCap = 32;

struct AnbSolution {
    Ctr ctr;                      // the container instance of the layout
    std::vector<JnMap> requests;  // requestsOfCtrLit of the inputs that made it
    CtrLoadSnapshot layout;       // the load's container, Ba map, flat lists and lights
};
