/*
 * Self-tests of the add-article path on a load that holds one UTTINY block. The anonymous helper
 * builds that block through the load's block edit. One test makes an article pick while the
 * selection names the block but has no path and qPvSelected is 0. It expects the single Ba and its
 * article to be unchanged. The other test expects both uiState.clear() and select({}, {}) to empty
 * pvChoices and replaceChoices.
 */
#include "selftest/add_article_tests.h"

#include "edit/add_article.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// A block of one UTTINY unit created through the block edit at a saved
// position (700, 820, 120).
void createTinyBlock(const BTopologyFixture& f, CtrLoad& load) {
    Ua ua(static_cast<uint32_t>(f.jueTiny));
    ua.ja = BTopologyFixture::jaByJe(f.jeTiny);
    const uint32_t jd = static_cast<uint32_t>(ua.ue().u.jd);
    const D& d = theDMaster.get(jd);
    // Takes the first orientation the D allows, trying 0 to 5 in order; if it allows none, orient
    // stays 0.
    uint8_t orient = 0;
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) {
            orient = o;
            break;
        }
    const DvFootprint fp(jd, orient, Xzy(700, 820, 120));
    CtrLoadEdit edit;
    // Placement point 0 with a unit and a created-block position is the setup both tests rely on:
    // after it, they expect one Ba and a non-empty pvChoices.
    edit.placementPoint = 0;
    edit.uaToInsert = ua;
    edit.blockPosCreated = fp.pos;
    load.doCtrLoadEdit(edit);
}

}  // namespace

void testDoJaFueIgnoresArticlePickWithoutActiveTarget() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    createTinyBlock(f, load);
    unitTestCheck(load.baMap.size() == 1, "setup should create one Ba");
    unitTestCheck(!load.uiState.pvChoices.empty(), "setup should leave floor add candidates");
    const uint32_t id = load.baMap.begin()->first;
    // The selection names the new Ba but clears its paths and the chosen add target, so the pick
    // below has nothing to act on.
    load.uiState.selectedIibs = {id};
    load.uiState.selectedPaths.clear();
    load.uiState.qPvSelected = 0;

    // The key is taken from pvChoices, so it is a real candidate; only the missing target can
    // leave the load as it was.
    load.doJaFue(load.uiState.pvChoices.begin()->first, 0, 0);

    unitTestCheck(load.baMap.size() == 1, "stale article pick without target should not create a Ba");
    const int32_t jaTiny = BTopologyFixture::jaByJe(f.jeTiny);
    unitTestCheck(load.baMap.begin()->second.cUaAt(SlotPath::of(kSegEpElement, 0)).ja == jaTiny,
                  "stale article pick without target should not change article");
}

void testUiStateResetClearsDerivedFueBuckets() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    createTinyBlock(f, load);
    unitTestCheck(!load.uiState.pvChoices.empty(), "setup should leave floor add candidates");
    const std::map<int32_t, uint8_t> copy = load.uiState.pvChoices;
    load.uiState.replaceChoices = copy;

    load.uiState.clear();
    unitTestCheck(load.uiState.pvChoices.empty() && load.uiState.replaceChoices.empty(),
                  "reset should clear derived FUE content buckets");

    // Both buckets are filled again before select, so this second check cannot pass just because
    // clear() already emptied them.
    load.uiState.pvChoices = copy;
    load.uiState.replaceChoices = copy;
    load.uiState.select({}, {});
    unitTestCheck(load.uiState.pvChoices.empty() && load.uiState.replaceChoices.empty(),
                  "use should clear derived FUE content buckets");
}
