/*
 * Runs the post-boot unit-load refresh over global state in one fixed order: the ledger memo, then
 * theOWR's allocation against the plan order sheet, then cooking, then the reopened shipments.
 */
#include "masterdata/plan_refresh.h"

#include "config/account_profile.h"
#include "core/date.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet.h"
#include "orders/plan/plan_workbook.h"
#include "orders/stock_view.h"

namespace Boot {

void refreshUnitLoadPlan() {
    if (!theAccountProfile.isUnitLoad) return;
    theInventoryLedger.loadMemo();
    theOWR.allocate(today(), thePlanOrderSheet.rcvKeys);
    theOWR.cookXgr();
    openPlanShipmentsFromToday();
}

}  // namespace Boot
