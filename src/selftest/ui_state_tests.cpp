/*
 * Checks that UIState::normalizeSlotPaths drops duplicate selected paths and paths no longer
 * present in the block, keeps the remaining order, and reports a change only when it removed
 * something.
 */
#include "selftest/ui_state_tests.h"

#include "load/ui_state.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"

namespace {

// A three-step path with segment kinds 2, 3, 2 and the given indices, used to address Eq-member
// leaves.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

}  // namespace

void testUIStateNormalizesEqMemberSlotPaths() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = f.topEqMemberStackB();
    const SlotPath s = path3(1, 0, 1);  // the UTTINY unit on member 0
    const SlotPath m = path3(1, 1, 0);  // the UTTOP unit of member 1
    UIState ui;
    // The selection holds a duplicate of m and path3(1, 2, 0), which the checks expect not to
    // resolve; normalising leaves s then m.
    ui.select({42}, {s, m, m, path3(1, 2, 0)});
    unitTestCheck(ui.normalizeSlotPaths(b), "UIState should normalize duplicate/stale Eq-member paths");
    unitTestCheck(ui.selectedPaths.size() == 2, "UIState normalized Eq-member selection count changed");
    unitTestCheck(ui.selectedPaths[0] == s, "UIState normalized first Eq-member path changed");
    unitTestCheck(ui.selectedPaths[1] == m, "UIState normalized second Eq-member path changed");
    // Erasing s from the topology makes its selected path stale, so the next pass keeps only m.
    B::erasePath(b, s);
    unitTestCheck(ui.normalizeSlotPaths(b), "UIState should remove stale Eq-member path after topology mutation");
    unitTestCheck(ui.selectedPaths.size() == 1, "UIState stale-path cleanup count changed");
    unitTestCheck(ui.selectedPaths[0] == m, "UIState stale-path cleanup kept wrong path");
    // A third pass over an already normal selection must report false.
    unitTestCheck(!ui.normalizeSlotPaths(b),
                  "UIState should not report changes after selection is already normalized");
}
