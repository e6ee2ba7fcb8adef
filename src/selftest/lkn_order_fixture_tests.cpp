/*
 * Computes a fixture account's customer order inside a temporary test account and checks that it
 * loads with nothing left for its cut to load. `withTestAccount` runs the lambda with the
 * fixture's data folder as the account data.
 */
#include "selftest/lkn_order_fixture_tests.h"

#include <filesystem>

#include "platform/path_text.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "workbook/exl_ref.h"

void testLkNCutRemainingNul() {
    const std::filesystem::path fixture =
        pathFromText(findTestFixturesDir(u"order_smokes/benk_transition_multi_stop_one_seam"));
    withTestAccount(9, pathText(fixture / "data"), "qx5_cut_remaining_", [&] {
        Shipment ship;
        ship.compute(ExlRef(pathText(fixture / "order.xlsx"), 0));
        unitTestCheck(ship.qHasCtrLoad, "the fixture's order failed to load");
        unitTestCheck(ship.orderQtyToLoad() == 0, "the one-seam order's cut loads whole");
    });
}
