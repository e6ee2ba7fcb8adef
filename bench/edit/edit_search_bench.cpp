// The G7 cook at edit time: a load of three carton types in a 40' high cube
// solved again with its three lights probed, under the default 1000 ms
// budget. The longest call is reported (max_ms): it must stay within the
// budget plus 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "edit/edit_search.h"
#include "masters/art_master.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"

namespace {

void editSearchOfThreeTypes(benchmark::State& state, int32_t scale) {
    resetAllMasters();
    Ctr40HWorldGuard world;
    theSettings.t.setComputeMode(0);
    const int32_t a = theArtMaster.addWhatIfArt(u"SOFA", 1200, 800, 600, 30000, true, true);
    const int32_t b = theArtMaster.addWhatIfArt(u"CHAIR", 650, 550, 900, 9000, true, true);
    const int32_t c = theArtMaster.addWhatIfArt(u"TABLE", 1400, 900, 200, 20000, false, true);
    CtrLit lit;
    lit.sections[0].requests = JnMap{{{static_cast<uint32_t>(a), 20 * scale},
                                      {static_cast<uint32_t>(b), 30 * scale},
                                      {static_cast<uint32_t>(c), 25 * scale}}};
    for (int32_t ja : {a, b, c}) lit.sections[0].lights[static_cast<uint32_t>(ja)] = 4;
    CtrLoad load;
    double maxMs = 0;
    int64_t loaded = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        loaded += load.editSearch(lit) ? 1 : 0;
        maxMs = std::max(maxMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["max_ms"] = maxMs;
    state.counters["loaded"] = static_cast<double>(loaded) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    resetAllMasters();
}

void BM_EditSearchThreeTypes(benchmark::State& state) { editSearchOfThreeTypes(state, 1); }
BENCHMARK(BM_EditSearchThreeTypes)->Unit(benchmark::kMillisecond);

// Three times the cartons: more than the container holds.
void BM_EditSearchThreeTypesOverfull(benchmark::State& state) { editSearchOfThreeTypes(state, 3); }
BENCHMARK(BM_EditSearchThreeTypesOverfull)->Unit(benchmark::kMillisecond);

}  // namespace
