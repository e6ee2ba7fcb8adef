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

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "support/scoped_state.h"

namespace fs = std::filesystem;

namespace {

void bootAccount(benchmark::State& state, uint32_t id) {
    const fs::path folder = fs::temp_directory_path() / ("vuzi_boot_bench_" + std::to_string(id));
    fs::create_directories(folder);
    {
        WorkingFolderScope cwd(folder);
        setDataRootOverride(utf8ToWStr(VUZI_SOURCE_DIR "/data"));
        bool ok = initSolver(id);  // warms the cache files
        for (auto _ : state) {
            ok = initSolver(id);
            benchmark::DoNotOptimize(ok);
        }
        clearDataRootOverride();
        if (!ok) state.SkipWithError("the boot failed");
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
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
