// The order summary's structural dump: ctrLoadStructureJson of the shipped
// quav sample order's computed load, then writeJsonFile of the document (the
// atomic save: serialise, temporary file, sync, rename). The load is computed
// once before the timing. Aim: well under 20 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "../support/bench_scratch.h"
#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "session/replay_session_state.h"
#include "runs/json_file.h"
#include "runs/load_structure.h"
#include "shipment/shipment.h"

namespace {

namespace fs = std::filesystem;

void BM_OrderSummaryDump(benchmark::State& state) {
    inBenchScratch("vuzi_order_summary_bench", [&state](const fs::path& scratch) {
        Shipment s;
        if (!initSolver(7)) {
            state.SkipWithError("quav did not boot");
            return;
        }
        s.compute(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"));
        const WStr path = utf8ToWStr((scratch / "out" / "bmodel.json").string());
        size_t bytes = 0;
        for (auto _ : state) {
            const nlohmann::json doc = ctrLoadStructureJson(s.load);
            writeJsonFile(path, doc);
            bytes = static_cast<size_t>(fs::file_size(scratch / "out" / "bmodel.json"));
        }
        state.counters["blocks"] = static_cast<double>(s.load.baMap.size());
        state.counters["fileBytes"] = static_cast<double>(bytes);
    });
}
BENCHMARK(BM_OrderSummaryDump)->Unit(benchmark::kMillisecond);

}  // namespace
