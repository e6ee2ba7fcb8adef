/*
 * Packs article 0 twice on the same container through applyLightInputs and pushes the history
 * after each pack. It then undoes and redoes once, each time comparing two things against the
 * quantity of that step: the request of the first light section and the loose-cargo units per
 * article.
 */
#include "selftest/shipment_undo_tests.h"

#include "core/time_budget.h"
#include "load/ctr.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "selftest/search_time_limit.h"
#include "selftest/test_lights.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/skeleton/flat_items.h"

void testG7ShipmentUndoRestoresPreviousQuantity() {
    // What the packs load is checked here, not how fast.
    const TimeBudget unhurried(kSelfTestSearchLimitMs);
    unitTestCheck(initSolver(2), "G7 Undo test should initialize G7 solver");
    unitTestCheck(!theArtMaster.arts.empty(), "G7 Undo test needs at least one cargo row");
    const Ctr ctr(0, 26000000, 0);
    Shipment ship;

    ship.applyLightInputs(ctr, makeSingleArticleLights(1), false, true);
    unitTestCheck(ship.qHasCtrLoad, "G7 Undo test should pack quantity 1");
    // The history is pushed after each pack, so the second push makes quantity 2 the newest entry
    // and a single undo goes back to quantity 1.
    ship.pushHistory();
    ship.applyLightInputs(ctr, makeSingleArticleLights(2), false, true);
    unitTestCheck(ship.qHasCtrLoad, "G7 Undo test should pack quantity 2");
    ship.pushHistory();

    ship.undo();
    // sections.at(0) throws std::out_of_range if the restored lights have no section, and the test
    // then fails without this sentence.
    unitTestCheck(ship.load.ctrLit.sections.at(0).requests == JnMap{{0u, 1}},
                  "G7 Undo should restore the previous requested quantity");
    unitTestCheck(flatLoadNcpByJa(ship.load.flatLists) == JnMap{{0u, 1}},
                  "G7 Undo should restore the previous loose-cargo plan");
    // redo right after undo, with no change in between, must bring quantity 2 back.
    ship.redo();
    unitTestCheck(ship.load.ctrLit.sections.at(0).requests == JnMap{{0u, 2}},
                  "G7 Redo should restore the later requested quantity");
    unitTestCheck(flatLoadNcpByJa(ship.load.flatLists) == JnMap{{0u, 2}},
                  "G7 Redo should restore the later loose-cargo plan");
}
