// One "--g4-pack" line end to end: intern, grid, maximum layout, answer text.
#include <benchmark/benchmark.h>

#include "cli/g4/g4_protocol.h"
#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

namespace {

void runLine(benchmark::State& state, const std::string& line) {
    const Settings saved = theSettings;
    g4PackSetUp(2);
    size_t bytes = 0;
    for (auto _ : state) bytes += g4PackAnswer(line).size();
    benchmark::DoNotOptimize(bytes);
    theTMaster.clear();
    theDMaster.reset();
    theSettings = saved;
}

// A 40' container (inner 12032 x 2352 x 2698) and a 600 x 400 x 300 carton.
void BM_G4PackLine40ft(benchmark::State& state) { runLine(state, "12032 2352 2698 600 400 300"); }
BENCHMARK(BM_G4PackLine40ft)->Unit(benchmark::kMillisecond);

// The same with a requested count: the count-limited second solve.
void BM_G4PackLine40ftCount(benchmark::State& state) { runLine(state, "12032 2352 2698 600 400 300 500"); }
BENCHMARK(BM_G4PackLine40ftCount)->Unit(benchmark::kMillisecond);

// A 20' container (inner 5898 x 2352 x 2393), upright only, loaded from the floor.
void BM_G4PackLine20ftUpright(benchmark::State& state) {
    runLine(state, "5898 2352 2393 600 400 300 0 1 1 0 1 2");
}
BENCHMARK(BM_G4PackLine20ftUpright)->Unit(benchmark::kMillisecond);

}  // namespace
