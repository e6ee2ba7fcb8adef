// The placement levels of a load.
#include "load/ctr_load.h"
#include "load/pv_set.h"
#include "masters/ctr_spec_master.h"

void CtrLoad::rebuildPvs() {
    // A load of a blank container (no specification loaded yet) has nothing
    // to test points against: it keeps a bare floor level.
    if (ctr.jCtrSpec < 0 || static_cast<size_t>(ctr.jCtrSpec) >= theCtrSpecMaster.specs.size()) {
        uiState.pvSets.clear();
        PvSet floor;
        floor.ctr = ctr;
        floor.y = 0;
        uiState.pvSets.emplace(int16_t{0}, std::move(floor));
        return;
    }
    rebuildPvsOf(uiState.pvSets, ctr, baMap, articleScope);
}
