// initSolver of the shipped accounts h7 and quav and of the customer accounts
// forp (one workbook without a manifest) and gort (its articles in a second
// workbook), by the legacy routing, on warm cache files: the
// first boot of each account runs before the timing, so its recipe cache
// files and built-in template copies exist. Each boot opens a new replay
// session (its bundle folder, captures and debug.log) as the program does.
// Runs in a scratch working folder with the project's data/ as data root.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../support/bench_scratch.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/boot.h"

namespace fs = std::filesystem;

namespace {

void bootAccount(benchmark::State& state, uint32_t id) {
    inBenchScratch("vuzi_boot_bench", [&state, id](const fs::path&) {
        bool ok = initSolver(id);  // warms the cache files
        for (auto _ : state) {
            ok = initSolver(id);
            benchmark::DoNotOptimize(ok);
        }
        if (!ok) state.SkipWithError("the boot failed");
    });
}

void BM_InitSolverH7(benchmark::State& state) { bootAccount(state, 1); }
void BM_InitSolverQuav(benchmark::State& state) { bootAccount(state, 7); }
void BM_InitSolverForp(benchmark::State& state) { bootAccount(state, 8); }
void BM_InitSolverGort(benchmark::State& state) { bootAccount(state, 11); }

}  // namespace

BENCHMARK(BM_InitSolverH7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitSolverQuav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitSolverForp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitSolverGort)->Unit(benchmark::kMillisecond);
