// The order cut of the shipped sample order on the quav account: a Cook of a
// fresh cut (all the sheet's receivers) on warm K7 tables, with the number
// of container start tests per cook. The account is booted and the order
// read once, and one cook before the timing warms the tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "../support/bench_scratch.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/console_log.h"

namespace fs = std::filesystem;

namespace {

void BM_OrderCutCookSampleOrder(benchmark::State& state) {
    inBenchScratch("vuzi_order_cut_bench", [&state](const fs::path&) {
        if (!initSolver(7)) {
            state.SkipWithError("the quav boot failed");
            return;
        }
        OrderSheet* sheet = OrderSheet::fromOrderFile(
            ExlRef(utf8ToWStr(VUZI_SOURCE_DIR "/data/quav/orders/sample-order.xlsx"), 0), 0, false, nullptr);
        const std::vector<RcvUnitKey> keys(sheet->rcvKeys.begin(), sheet->rcvKeys.end());
        std::cout.setstate(std::ios::failbit);  // the progress lines
        OrderCut warm(sheet, keys, 0, today() + 2);
        warm.Cook();
        uint64_t tests = 0;
        size_t packs = 0;
        int32_t candidates = 0;
        for (auto _ : state) {
            OrderCut cut(sheet, keys, 0, today() + 2);
            cut.Cook();
            tests = cut.startTests;
            packs = cut.packSet.size();
            candidates = cut.orderPacksComputed;
        }
        std::cout.clear();
        state.counters["qCanStart"] = static_cast<double>(tests);
        state.counters["packs"] = static_cast<double>(packs);
        state.counters["candidates"] = static_cast<double>(candidates);
    });
}

}  // namespace

BENCHMARK(BM_OrderCutCookSampleOrder)->Unit(benchmark::kMillisecond);
