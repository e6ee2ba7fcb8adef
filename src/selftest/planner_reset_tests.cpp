/*
 * Checks that resetShipmentCaches drops the floor plan that qCanStart leaves in theK7ETable for a
 * one-pallet request.
 */
#include "selftest/value_layer_tests.h"

#include <cstdint>
#include <vector>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "orders/plan_runs.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/flatten.h"
#include "solver/skeleton/ska.h"

namespace {

// The first article bound to the unit entry je; -1 when none is.
int32_t articleOfShape(int32_t je) {
    // A linear scan in article order, so the first article bound to je wins.
    for (const Art& a : theArtMaster.arts)
        if (a.je == je) return a.ja;
    return -1;
}

}  // namespace

void testQuavPlannerResetDropsFloorPlansWithStackMemo() {
    const BTopologyFixture f = makeBModelTestWorld();
    const Ctr c = ctrOfSpec(0, 26000000);
    // One unit of the base shape's article. Its flattened count list and the container seed form
    // the key checked below.
    const JnMap request{{static_cast<uint32_t>(articleOfShape(f.jeBase)), 1}};
    const FlattenKey k(JnList::fromMap(jeCountMapOf(request)), c.k7Seed);
    const std::vector<JnMap> sections{request};
    unitTestCheck(qCanStart(c, sections) && theK7ETable.contains(k),
                  "one pallet should fit and leave its floor plan in the K7 tables");
    // The same key is looked up again after the reset, so only the reset can explain the change.
    resetShipmentCaches();
    unitTestCheck(!theK7ETable.contains(k), "the planner's reset should drop the floor plans built from the stack memo");
}
