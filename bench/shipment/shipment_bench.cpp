// The shipment's history entry and its compute.
//
// Snapshot: a load of about 300 blocks (single upright columns of one
// pallet each: one realised by the load, then copied over the floor in the block-model world's
// 12,000 x 24,000 container) taken as a ShipmentSnapshot and restored (the
// restore rebuilds the placement levels), the unit of work of every trial of
// the remaining-pallet fill; the aim is well under 2 ms.
//
// Compute: Shipment::compute of the shipped quav sample order on the quav
// master data, the first pass alone and with the deep K7 second pass.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "../support/bench_world_restore.h"
#include "../support/column_floor.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "session/replay_session_state.h"
#include "selftest/test_worlds.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/skeleton/ba_head.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

// Every master and setting put back when the benchmark ends.
class SavedWorld {
public:
    ~SavedWorld() {
        theDebugLog.close();
    }

private:
    BenchWorldRestore restore_;
};

void BM_ShipmentSnapshotTakeAndRestore(benchmark::State& state) {
    SavedWorld saved;
    makeBModelTestWorld();
    const uint32_t column = addTestPallet(u"COLUMN", 800, 1000, 3000, 40000, 100000, 1);
    theArtMaster.refresh();
    theUeMaster.cook();
    Shipment s(Ctr(0, 26000000, 0));
    if (!layColumnFloor(s, column, 300)) {
        state.SkipWithError("no column was laid");
        return;
    }
    s.load.refreshAfterEdit();
    for (auto _ : state) {
        const ShipmentSnapshot snap(s);
        snap.restoreTo(s);
        benchmark::DoNotOptimize(s.load.baMap);
    }
    state.counters["blocks"] = static_cast<double>(s.load.baMap.size());
}
BENCHMARK(BM_ShipmentSnapshotTakeAndRestore)->Unit(benchmark::kMicrosecond);

// Boots quav from the source tree's data in a scratch folder (its tmp and
// output folders go there) and computes the sample order.
void computeSampleOrder(benchmark::State& state, bool secondPass) {
    SavedWorld saved;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("vuzi_shipment_bench_" + std::to_string(secondPass));
    std::filesystem::create_directories(scratch);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch);
    setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
    if (!initSolver(7)) state.SkipWithError("quav did not boot");
    theSettings.dpp.qLkNSecondAttempt.value = secondPass;
    theSettings.dpp.kSteps.value = 2;
    const WStr order = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx");
    size_t passes = 0;
    for (auto _ : state) {
        Shipment s;
        s.compute(order);
        passes = s.attempts.empty() ? 1 : s.attempts.size();
        benchmark::DoNotOptimize(s.load.baMap);
    }
    state.counters["passes"] = static_cast<double>(passes);
    gSessionClosed = true;
    clearDataRootOverride();
    theMilkRunMaster.clear();
    theDunnageMaster.clear();
    theHoneycombMaster.clear();
    std::filesystem::current_path(before);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void BM_ShipmentComputeSampleOrderFirstPass(benchmark::State& state) { computeSampleOrder(state, false); }
BENCHMARK(BM_ShipmentComputeSampleOrderFirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShipmentComputeSampleOrderSecondPass(benchmark::State& state) { computeSampleOrder(state, true); }
BENCHMARK(BM_ShipmentComputeSampleOrderSecondPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
