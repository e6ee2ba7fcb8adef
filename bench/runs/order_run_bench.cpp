// The whole-order run: zOrderFile on the shipped quav sample order from the
// boot to the saved workbook (boot, compute, statistics, load structure,
// drawings, save), a fresh output folder per iteration. Aim: well under 5 s,
// goal a median under 2 s. The console lines of the runs are discarded.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "../support/bench_scratch.h"
#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "session/replay_session_state.h"
#include "runs/run_order.h"

namespace {

// Standard output goes to /dev/null for the scope's life.
class QuietStdout {
public:
    QuietStdout() : sink_("/dev/null"), saved_(std::cout.rdbuf(sink_.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(saved_); }

private:
    std::ofstream sink_;
    std::streambuf* saved_;
};

void BM_WholeOrderRunSample(benchmark::State& state) {
    inBenchScratch("vuzi_order_run_bench", [&state](const std::filesystem::path&) {
        const WStr order = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx");
        static int iteration = 0;
        int64_t loaded = 0;
        bool saved = true;
        {
            QuietStdout quiet;
            for (auto _ : state) {
                OrderFileRun run;
                zOrderFile(run, 7, order, utf8ToWStr("out/run" + std::to_string(iteration++)), 0);
                saved = saved && run.qSaved;
                loaded = run.loadedQty;
            }
        }
        if (!saved) state.SkipWithError("a run saved no workbook");
        state.counters["loadedQty"] = static_cast<double>(loaded);
    });
}
// One run an iteration, five repetitions: the median is the figure.
BENCHMARK(BM_WholeOrderRunSample)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
