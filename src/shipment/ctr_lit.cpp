/*
 * Rounds each section's requests down to whole units and compares request lists ignoring zero
 * counts and trailing empty sections; both functions take their arguments by value.
 */
#include "shipment/ctr_lit.h"

#include <algorithm>
#include <utility>

#include "core/std_errors.h"
#include "masters/art_master.h"

int32_t ctrLitPiecesPerUnit(uint32_t ja) { return gArtNcp(vectorAt(theArtMaster.arts, ja)); }

std::vector<JnMap> requestsOfCtrLit(CtrLit lit) {
    std::vector<JnMap> out;
    out.reserve(lit.sections.size());
    for (CtrLitSection& section : lit.sections) {
        JnMap map = std::move(section.requests);
        // For example, 25 pieces at 12 per unit become 24, and 5 become 0 and are dropped.
        for (auto& [ja, count] : map) count -= count % ctrLitPiecesPerUnit(ja);
        JnMap::dropZeros(map);
        out.push_back(std::move(map));
    }
    return out;
}

bool sameRequests(std::vector<JnMap> a, std::vector<JnMap> b) {
    for (JnMap& m : a) JnMap::dropZeros(m);
    for (JnMap& m : b) JnMap::dropZeros(m);
    const size_t n = std::max(a.size(), b.size());
    a.resize(n);
    b.resize(n);
    return a == b;
}
