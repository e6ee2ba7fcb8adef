#pragma once
// Block ids and the head of a placed block (Ba): the fields before its unit
// layout.
//
// A block id (iib) comes from one process-wide counter that starts at 0, is
// never reset and wraps modulo 2^32; nextIib answers the current value and
// advances it in one atomic step, so ids are unique within a run only.
#include <cstdint>
#include <vector>

#include "solver/rows/row_plan.h"

uint32_t nextIib();

struct BaHead {
    uint32_t iib = 0;
    std::vector<uint32_t> above;  // blocks resting directly on this one
    std::vector<uint32_t> below;  // blocks this one rests on directly
    uint32_t jb = 0;
    // The D at the bottom of the base stack (all ones in a blank block), its
    // floor orientation and the position.
    DvFootprint footprint;

    // The head of a block of type jb placed as `placement`: no neighbours,
    // the placement copied, and a fresh block id.
    void initPlaced(uint32_t jb, const DvFootprint& placement);
};
