/*
 * Runs one fixed multi-day plan and reports what it cost. ZPlanQUAV boots the bench account, pins
 * today, can force the inventory constraint, and loads stock and orders from the workbook's two
 * sheets. It then refreshes the unit-load plan and runs the planner. ZPlanQUAVBench wraps that
 * call with steady-clock stamps and process-memory reads, can add the cache and memory reports,
 * and formats the figures through zplanBenchLine. The TodayReset guard ties the changed date to
 * ZPlanQUAV's scope.
 */
#include "audits/zplan_bench.h"

#include <cstdlib>

#include "audits/audit_shipment.h"
#include "config/account_profile.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masterdata/plan_refresh.h"
#include "masters/art_master.h"
#include "orders/inventory_ledger.h"
#include "orders/page_id.h"
#include "orders/plan/plan.h"
#include "orders/stock_view.h"
#include "platform/console.h"
#include "platform/console_log.h"
#include "platform/process_memory.h"
#include "runs/memory_report.h"
#include "runs/run_order.h"
#include "solver/k7dpp/cache_telemetry.h"
#include "workbook/exl_ref.h"

namespace {

constexpr int32_t kQuav = 7;
constexpr int64_t kMegabyte = 1000000;
constexpr const char16_t* kPlanningDate = u"2025-05-30";
constexpr const char16_t* kTypedStockDay = u"2025-06-01";
constexpr int32_t kPackPolicy = 2;

// Today back at the clock's date on every way out of the run.
struct TodayReset {
    // The guard is built before setToday, so its destructor restores today on a normal return and
    // on any exception thrown from setToday onward.
    ~TodayReset() { resetToday(); }
};

}  // namespace

std::string zplanBenchLine(const ZPlanBenchFigures& f) {
    std::string line = "\n[ZPlanQUAVBench]";
    line += " outputPath=" + wstrToUtf8(f.outputPath);
    line += " forceInventoryConstraint=" + std::string(f.force ? "1" : "0");
    // Integer division truncates, so 2,999,999 ns prints as solveMs=2.
    line += " solveMs=" + std::to_string(f.solveNs / 1000000);
    line += " totalMs=" + std::to_string(f.totalNs / 1000000);
    // Megabytes are decimal through kMegabyte, so 1,999,999 bytes prints as 1.
    line += " beforePrivateMb=" + std::to_string(f.beforePrivateBytes / kMegabyte);
    line += " afterSolvePrivateMb=" + std::to_string(f.afterSolvePrivateBytes / kMegabyte);
    line += " afterPrivateMb=" + std::to_string(f.afterPrivateBytes / kMegabyte);
    line += " afterWorkingSetMb=" + std::to_string(f.afterWorkingSetBytes / kMegabyte);
    line += " peakWorkingSetMb=" + std::to_string(f.peakWorkingSetBytes / kMegabyte);
    line += "\n";
    return line;
}

std::string zplanSpentText(int64_t ms) {
    // Milliseconds become float seconds printed with two decimals, so 1500 ms gives "1.50".
    return "\n\n tms.zplan() spent " + wstrToUtf8(floatText(static_cast<float>(ms) / 1000.0f, 2)) + " sec";
}

// Only the variable's presence is tested, so an empty value also turns tracking on.
bool zplanMTrackOn() { return std::getenv("QX5_ZPLAN_MTRACK") != nullptr; }

void ZPlanQUAV(const WStr& outputFolder, bool forceInventoryConstraint) {
    // The boot result only decides whether the output folder is used; loading and planning go on
    // after a failed boot.
    const bool booted = bootBenchAccount(kQuav);
    const TodayReset todayReset;
    setToday(kPlanningDate);
    // This writes into the shared account profile and is not undone, so later work in the same
    // process sees the constraint on.
    if (forceInventoryConstraint) {
        theAccountProfile.qInventoryConstraint = true;
        theConsoleLog << "\n[ZPlanQUAV] forcing inventory constraint for benchmark";
    }
    if (booted) useOutputFolder(outputFolder);
    // The clock starts after the boot and setup, so the "spent" text covers loading, the unit-load
    // refresh and the plan, but not the boot.
    const uint64_t start = steadyNowNs();
    // Sheet 1 is the warehouse stock and sheet 0 the orders.
    const ExlRef stock(kZPlanWorkbook, 1);
    const ExlRef orders(kZPlanWorkbook, 0);
    theWMS.setSource(stock);
    loadPlanOrders(orders);
    Boot::refreshUnitLoadPlan();
    if (!theAccountProfile.qInventoryConstraint && !theArtMaster.arts.empty()) {
        // One typed stock day: one unit of article 0 entered on a page of
        // its own, so the stock range reaches that day. (A boot that failed
        // may have left no article.)
        const PageId page = makePageId(ymdDay(kTypedStockDay), 0, 0);
        InventoryMovement movement;
        movement.pageId = page;
        theInventoryLedger.use(movement);
        setPageQtyAndCook(page, 0, gArtNcp(theArtMaster.at(0)));
    }
    zPlanRun(kPackPolicy, nullptr);
    theConsoleLog << zplanSpentText(msSince(start));
}

void ZPlanQUAVBench(const WStr& outputFolder, bool shipped) {
    ZPlanBenchFigures f;
    f.outputPath = outputFolder;
    f.force = !shipped;
    // m0 is taken before ZPlanQUAV, so solveNs includes the boot, which the "spent" text leaves
    // out.
    const uint64_t m0 = steadyNowNs();
    f.beforePrivateBytes = readProcessMemoryBytes().privateBytes;
    ZPlanQUAV(outputFolder, f.force);
    f.solveNs = static_cast<int64_t>(steadyNowNs() - m0);
    f.afterSolvePrivateBytes = readProcessMemoryBytes().privateBytes;
    // Without tracking, totalNs differs from solveNs only by one memory read; with tracking it
    // adds the cache snapshot and the memory report.
    if (zplanMTrackOn()) {
        CacheSnap();
        MTrackPct();
    }
    f.totalNs = static_cast<int64_t>(steadyNowNs() - m0);
    // A single read supplies all three after-figures, so they come from the same moment.
    const ProcessMemoryBytes after = readProcessMemoryBytes();
    f.afterPrivateBytes = after.privateBytes;
    f.afterWorkingSetBytes = after.workingSet;
    f.peakWorkingSetBytes = after.peakWorkingSet;
    theConsoleLog << zplanBenchLine(f);
    // The flush pushes the line out before the caller goes on.
    theConsoleLog.flush();
}
