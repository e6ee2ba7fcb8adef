/*
 * Thin entry points onto BrSearch, plus block-level summaries of the Br a search yields, each
 * reading blocks from theBMemo by jb across every bc.
 */
#include "solver/blocks/br_place.h"

#include <vector>

#include "masters/ey.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"

bool brSearchPlace(BrSearch& out, const FloorRequest& frontier, const JnList* request, int32_t mode) {
    // The mode is checked here, so an out-of-range value returns before the context is touched.
    if (mode < 0 || mode > 2) return false;
    return out.search(frontier, request, mode);
}

bool brSearchPlaceBottomUp(BrSearch& out, const FloorRequest& frontier, const JnList* request) {
    return out.searchBottomUp(frontier, request);
}

bool bcAllValid(const Br& blocks) {
    for (Bc bc : blocks.bcs)
        for (uint32_t jb : *bc)
            if (!qLayoutValid(theBMemo.at(jb))) return false;
    return true;
}

int32_t bcBaseUnits(const Br& blocks) {
    // The sum is accumulated in 64 bits, then narrowed to the 32-bit result.
    int64_t n = 0;
    for (Bc bc : blocks.bcs)
        for (uint32_t jb : *bc) n += B::baseUnitCount(theBMemo.at(jb));
    return static_cast<int32_t>(n);
}

int16_t bcMeanHeight(const Br& blocks) {
    std::vector<CountHeight> pairs;
    for (Bc bc : blocks.bcs)
        for (uint32_t jb : *bc) {
            const B& b = theBMemo.at(jb);
            pairs.push_back(CountHeight{B::baseUnitCount(b), b.baseHeight});
        }
    return combineCountHeights(pairs).height;
}
