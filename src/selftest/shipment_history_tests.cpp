/*
 * Checks that a shipment's undo history restores the whole current plan, and that an H7 free load
 * whose block spans two stops survives saving and reopening. The history test pushes a loaded
 * snapshot and then a failed one. It walks undo and redo, checking the dispatch day, blocks, plan
 * context, receiver sections and OTD rows at each step. Pushing after an undo must drop the redo
 * branch. The save test runs under a SettingsGuard and a scratch folder, boots test account 1,
 * saves to a workbook path and reopens into a fresh shipment.
 */
#include "selftest/shipment_history_tests.h"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/wstr.h"
#include "drawing/load_figures.h"
#include "load/ctr.h"
#include "load/rcv_unit_key.h"
#include "platform/path_text.h"
#include "selftest/b_topology_checks.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/settings_guard.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/otd_texts.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"

namespace {

// Copies the counts into a plain map, with the ja keys cast to int32, which is the form
// sectionSets stores.
std::map<int32_t, int32_t> plainCounts(const JnMap& m) {
    std::map<int32_t, int32_t> out;
    for (const auto& [ja, n] : m) out[static_cast<int32_t>(ja)] = n;
    return out;
}

// Empties the plan by resetting the block map and the flat lists together.
void emptyBlocks(CtrLoad& load) {
    load.baMap.clear();
    load.flatLists = FlatLists();
}

// An empty line never counts as ending in a dash.
bool endsWithDash(const WStr& line) { return !line.empty() && line.back() == u'-'; }

}  // namespace

// True when any check text of block iib is longer than one character and contains the marker text.
// The result reflects the block's current sections, so a caller can change them and ask again.
bool blockFlagsStopFallBack(const CtrLoad& load, uint32_t iib) {
    for (const WStr& t : load.checkStacks(iib))
        if (t.size() > 1 && t.find(u"回落") != WStr::npos) return true;
    return false;
}

void testShipmentCurrentHistoryRestoresLiveState() {
    const BTopologyFixture f = makeBModelTestWorld();
    const RcvUnitKey k0 = 0, k1 = 1;
    Shipment ship;
    CtrLoad& load = ship.load;
    load.ctr = Ctr(0, 26000000, 0);

    // A loaded plan on day 101.
    Ba block = makeTestBaFromB(B(theEpMemo.internOne(unitOf(f.jueBase))));
    BTopologyFixture::bindUaJa(block, 0);
    baMapInsert(load.baMap, block);
    // The lit requests are set, section by section, to exactly what the block holds.
    std::vector<JnMap> perSection;
    for (const auto& m : load.ncpByJaPerSection()) perSection.push_back(JnMap(m.begin(), m.end()));
    load.ctrLit.setRequests(perSection);
    // Refreshed before the snapshot so the pushed state includes everything derived from the edit.
    load.refreshAfterEdit();
    ship.qHasCtrLoad = true;
    ship.dayShipment = 101;
    load.orderPackIndex = 0;
    load.packShipDay = 101;
    load.packOtd = 0.91f;
    load.rpLists = {{k0}};
    load.sectionSets = {{Rp{k0}, plainCounts(ncpByJa(load))}};
    // First snapshot: loaded, day 101, one receiver list of k0.
    ship.pushHistory();

    // A failed plan on day 202.
    ship.qHasCtrLoad = false;
    ship.dayShipment = 202;
    emptyBlocks(load);
    // Two empty request sections, one for each of the two receiver lists set below.
    load.ctrLit.setRequests(std::vector<JnMap>(2));
    load.orderPackIndex = 1;
    load.packShipDay = 202;
    load.packOtd = 0.52f;
    load.rpLists = {{k0}, {k1}};
    load.sectionSets = {{Rp{k1}, {}}};
    // Second snapshot: failed, day 202, with no blocks.
    ship.pushHistory();

    unitTestCheck(ship.canUndo(), "shipment current history should undo after two current-plan snapshots");
    // Undo goes back to the day-101 snapshot and must bring back every field, including the order
    // and pack context.
    ship.undo();
    unitTestCheck(ship.qHasCtrLoad, "shipment current Undo should restore loaded-plan state");
    unitTestCheck(ship.dayShipment == 101, "shipment current Undo should restore dispatch day");
    unitTestCheck(load.baMap.size() == 1, "shipment current Undo should restore Ba contents");
    unitTestCheck(load.orderPackIndex == 0, "shipment current Undo should restore internal original-plan context");
    unitTestCheck(load.packShipDay == 101, "shipment current Undo should restore original-plan day context");
    unitTestCheck(load.rpLists.size() == 1, "shipment current Undo should restore receiver sections");
    unitTestCheck(load.sectionSets.count(Rp{k0}) == 1, "shipment current Undo should restore Anb order capacity context");
    unitTestCheck(ship.canRedo(), "shipment current history should redo after Undo");

    ship.redo();
    unitTestCheck(!ship.qHasCtrLoad, "shipment current Redo should restore failed-Anb state");
    unitTestCheck(ship.dayShipment == 202, "shipment current Redo should restore failed-Anb dispatch day");
    unitTestCheck(load.baMap.empty(), "shipment current Redo should restore the failed empty plan");
    unitTestCheck(load.rpLists.size() == 2, "shipment current Redo should restore failed-Anb receiver sections");
    // The failed plan still gets one OTD row per dispatch day, three in all.
    const std::vector<WStr> rows = gxxsMdotd(ship);
    unitTestCheck(rows.size() == 3, "failed current plan should keep all dispatch-day OTD rows");
    // Every row's date holds "-" too: the score itself must be the "-".
    for (const WStr& row : rows) unitTestCheck(endsWithDash(row), "failed current plan should display OTD as '-'");

    // Undo, then a fresh push at day 303 from the restored loaded state; that push must discard
    // the redo to day 202.
    ship.undo();
    ship.dayShipment = 303;
    ship.pushHistory();
    unitTestCheck(!ship.canRedo(), "new current-plan change after Undo should remove the old Redo branch");

    // A failed day-404 plan is pushed and undone, which must return the day-303 state together
    // with the block it inherited from the day-101 snapshot.
    ship.qHasCtrLoad = false;
    ship.dayShipment = 404;
    emptyBlocks(load);
    ship.pushHistory();
    ship.undo();
    unitTestCheck(ship.qHasCtrLoad, "undoing a plan change should restore the selected-day plan");
    unitTestCheck(ship.dayShipment == 303, "undoing a plan change should keep the preceding selected dispatch day");
    unitTestCheck(load.baMap.size() == 1, "undoing a plan change should restore the selected-day cargo");
}

