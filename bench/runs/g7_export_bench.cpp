// The G7 export request from its text to the saved workbook: a container
// plan of 1,000 blocks over 50 carton rows (a 10 x 10 x 10 grid of cells in
// a 40' high cube, ten groups along the length) is parsed, checked, built
// into the masters and a shipment, and saved with every sheet. Each
// iteration starts from empty masters and a fresh profile, as the one
// request of a process does. Aim: under 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "runs/g7_export.h"
#include "solver/skeleton/global_resets.h"

namespace {

namespace fs = std::filesystem;

std::string exportRequest(const fs::path& file) {
    nlohmann::json r;
    r["path"] = file.string();
    r["language"] = "en";
    r["container"] = {{"height", 2698}, {"length", 12032}, {"width", 2352}};
    r["rows"] = nlohmann::json::array();
    for (int i = 0; i < 50; ++i)
        r["rows"].push_back({{"cargo", "Carton " + std::to_string(i + 1)},
                             {"length", 120 + (i % 5) * 20},
                             {"width", 150 + (i / 5 % 5) * 30},
                             {"height", 100 + (i % 3) * 40},
                             {"upright_only", i % 2 == 0}});
    // Cells of 235 x 1200 x 269 mm; each block fills its cell with cartons
    // of one row, upright, as many as fit along the length and upward.
    r["blocks"] = nlohmann::json::array();
    for (int k = 0; k < 1000; ++k) {
        const int row = k % 50;
        const int x = k % 10, z = k / 10 % 10, y = k / 100;
        const nlohmann::json& c = r["rows"][static_cast<size_t>(row)];
        const int w = c["width"], h = c["height"];
        r["blocks"].push_back({{"row", row},
                               {"orient", 0},
                               {"pos", {x * 235, z * 1200, y * 269}},
                               {"n", {1, 1200 / w, 269 / h}}});
    }
    return r.dump();
}

void BM_G7Export1000Blocks(benchmark::State& state) {
    BenchWorldRestore restore;
    const fs::path scratch = fs::temp_directory_path() / "vuzi_g7_export_bench";
    fs::create_directories(scratch);
    const std::string text = exportRequest(scratch / "plan.mrwd.xlsx");
    std::string answer;
    for (auto _ : state) {
        state.PauseTiming();
        resetAllMasters();
        theAccountProfile = AccountProfile();
        state.ResumeTiming();
        answer = runG7Export(text);
    }
    const nlohmann::json a = nlohmann::json::parse(answer);
    if (a.value("state", "") != "written") state.SkipWithError(answer.c_str());
    state.counters["cartons"] = a.value("cartons", 0.0);
    state.counters["groups"] = a.value("groups", 0.0);
    state.counters["requestBytes"] = static_cast<double>(text.size());
    std::error_code ec;
    state.counters["fileBytes"] = static_cast<double>(fs::file_size(scratch / "plan.mrwd.xlsx", ec));
    fs::remove_all(scratch, ec);
}
BENCHMARK(BM_G7Export1000Blocks)->Unit(benchmark::kMillisecond);

}  // namespace
