// The step pages of a 60-block load: 60 views, 6 to a page (3 rows of 2 on
// the 2000 x 2500 page of the shipment workbook's 3-D sheet), each view
// drawing the load after its step; ten metafiles written per run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/emf3d_page.h"
#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/ba_map.h"

namespace {

void BM_ExportEmf3dGroups(benchmark::State& state) {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    const BTopologyFixture f = makeBModelTestWorld();
    theSettings.ui.qAutoColor.value = true;
    CtrLoad load;
    // Three rows of 20 blocks of UTBASE on UTBASE along the length.
    for (int k = 0; k < 60; ++k) {
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        ba.moveBy(Xz((k % 3) * 400, 100 + (k / 3) * 300));
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = -1;
        baMapInsert(load.baMap, ba);
    }
    const auto [rows, cols] = chooseViewGrid(6, 2000, 2500);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vuzi_emf3d_bench";
    std::filesystem::create_directories(folder);
    const WStr base = utf8ToWStr((folder / "load").string());
    size_t pages = 0;
    for (auto _ : state) pages = exportEmf3dGroups(load, 2000, 2500, base, false, rows, cols, 45, 25, false).size();
    std::filesystem::remove_all(folder);
    theAccountProfile = profile;
    theSettings = settings;
    state.SetLabel(std::to_string(pages) + " pages of " + std::to_string(rows) + " x " + std::to_string(cols));
}
BENCHMARK(BM_ExportEmf3dGroups)->Unit(benchmark::kMillisecond);

}  // namespace