void testH7FreeLoadMixedSectionBaSurvivesSaveReopen() {
    SettingsGuard settings;
    // Keeps the account profile and removes the folder on every way out.
    const SelfTestScratch scratch("h7_mixed_section_reopen_test");
    const WStr path = pathText(scratch.path() / "shipment.mrwd.xlsx");

    const BTopologyFixture f = makeBModelTestWorld();
    setArticleTextsToNumbers();
    // Data paths go under the scratch folder, and account 1 must boot as an H7 account.
    useTestAccountDataPaths(scratch.path(), 1);
    unitTestCheck(theAccountProfile.isH7, "H7 mixed-section test needs a real H7 account boot");

    // Turned on before the shipment is built; the last two checks expect stop-order flags in the
    // block's check texts.
    theSettings.qTransitionSectionCheck = true;
    Shipment ship(Ctr(0, 26000000, 0));
    Ba block = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueTop)})));
    BTopologyFixture::bindUaJa(block, 0);
    unitTestCheck(block.layout.uas.size() == 2, "H7 mixed-section test needs a two-pallet stack");
    // Bottom unit in section 0 and top unit in section 1. According to the checks below, this is
    // the allowed direction, with the earlier-unloaded pallet on top.
    block.layout.uas[0].iSection = 0;
    block.layout.uas[1].iSection = 1;
    ship.load.baMap.emplace(0u, block);
    // Without order context, the sections stored on the units decide each unit's stop.
    unitTestCheck(!ship.load.qOrderCut(), "a H7 free load must have no order context, or this is not the free-load owner");

    // saveFileTo returns the path it wrote, and that path is what gets reopened; an empty path
    // means the save failed.
    const WStr saved = saveFileTo(ship, path);
    unitTestCheck(!saved.empty(), "H7 mixed-section saveFileTo returned empty path");

    Shipment reopened;
    unitTestCheck(openShipment(reopened, saved, ShipmentOpenOptions{}), "H7 mixed-section shipment reopen failed");
    CtrLoad& load = reopened.load;
    unitTestCheck(!load.qOrderCut(), "a reopened H7 free load must stay on the stored-section owner");
    unitTestCheck(load.baMap.size() == 1, "H7 mixed-section reopen should restore one ba");
    // The block's key is read from the reopened map instead of being assumed to be 0.
    const uint32_t iib = load.baMap.begin()->first;
    Ba& b = load.baMap.begin()->second;
    unitTestCheck(b.layout.uas.size() == 2, "H7 mixed-section reopen should restore both pallets");
    unitTestCheck(load.sectionOfUa(b.layout.uas[0]) == 0,
                  "the bottom pallet must keep its own later stop across save and reopen");
    unitTestCheck(load.sectionOfUa(b.layout.uas[1]) == 1,
                  "the top pallet must keep its own earlier stop across save and reopen");
    // With two different stops in it, the block must report no common section.
    unitTestCheck(!b.commonSection().has_value(),
                  "a reopened two-stop block must still refuse to name one stop for the whole block");
    unitTestCheck(!blockFlagsStopFallBack(load, iib),
                  "the allowed direction (earlier-unloaded on top) must not be flagged after reopen");
    // Swapping the stops on the reopened block puts the later stop on top, and the check texts
    // must now flag the fall-back.
    b.layout.uas[0].iSection = 1;
    b.layout.uas[1].iSection = 0;
    unitTestCheck(blockFlagsStopFallBack(load, iib), "a reopened H7 block whose stops drop going up must be flagged");
}
