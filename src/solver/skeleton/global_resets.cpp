#include "solver/skeleton/global_resets.h"

#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/tt_master.h"
#include "solver/recipes/box_type.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_gen.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_gen.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

void resetAllMasters() {
    theTMaster.clear();
    theDMaster.reset();
    theUeMaster.reset();
    theE8Memo.reset();
    theEpGen.reset();
    theE8Gen.reset();
    theEqGen.reset();
    theEpMemo.reset();
    theEqMemo.reset();
    theEtoBMemo.reset();
    theEtoBBMemo.reset();
    theBMemo.reset();
    theDDMaster.clear();
    theEMaster.clear();
    theEyMaster.clear();
    theArtMaster.clear();
    theTTMaster.reset();
    theEdMemo.clear();
    theD6Memo.reset();
}

void ctrMasterSync() {
    theCtrSpecMaster.rebuild();
    // Candidates are per container specification.
    theEtoBMemo.reset();
    theEtoBBMemo.reset();
    theCtrTemplate = Ctr();
}
