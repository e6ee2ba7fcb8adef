/*
 * Builds and filters the want-base supply list: wantBaseSupplyList offers every unit entry with
 * one count, and wantBaseJes keeps the entries on offer whose unit type wants a base.
 */
#include "masters/want_base.h"

#include <algorithm>

#include "masters/e_master.h"

std::vector<WantBaseSupply> wantBaseSupplyList(int32_t countPerJe) {
    std::vector<WantBaseSupply> list;
    const int32_t n = theEMaster.count();
    // std::max keeps a negative entry count out of reserve.
    list.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int32_t je = 0; je < n; ++je) list.push_back(WantBaseSupply{je, countPerJe, false});
    return list;
}

std::vector<int32_t> wantBaseJes(const std::vector<WantBaseSupply>& supply) {
    std::vector<int32_t> jes;
    const int32_t n = theEMaster.count();
    for (const WantBaseSupply& s : supply) {
        if (s.je < 0 || s.je >= n) continue;
        // An entry with a count of 0 or below passes only when its flag is set.
        if (s.count <= 0 && !s.flag) continue;
        if (gEEy(theEMaster.at(s.je)).wantsBase()) jes.push_back(s.je);
    }
    return jes;
}
