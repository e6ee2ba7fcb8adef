#pragma once
// Block ids and the head of a placed block (Ba): the fields before its unit
// layout.
//
// A block id (iib) comes from one process-wide counter that starts at 0, is
// never reset and wraps modulo 2^32; nextIib answers the current value and
// advances it in one atomic step, so ids are unique within a run only.
#include <cstdint>
#include <vector>

#include "load/block_pos.h"

uint32_t nextIib();

// The placement of a block's base footprint: the D at the bottom of its base
// stack (-1 in a blank block), its floor orientation (0 the D's length along
// x, 1 its width) and the position.
struct DvFootprint {
    uint32_t jd = 0xFFFFFFFFu;
    uint8_t orient = 0;
    BlockPos pos;

    bool operator==(const DvFootprint&) const = default;
};

struct BaHead {
    uint32_t iib = 0;
    std::vector<uint32_t> above;  // blocks resting directly on this one
    std::vector<uint32_t> below;  // blocks this one rests on directly
    uint32_t jb = 0;
    DvFootprint footprint;

    // The head of a block of type jb placed as `placement`: no neighbours,
    // the placement copied, and a fresh block id.
    void initPlaced(uint32_t jb, const DvFootprint& placement);
};
