/*
 * Loads the plan's orders; with the inventory constraint off, the stock view's source is cleared
 * first.
 */
#include "config/account_profile.h"
#include "orders/order_sheet.h"
#include "orders/plan/plan.h"
#include "orders/stock_view.h"

void loadPlanOrders(const ExlRef& sheet) {
    if (!theAccountProfile.qInventoryConstraint) theWMS.setSource(ExlRef());
    thePlanOrderSheet.read(sheet, 0, false, nullptr);
}
