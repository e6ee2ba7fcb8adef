/*
 * Checks how a shipment computed from the quav simple-stack fixture order behaves when the master
 * data is reapplied or its container is changed. runOnFixture runs each check under test account 7
 * with the fixture's data folder and a per-test prefix. Every check starts from a fresh Shipment
 * computed from the same order workbook, then changes the container through applyContainer or
 * calls reapplyMasterdata, and compares the load before and after.
 */
#include "selftest/masterdata_reapply_tests.h"

#include <optional>
#include <stdexcept>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec_master.h"
#include "platform/path_text.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "workbook/exl_ref.h"

namespace fs = std::filesystem;

namespace {

// The fixture's simple-stack order (its "orders" folder holds other orders
// too, which other tests read).
WStr fixtureOrder(const WStr& fixture) {
    // The order file name is fixed; the check throws when that workbook is missing instead of
    // picking another order from the folder.
    const fs::path order = pathFromText(fixture) / "orders" / "4500260626.xlsx";
    if (!fs::is_regular_file(order)) throw std::runtime_error("the fixture holds no simple-stack order workbook");
    return pathText(order);
}

// A shipment computed from the fixture order.
void computeFixtureOrder(Shipment& ship, const WStr& fixture) { ship.compute(ExlRef(fixtureOrder(fixture), 0)); }

// The load's container copied, changed and applied with the load's own
// light options.
Ctr applyContainer(Shipment& ship, const std::optional<int32_t>& spec, const std::optional<int32_t>& weight) {
    // The container and the light options are copied, so the load keeps its own values until
    // ApplyFk4Inputs applies the changed copy.
    Ctr ctr = ship.load.ctr;
    if (spec) ctr.setSpec(*spec);
    if (weight) ctr.setWeightOverride(*weight);
    const CtrLit lit = ship.load.ctrLit;
    ship.ApplyFk4Inputs(ctr, lit, false, true, true);
    return ctr;
}

void runOnFixture(const std::string& prefix, const std::function<void(const WStr&)>& body) {
    const WStr fixture = quavSimpleStackFixtureDir();
    withTestAccount(7, pathText(pathFromText(fixture) / "data"), prefix, [&] { body(fixture); });
}

void checkPageContainer(const WStr& fixture) {
    Shipment ship;
    computeFixtureOrder(ship, fixture);
    // More than one container spec must exist, or the later switch to spec 2 would have no type to
    // plan in.
    unitTestCheck(ship.qHasCtrLoad && ship.load.ctr.jCtrSpec == 0 && theCtrSpecMaster.specs.size() > 1,
                  "setup: the order plans in the first of several container types");
    // The weight override of 25000000 is the 25 t named in the message, which uses the same units
    // as the fixture's capacities, where 26000000 is 26000 kg.
    const Ctr wanted = applyContainer(ship, 2, 25000000);
    unitTestCheck(ship.qHasCtrLoad && ship.load.ctr == wanted, "setup: the page plans in T90 at 25 t");
    ship.reapplyMasterdata();
    unitTestCheck(ship.load.ctr == wanted, "a masterdata reload must keep the page's container type and weight limit");
    unitTestCheck(ship.qHasCtrLoad, "the page's cargo must plan again in its container");
}

void checkOrderAvailability(const WStr& fixture) {
    Shipment ship;
    computeFixtureOrder(ship, fixture);
    // The section sets are copied before the reload, so the comparison afterwards is against the
    // values from before it.
    const auto sets = ship.load.sectionSets;
    unitTestCheck(ship.qHasCtrLoad && !sets.empty(), "setup: the order plans with an order context");
    ship.reapplyMasterdata();
    unitTestCheck(ship.qHasCtrLoad && ship.load.qOrderCut(), "setup: the reapply plans again with its order context");
    unitTestCheck(ship.load.sectionSets == sets, "a masterdata reload must keep each order row's available pallets");
}

void checkContainerChange(const WStr& fixture) {
    struct Case {
        std::optional<int32_t> spec, weight;
        const char* message;
    };
    // One case changes only the spec and the other only the weight limit; each case starts from a
    // new shipment, so neither affects the other.
    const Case cases[] = {
        {3, std::nullopt, "a container the cargo does not fit must not keep the old container's layout"},
        {std::nullopt, 20000000, "a weight limit below the cargo must not keep the old plan"},
    };
    for (const Case& c : cases) {
        Shipment ship;
        computeFixtureOrder(ship, fixture);
        unitTestCheck(ship.qHasCtrLoad && ship.load.ctr.jCtrSpec == 0, "setup: the order plans in 40H");
        applyContainer(ship, c.spec, c.weight);
        // Both the planned flag and the block map must be cleared, so neither the old plan nor its
        // layout is left behind.
        unitTestCheck(!ship.qHasCtrLoad && ship.load.baMap.empty(), c.message);
    }
}

}  // namespace

WStr quavSimpleStackFixtureDir() { return findTestFixturesDir(u"b_model/quav_simple_stack_add_20260626"); }

// Each test passes its own prefix to withTestAccount.
void testMasterdataReapplyKeepsThePagesContainer() { runOnFixture("qx5_reapply_ctr_", checkPageContainer); }

void testMasterdataReapplyKeepsTheOrderAvailability() { runOnFixture("qx5_reapply_order_", checkOrderAvailability); }

void testContainerChangeDropsTheOldLayout() { runOnFixture("qx5_ctr_change_", checkContainerChange); }
