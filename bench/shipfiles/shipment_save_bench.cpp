// The shipment workbook save with its drawings: a unit-load shipment of 60
// one-unit blocks on the account vamo0's built-in template (2-D plan, share
// settings and 3-D steps as the account's defaults have them), and a G7
// shipment of the booted g7 account cooked from a request of 500 cartons
// (new five-sheet workbook with its 3-D sheet). Each iteration writes the
// whole workbook to a file in a scratch folder; times in milliseconds.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "../support/bench_world_restore.h"
#include "drawing/load_figures.h"
#include "shipfiles/shipment_save.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder below the system's temporary folder that is the working
// folder for the scope's life, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() : saved_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "vuzi_save_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        fs::current_path(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::current_path(saved_, ec);
        fs::remove_all(path_, ec);
    }
    WStr file(const char* name) const { return utf8ToWStr((path_ / name).string()); }
    WStr folder() const { return utf8ToWStr(path_.string()); }

private:
    fs::path saved_;
    fs::path path_;
};

void BM_ShipmentSaveUnitLoad60Blocks(benchmark::State& state) {
    BenchWorldRestore restore;
    ScratchFolder scratch;
    const BTopologyFixture f = makeBModelTestWorld();
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(0, false);
    theAccountProfile.outputDir = scratch.folder() + u"/";
    theAccountProfile.tmpDir = scratch.folder() + u"/";
    Shipment ship(Ctr(0, 26000000, 0));
    ship.setName(u"bench_unit_load");
    for (int16_t i = 0; i < 60; ++i)
        addBaseBlock(f, ship.load, 0, static_cast<int16_t>((i % 20) * 300), static_cast<int16_t>((i / 20) * 100));
    ship.load.setArticleScope({static_cast<uint32_t>(BTopologyFixture::jaByJe(f.jeBase))});
    ship.qHasCtrLoad = true;
    const WStr path = scratch.file("unit_load.mrwd.xlsx");
    for (auto _ : state) {
        const WStr saved = saveFileTo(ship, path);
        if (saved.empty()) state.SkipWithError("the save wrote nothing");
        benchmark::DoNotOptimize(saved);
    }
    state.counters["blocks"] = static_cast<double>(ship.load.baMap.size());
}
BENCHMARK(BM_ShipmentSaveUnitLoad60Blocks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShipmentSaveG7FiveHundredCartons(benchmark::State& state) {
    BenchWorldRestore restore;
    ScratchFolder scratch;
    setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
    if (!initSolver(2)) {
        clearDataRootOverride();
        state.SkipWithError("the g7 account did not boot");
        return;
    }
    clearDataRootOverride();
    Shipment ship;
    ship.setName(u"bench_g7");
    ship.load.ctr = Ctr(0, 26000000, 0);
    CtrLit lights;
    JnMap request;
    const uint32_t articles = static_cast<uint32_t>(std::min<size_t>(theArtMaster.arts.size(), 4));
    std::vector<uint32_t> scope;
    for (uint32_t ja = 0; ja < articles; ++ja) {
        request[ja] = static_cast<int32_t>(500 / articles);
        scope.push_back(ja);
    }
    lights.setRequests(std::vector<JnMap>{request});
    lights.syncArticles(scope);
    ship.ApplyFk4Inputs(std::nullopt, lights, true, false, true);
    int64_t cartons = 0;
    for (const auto& [ja, n] : ncpByJa(ship.load)) cartons += n;
    const WStr path = scratch.file("g7.mrwd.xlsx");
    for (auto _ : state) {
        const WStr saved = saveFileTo(ship, path);
        if (saved.empty()) state.SkipWithError("the save wrote nothing");
        benchmark::DoNotOptimize(saved);
    }
    state.counters["cartons"] = static_cast<double>(cartons);
    size_t entries = 0;
    for (const auto& list : ship.load.flatLists) entries += list.size();
    state.counters["flatEntries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ShipmentSaveG7FiveHundredCartons)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
