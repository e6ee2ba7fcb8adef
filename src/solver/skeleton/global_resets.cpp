/*
 * Keeps a fixed table of listener lists, one per ResetStep, and runs ranges of steps in enum
 * order. Each step first clears the table this layer owns, then calls its listeners.
 * resetAllMasters runs the full range. ctrMasterSync rebuilds container data and runs only a tail
 * range. The article routines refresh and cook rather than clear. Because the listener table is a
 * function-local static, it exists whenever any file's static initialiser registers.
 */
#include "solver/skeleton/global_resets.h"

#include <algorithm>
#include <array>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/tt_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/ldm.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_gen.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_gen.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

using Listeners = std::array<std::vector<ResetListener>, kResetStepCount>;

// Built on first use, so registrations from static initialisers of any file
// find it.
Listeners& listeners() {
    static Listeners all;
    return all;
}

// The reset of a step whose table this layer reaches; none for the others.
void ownReset(ResetStep step) {
    // SkuQtyMaster, BSeqMemo, BSeqBeamMemo, K7Flatten and FrontTTnp have no case here and fall to
    // the default, so only their listeners reset them.
    switch (step) {
    case ResetStep::TMaster: theTMaster.clear(); break;
    case ResetStep::DMaster: theDMaster.reset(); break;
    case ResetStep::DDMaster: theDDMaster.clear(); break;
    case ResetStep::EyMaster: theEyMaster.clear(); break;
    case ResetStep::EMaster: theEMaster.clear(); break;
    case ResetStep::TTMaster: theTTMaster.reset(); break;
    case ResetStep::ArtMaster: theArtMaster.clear(); break;
    case ResetStep::UeMaster: theUeMaster.reset(); break;
    case ResetStep::D6Memo: theD6Memo.reset(); break;
    case ResetStep::E8Memo: theE8Memo.reset(); break;
    case ResetStep::EpGen: theEpGen.reset(); break;
    case ResetStep::E8Gen: theE8Gen.reset(); break;
    case ResetStep::EqGen: theEqGen.reset(); break;
    case ResetStep::EpMemo: theEpMemo.reset(); break;
    case ResetStep::EqMemo: theEqMemo.reset(); break;
    case ResetStep::EdMemo: theEdMemo.clear(); break;
    case ResetStep::EtoBMemo: theEtoBMemo.reset(); break;
    case ResetStep::EtoBBMemo: theEtoBBMemo.reset(); break;
    case ResetStep::BMemo: theBMemo.reset(); break;
    // The LkN floor state needs both calls: the entry reset and the emptying of its index maps.
    case ResetStep::Ldm:
        theLDM.reset();
        theLDM.clearIndexes();
        break;
    case ResetStep::K7Maps: resetK7Maps(); break;
    default: break;
    }
}

void runSteps(ResetStep first, ResetStep last) {
    // Both ends of the range are included and the enum's numeric order is followed. Inserting an
    // enumerator therefore places it in every range that spans its position.
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        ownReset(static_cast<ResetStep>(i));
        // A copy: a listener may register another one.
        const std::vector<ResetListener> step = listeners()[static_cast<size_t>(i)];
        // A listener registered while this step runs is first called on a later run.
        for (ResetListener listener : step) listener();
    }
}

}  // namespace

bool registerResetListener(ResetStep step, ResetListener listener) {
    std::vector<ResetListener>& list = listeners()[static_cast<size_t>(step)];
    // A null listener is ignored and a duplicate is dropped, yet the answer is true either way.
    if (listener != nullptr && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
    return true;
}

// From the first enumerator to the last, so every step runs.
void resetAllMasters() { runSteps(ResetStep::SkuQtyMaster, ResetStep::FrontTTnp); }

void ctrMasterSync() {
    // If rebuild throws, the template reset and the steps below do not run.
    theCtrSpecMaster.rebuild();
    theCtrTemplate = Ctr();
    // EtoBMemo through K7Maps covers the E-to-B, block, block-sequence, LkN, K7 flatten and K7 map
    // steps. Everything before EdMemo's successor, and FrontTTnp, is left untouched.
    runSteps(ResetStep::EtoBMemo, ResetStep::K7Maps);
}

// Runs in a fixed order and stops early at two switches. G7 accounts stop after the footprint
// table, and without q_ebgen_activated the D6 and E8 memos are not touched.
void cookArticleDependents() {
    theArtMaster.refresh();
    theEMaster.refreshFootprintCmp();
    if (theAccountProfile.isG7) return;
    theTTMaster.syncArts();
    theUeMaster.cook();
    if (!theSettings.q_ebgen_activated) return;
    theD6Memo.cook();
    theE8Memo.sync();
}

void loadArticlesAndCook(const WStr& path) { loadArticlesAndCook(ExlRef(path, 0)); }

void loadArticlesAndCook(const ExlRef& ref) {
    ArtMaster::readArticleWorkbook(theArtMaster.arts, ref);
    cookArticleDependents();
}
