#pragma once
// A floor of copies of one column for the shipment benchmarks: the column is
// realised once by the solver, then copied row by row across the container
// (as many across 12000 mm as fit). False, with the load empty, when the
// column could not be laid.
#include <cstdint>

#include "shipment/shipment.h"
#include "solver/skeleton/ba_head.h"

inline bool layColumnFloor(Shipment& s, uint32_t column, int count) {
    if (!s.load.zBaMap({JnMap{{column, 1}}}) || s.load.baMap.size() != 1) return false;
    const Ba proto = s.load.baMap.begin()->second;
    s.load.baMap.clear();
    const int w = proto.footprint.pos.x1 - proto.footprint.pos.x0;
    const int d = proto.footprint.pos.z1 - proto.footprint.pos.z0;
    const int across = 12000 / w;
    for (int i = 0; i < count; ++i) {
        Ba b = proto;
        b.iib = nextIib();
        const int x = (i % across) * w;
        const int z = (i / across) * d;
        b.pos() = BlockPos{static_cast<int16_t>(x), static_cast<int16_t>(z), static_cast<int16_t>(x + w),
                           static_cast<int16_t>(z + d), 0};
        s.load.baMap.emplace(b.iib, b);
    }
    return true;
}
