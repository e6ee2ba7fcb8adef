/*
 * Checks CtrLoad's layer clicks on one block built from the B-model test world. clickLayer
 * replaces the selection with a single path. ctrlClickLayer adds a path or toggles it off. A path
 * naming a member the Eq lacks is ignored. Both calls clear a pending add and a selected point.
 */
#include "selftest/layer_click_tests.h"

#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"

namespace {

// Builds a three-step SlotPath that pairs the fixed values 2, 3, 2 with a, b and c.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// A pending add at insert mode 0 and the selected point 42.
void setStaleModes(CtrLoad& load) {
    // Sets the flags a layer click must clear. staleModesCleared checks only the two q flags, not
    // insertMode or selectedPv.
    load.uiState.qAddUnit = 1;
    load.uiState.insertMode = 0;
    load.uiState.qPvSelected = 1;
    load.uiState.selectedPv = 42;
}

bool staleModesCleared(const CtrLoad& load) { return load.uiState.qAddUnit == 0 && load.uiState.qPvSelected == 0; }

}  // namespace

void testCtrLoadLayerClickFiltersEqMemberSlotPaths() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The key returned by the insert is what selectBlock takes. A block must be selected before
    // any layer click.
    const uint32_t k = baMapInsert(load.baMap, makeTestBaFromB(f.topEqMemberStackB()));
    load.selectBlock(k);

    const SlotPath l1 = path3(1, 0, 1);  // the UTTINY unit on member 0
    const SlotPath l2 = path3(1, 1, 0);  // the UTTOP unit of member 1
    const SlotPath l3 = path3(1, 2, 0);  // a member the Eq does not have
    // A reference to the live vector, so each check sees the selection after the latest click.
    const std::vector<SlotPath>& paths = load.uiState.selectedPaths;

    unitTestCheck(load.uiState.singleBlock().has_value(), "CtrLoad layer click test should select the Ba");
    unitTestCheck(paths.empty(), "CtrLoad Ba click should clear layer selection");
    load.clickLayer(l1);
    unitTestCheck(paths.size() == 1, "CtrLoad clickLayer should select one Eq-member path");
    unitTestCheck(paths[0] == l1, "CtrLoad clickLayer selected Eq-member path changed");
    setStaleModes(load);
    // A plain click replaces l1 with l2 and also clears the flags.
    load.clickLayer(l2);
    unitTestCheck(staleModesCleared(load), "CtrLoad clickLayer should clear stale add/placement modes");
    unitTestCheck(!paths.empty() && paths[0] == l2, "CtrLoad clickLayer should keep selected layer after clearing modes");
    // Resets the selection to l1 alone, so the ctrl-clicks below start from one path.
    load.clickLayer(l1);
    setStaleModes(load);
    load.ctrlClickLayer(l2);
    unitTestCheck(staleModesCleared(load), "CtrLoad ctrlClickLayer should clear stale add/placement modes");
    unitTestCheck(paths.size() == 2, "CtrLoad ctrlClickLayer should add a valid Eq-member path");
    unitTestCheck(paths[0] == l1, "CtrLoad ctrlClickLayer first Eq-member path changed");
    unitTestCheck(paths[1] == l2, "CtrLoad ctrlClickLayer second Eq-member path changed");
    load.ctrlClickLayer(l3);
    unitTestCheck(paths.size() == 2, "CtrLoad ctrlClickLayer should ignore invalid Eq-member path");
    // Ctrl-clicking an already selected path removes it, which leaves l2 at index 0.
    load.ctrlClickLayer(l1);
    unitTestCheck(paths.size() == 1, "CtrLoad ctrlClickLayer should toggle selected Eq-member path off");
    unitTestCheck(paths[0] == l2, "CtrLoad ctrlClickLayer toggle kept wrong Eq-member path");
}
