// The warm-cache audits and benchmarks: the comparable order summary of the
// LkN warm switch (aim: under 20 ms), the G7 single-container solve with the
// recipes in memory (aim: under 2 s), and one shipped multi-day plan of quav
// on input/WO0530.xlsx (aim: under 60 s). Each runs in a scratch working
// folder on the project's data; the boot and the first run are outside the
// timing where the benchmark says so.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "../support/bench_scratch.h"
#include "audits/g7_solve_profile.h"
#include "audits/lkn_warm_switch.h"
#include "audits/zplan_bench.h"
#include "config/account_profile.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "platform/console_log.h"
#include "session/replay_session_state.h"
#include "runs/order_summary.h"
#include "runs/run_order.h"

namespace {

namespace fs = std::filesystem;

void BM_ComparableOrderSummary(benchmark::State& state) {
    inBenchScratch("vuzi_comparable_summary_bench", [&state](const fs::path& scratch) {
        OrderFileRun run;
        zOrderFile(run, 7, utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"),
                   utf8ToWStr((scratch / "out").string()), 0);
        const nlohmann::json summary = buildOrderSummaryJson(run);
        size_t blocks = 0;
        for (auto _ : state) {
            const nlohmann::json comparable = comparableOrderSummary(summary);
            blocks = comparable["bModel"]["bas"].size();
            benchmark::DoNotOptimize(blocks);
        }
        state.counters["blocks"] = static_cast<double>(blocks);
    });
}
BENCHMARK(BM_ComparableOrderSummary)->Unit(benchmark::kMillisecond);

void BM_SolveG7DirectWarm(benchmark::State& state) {
    inBenchScratch("vuzi_g7_direct_bench", [&state](const fs::path&) {
        int32_t g7 = 0;
        if (!accountIdFromCode(u"g7", g7) || !initSolver(static_cast<uint32_t>(g7))) {
            state.SkipWithError("g7 did not boot");
            return;
        }
        const JnMap quantities = parseQtyCsv(u"10,20,30", theArtMaster.arts.size());
        solveG7Direct(quantities, 0);  // cooks the recipes into memory
        G7SolveResult r;
        for (auto _ : state) r = solveG7Direct(quantities, 0);
        state.counters["loadedQty"] = r.loadedQty;
        state.counters["volRatePermille"] = r.volRatePermille;
    });
}
BENCHMARK(BM_SolveG7DirectWarm)->Unit(benchmark::kMillisecond);

void BM_ZPlanQuavShipped(benchmark::State& state) {
    inBenchScratch("vuzi_zplan_bench", [&state](const fs::path& scratch) {
        fs::create_directories(scratch / "input");
        fs::copy_file(fs::path(VUZI_SOURCE_DIR) / "input" / "WO0530.xlsx", scratch / "input" / "WO0530.xlsx",
                      fs::copy_options::overwrite_existing);
        const InventoryLedger ledger = theInventoryLedger;
        const WMS wms = theWMS;
        const OrderSheet planSheet = thePlanOrderSheet;
        const bool constraint = theAccountProfile.qInventoryConstraint;
        for (auto _ : state) {
            ZPlanQUAV(u"out", false);
            theConsoleLog.flush();
        }
        theInventoryLedger = ledger;
        theWMS = wms;
        thePlanOrderSheet = planSheet;
        theAccountProfile.qInventoryConstraint = constraint;
    });
}
BENCHMARK(BM_ZPlanQuavShipped)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
