#include "solver/skeleton/global_resets.h"

#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/dd_master.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

void resetAllMasters() {
    theTMaster.clear();
    theDMaster.reset();
    theDDMaster.clear();
    theArtMaster.clear();
}

void ctrMasterSync() { theCtrTemplate = Ctr(); }
