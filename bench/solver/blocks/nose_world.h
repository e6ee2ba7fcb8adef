#pragma once
// The 40-foot container type of the side-avoid benchmarks (index 0, the only
// one): 2400 wide, 12000 long, 2690 high, 2580 in the door; its nose corner
// fittings, 150 wide and 200 long, hang 400 down and leave 2290 under them.
// And the pallet of 1200 x 1000 x 1200 (either way round) that stacks two
// high to 2400, too tall for a fitting.
#include <cstdint>

#include "core/orientation.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

inline void setNoseCtrSpec() {
    setTestCtrSpec(2400, 12000, 2690, 2290, 2580);
    CtrSpec& spec = theCtrSpecMaster.at(0);
    spec.dxCorner = 150;
    spec.dzCorner = 200;
    spec.dyCorner = 400;
    spec.derive();
}

// The pallet article's je (its unit variants cooked).
inline int32_t nosePallet() {
    const int32_t je =
        theEMaster.intern(1, 1200, 300000, 2000000, 0, 0, OrientedFootprint(1200, 1000, OrientSet(3)), u"1", {});
    theUeMaster.cook();
    return je;
}
