#include "solver/skeleton/global_resets.h"

#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "solver/stacks/d_master.h"

void resetAllMasters() {
    theDMaster.reset();
    theArtMaster.clear();
}

void ctrMasterSync() {
    theCtrSpecMaster.rebuild();
    theCtrTemplate = Ctr();
}
