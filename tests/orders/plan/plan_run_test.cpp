#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date.h"
#include "orders/plan/plan.h"
#include "orders/stock_view.h"
#include "plan_world.h"
#include "platform/console_log.h"
#include "solver/blocks/b_memo.h"

namespace {

using planworld::PlanSheetTest;

// The plan runs on a sheet and stock of the test's own; the plan's order
// sheet and stock view are put back afterwards.
class PlanRunTest : public PlanSheetTest {
protected:
    PlanRunTest() : planSheet_(thePlanOrderSheet), wms_(theWMS) {}

    // What the run writes to the console.
    template <class F>
    static std::string consoleOf(F run) {
        theConsoleLog.flush();
        testing::internal::CaptureStdout();
        run();
        theConsoleLog.flush();
        return testing::internal::GetCapturedStdout();
    }

private:
    ScopedRestore<OrderSheet> planSheet_;
    ScopedRestore<WMS> wms_;
};

// Today 30 May 2024: the report looks at 1 to 6 June; 30 and 31 May are
// skipped, and 7 June ends it though 2 June follows in the list. Without a
// receiver worth a container each day prints only its header.
TEST_F(PlanRunTest, TheDayReportCoversTheSecondToSeventhDayAfterToday) {
    theToday = ymdDayOf(2024, 5, 30);
    const int32_t d = today();
    theWMS = WMS();
    theWMS.days = {d, d + 1, d + 2, d + 5, d + 7, d + 8, d + 3};
    theWMS.baseStock = stockOf(1000);
    const std::string headers = "\n\n dayWcap:1/Jun/24\n\n dayWcap:4/Jun/24\n\n dayWcap:6/Jun/24";

    thePlanOrderSheet = OrderSheet();
    EXPECT_EQ(consoleOf([] { planDayReport(); }), headers);

    // A receiver below the 10 m3 target is never picked.
    orderfix::build(thePlanOrderSheet, {units(heavy, 0, 9, 2), units(light, 1, 4, 3)});
    EXPECT_EQ(consoleOf([] { planDayReport(); }), headers);
}

// Receivers whose open balance stays below the target net volume print
// nothing; the footer gives the block memo's size.
TEST_F(PlanRunTest, TheDumpPassesOverReceiversBelowTheTarget) {
    orderfix::build(thePlanOrderSheet, {units(heavy, 0, 9, 2), units(light, 1, 4, 3), units(pair, 2, 2, 0)});
    const std::string footer = "\n theBMemo.size: " + std::to_string(theBMemo.size()) + "\n";
    EXPECT_EQ(consoleOf([] { planDump(2); }), footer);
    thePlanOrderSheet = OrderSheet();
    EXPECT_EQ(consoleOf([] { planDump(0); }), footer);
}

}  // namespace
