#pragma once
// The want-base list: the unit entries (E) of theEMaster whose unit type
// cannot bear a unit of its own kind and is low enough to go on a base
// (Ey::wantsBase). The developer commands build a supply list of every entry
// and filter it here. Main thread only (reads theEMaster and theEyMaster).
#include <cstdint>
#include <vector>

// One entry of a supply list: the unit entry, how many of its units are on
// offer and a flag that offers it whatever the count.
struct WantBaseSupply {
    int32_t je = 0;
    int32_t count = 0;
    bool flag = false;
};

// One supply entry per E of theEMaster in index order, each with the given
// count and the flag clear.
std::vector<WantBaseSupply> wantBaseSupplyList(int32_t countPerJe);

// The jes of the list, in list order, whose entry has a count above 0 or its
// flag set and whose unit type wants a base. An entry whose je is not an E
// of theEMaster is skipped.
std::vector<int32_t> wantBaseJes(const std::vector<WantBaseSupply>& supply);
