// The ZPlan benchmark: its bench line and spent text, and the two command
// forms on the shipped quav master data in a scratch folder without
// input/WO0530.xlsx (the plan then plans nothing, which is enough to see the
// forcing, the memory reports and today's reset).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audits/zplan_bench.h"
#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/text.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "platform/console_log.h"
#include "support/boot_scope.h"
#include "support/scoped_state.h"
#include "support/source_dir.h"
#include "workbook/test_folder.h"

// Each figure is divided by 1,000,000 and truncated, never rounded: 690999999 gives 690, 1999999
// gives 1 and 10500000 gives 10; an empty output path leaves nothing after the equals sign, and
// the bool is written as 1 or 0.
TEST(ZPlanBenchLine, PiecesInOrderWithTruncatedUnits) {
    const struct {
        const char* name;
        ZPlanBenchFigures f;
        const char* line;
    } cases[] = {
        {"no output folder", {u"", true, 0, 0, 0, 0, 0, 0, 0},
         "\n[ZPlanQUAVBench] outputPath= forceInventoryConstraint=1 solveMs=0 totalMs=0 beforePrivateMb=0 "
         "afterSolvePrivateMb=0 afterPrivateMb=0 afterWorkingSetMb=0 peakWorkingSetMb=0\n"},
        {"every figure", {u"out/zplan", false, 690999999, 691000000, 1999999, 10000000, 10500000, 33999999, 34000000},
         "\n[ZPlanQUAVBench] outputPath=out/zplan forceInventoryConstraint=0 solveMs=690 totalMs=691 "
         "beforePrivateMb=1 afterSolvePrivateMb=10 afterPrivateMb=10 afterWorkingSetMb=33 peakWorkingSetMb=34\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(zplanBenchLine(c.f), c.line) << c.name;
    // The spent text takes milliseconds and writes seconds with two decimals: 1234 gives 1.23, and
    // 0 still writes 0.00.
    EXPECT_EQ(zplanSpentText(1234), "\n\n tms.zplan() spent 1.23 sec");
    EXPECT_EQ(zplanSpentText(0), "\n\n tms.zplan() spent 0.00 sec");
}

namespace {

// Each test runs the real command dispatcher; the ScopedRestore members put the global inventory
// ledger, WMS, plan order sheet and today back when the test ends.
class ZPlanCommand : public BootScopeTest {
protected:
    ZPlanCommand()
        : ledger_(theInventoryLedger), wms_(theWMS), planSheet_(thePlanOrderSheet), today_(theToday) {}
    // Points the data root at the source tree's data folder so the shipped master data is used.
    void SetUp() override { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }
    // Removes the memory-tracking variable so a run that set it does not turn the reports on in
    // later tests.
    void TearDown() override { unsetenv("QX5_ZPLAN_MTRACK"); }

    // Prepends the program name as argv[0], then captures both streams around dispatch;
    // theConsoleLog is flushed before the captures end so text it still holds reaches out.
    int run(std::vector<WStr> args) {
        args.insert(args.begin(), u"VuziCli");
        const std::vector<CliRow> table = cliTable();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = dispatchCli(table, static_cast<int>(args.size()), args.data());
        theConsoleLog.flush();
        err = testing::internal::GetCapturedStderr();
        out = testing::internal::GetCapturedStdout();
        return code;
    }
    // What the run printed after the plan's spent text.
    std::string afterPlan() const {
        // Returns the output from the first spent text on, or a marker when the plan printed none,
        // so the searches below look only past the plan.
        const size_t at = out.find(" tms.zplan() spent ");
        return at == std::string::npos ? "(no spent text)" : out.substr(at);
    }

    ScopedRestore<InventoryLedger> ledger_;
    ScopedRestore<WMS> wms_;
    ScopedRestore<OrderSheet> planSheet_;
    ScopedRestore<std::optional<int32_t>> today_;
    std::string out, err;
};

}  // namespace

// Only the forced form prints the forcing line and leaves qInventoryConstraint on in the account
// profile; the shipped form writes an empty output path and 0.
TEST_F(ZPlanCommand, TheForcedFormSaysSoAndTheShippedFormDoesNot) {
    const struct {
        std::vector<WStr> args;
        bool forcing;
        const char* bench;
    } cases[] = {
        {{u"--zplan-quav-bench", u"out/zp"}, true, "\n[ZPlanQUAVBench] outputPath=out/zp forceInventoryConstraint=1 "},
        {{u"--zplan-quav-bench-shipped"}, false, "\n[ZPlanQUAVBench] outputPath= forceInventoryConstraint=0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wstrToUtf8(c.args[0]));
        EXPECT_EQ(run(c.args), 0) << err;
        EXPECT_EQ(out.find("\n[ZPlanQUAV] forcing inventory constraint for benchmark") != std::string::npos,
                  c.forcing);
        EXPECT_NE(out.find(c.bench), std::string::npos) << out;
        EXPECT_EQ(theAccountProfile.qInventoryConstraint, c.forcing);
    }
}

TEST_F(ZPlanCommand, TheMemoryReportsStandBeforeTheBenchLineOnlyWhenAsked) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        if (asked) setenv("QX5_ZPLAN_MTRACK", "", 1);  // set, even empty
        EXPECT_EQ(run({u"--zplan-quav-bench-shipped"}), 0) << err;
        const std::string tail = afterPlan();
        EXPECT_EQ(tail.find("[CacheSnap #") != std::string::npos, asked) << tail;
        EXPECT_EQ(tail.find("[MTrackPct]") != std::string::npos, asked) << tail;
        // When the MTrackPct line is missing its position is taken as 0, which is below any found
        // bench line, so this checks the order only when the report was printed.
        EXPECT_LT(tail.find("[MTrackPct]") == std::string::npos ? 0 : tail.find("[MTrackPct]"),
                  tail.find("[ZPlanQUAVBench]"));
    }
}

// The clock's day is taken before the runs so both checks compare against the same value.
TEST_F(ZPlanCommand, TodayIsTheClocksDateAfterTheRunAlsoWhenItThrows) {
    const int32_t clockDay = dayOfTime(nowEpochSeconds());
    EXPECT_EQ(run({u"--zplan-quav-bench-shipped"}), 0);
    EXPECT_EQ(today(), clockDay);
    // A file where the output folder should be made: the run throws after
    // today was pinned to 30 May 2025, and the guard reports it.
    writeText(folder_.path() / "blocked", "x");
    // Exit code 2 and a [VuziCli] error with no bench line show the run stopped before reporting.
    EXPECT_EQ(run({u"--zplan-quav-bench", u"blocked/zp"}), 2);
    EXPECT_EQ(err.rfind("[VuziCli] ", 0), 0u) << err;
    EXPECT_EQ(out.find("[ZPlanQUAVBench]"), std::string::npos);
    EXPECT_EQ(today(), clockDay);
}
