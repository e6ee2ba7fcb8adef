/*
 * Hands out block ids from one atomic counter and fills a block head with no links, the placement
 * and a fresh id.
 */
#include "solver/skeleton/ba_head.h"

#include <atomic>

namespace {
std::atomic<uint32_t> theIibCounter{0};
}  // namespace

uint32_t nextIib() { return theIibCounter.fetch_add(1); }

void BaHead::initPlaced(uint32_t jb_, const DvFootprint& placement) {
    iib = 0xFFFFFFFFu;
    above.clear();
    below.clear();
    jb = jb_;
    footprint = placement;
    iib = nextIib();
}
