// The placement levels of a load. Until the placement-point grid is built,
// a rebuild leaves the floor level alone: a level of height 0 for the load's
// container, without supports or points.
#include "load/ctr_load.h"

void CtrLoad::rebuildPvs() {
    uiState.pvSets.clear();
    PvSet floor;
    floor.ctr = ctr;
    floor.y = 0;
    uiState.pvSets.emplace(int16_t{0}, std::move(floor));
}
