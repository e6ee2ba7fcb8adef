// The plan's orders from an order sheet: the stock view's source follows the
// account's inventory constraint, and a workbook that does not open reads as
// no orders.
#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "orders/order_sheet.h"
#include "orders/plan/plan.h"
#include "orders/stock_view.h"
#include "support/boot_scope.h"
#include "support/scoped_state.h"
#include "support/source_dir.h"

namespace {

class PlanOrders : public BootScopeTest {
protected:
    PlanOrders() : wms_(theWMS), planSheet_(thePlanOrderSheet) {}
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(7));
    }
    ScopedRestore<WMS> wms_;
    ScopedRestore<OrderSheet> planSheet_;
};

}  // namespace

TEST_F(PlanOrders, TheStockSourceFollowsTheInventoryConstraint) {
    const WStr order = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/one-container.xlsx");
    const ExlRef stock(u"input/stock.xlsx", 1);
    for (const bool constraint : {false, true}) {
        SCOPED_TRACE(constraint);
        theAccountProfile.qInventoryConstraint = constraint;
        theWMS = WMS();
        theWMS.source = stock;
        thePlanOrderSheet = OrderSheet();
        loadPlanOrders(ExlRef(order, 0));
        // Off: unlimited stock from the empty reference; on: the import stays.
        EXPECT_EQ(theWMS.source, constraint ? stock : ExlRef());
        // The one-container order: one store, 603-STO.
        EXPECT_EQ(thePlanOrderSheet.rcvIndexes.size(), 1u);
    }
}

TEST_F(PlanOrders, AWorkbookThatDoesNotOpenReadsAsNoOrders) {
    theAccountProfile.qInventoryConstraint = false;
    thePlanOrderSheet = OrderSheet();
    loadPlanOrders(ExlRef(u"input/WO0530.xlsx", 0));  // none in the scratch folder
    EXPECT_TRUE(thePlanOrderSheet.rcvIndexes.empty());
}
