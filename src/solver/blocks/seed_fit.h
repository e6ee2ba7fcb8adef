#pragma once
// Seed fitting: do a base seed's blocks stand on the floor positions of a
// floor plan under their height caps, and which positions stay free?
//
// Each footprint of the seed (its blocks' heights by jd, tallest first) must
// be one of the floor's footprints; its blocks take positions of that
// footprint, each block, tallest first, the free position with the highest
// cap (the first of equal caps), and no block may be taller than its
// position's cap. Tallest block on highest cap places a set of blocks
// whenever any assignment does. The positions no block took form the cap
// request of the rest: the footprints that keep free positions, in the
// floor's order, with their counts and caps in position order.
#include <cstdint>
#include <map>
#include <vector>

#include "solver/blocks/br.h"
#include "solver/blocks/br_search.h"

struct SeedFit {
    bool ok = false;
    CapRequest free;
};

// floor: jd -> positions; caps: one list per footprint of floor, in order.
SeedFit fitSeed(const JnList* floor, const HeightCaps& caps, const std::map<uint32_t, std::vector<int16_t>>& heightsByJd);
