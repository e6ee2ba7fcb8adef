// Reopening saved shipment workbooks with openShipment.
//
// Unit-load: the block-model world's unit-load profile, one column of one
// pallet realised by the load and copied to 60 places on the floor of its
// 12,000 x 24,000 container, saved once on the built-in shipment template,
// then opened again per iteration (file check, ship date, saved articles,
// the load's data sheet, the order-context restore, the history entry).
//
// G7: 500 placed cartons (50 lists of 10, each a single box) in a 40' high
// cube, saved once as a G7 workbook and opened again per iteration (saved
// cargo comparison, container row, placement JSON, light requests).
//
// Legacy binary: forp's shipment 12.19-208DT as an earlier release saved it
// (data/forp/compat, BIFF8 with its blocks in the legacy rows), opened per
// iteration after forp booted from the project's data folder.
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
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "selftest/test_worlds.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/ba_head.h"
#include "solver/stacks/ue_master.h"

namespace {

// A scratch working folder for the saved file and the built-in templates.
class Scratch {
public:
    explicit Scratch(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / name), before_(std::filesystem::current_path()) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~Scratch() {
        theDebugLog.close();
        std::filesystem::current_path(before_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WStr folder() const { return utf8ToWStr(path_.string()) + u"/"; }

private:
    std::filesystem::path path_;
    std::filesystem::path before_;
};

void BM_ShipmentOpenUnitLoad60Blocks(benchmark::State& state) {
    BenchWorldRestore restore;
    Scratch scratch("vuzi_open_bench_unit_load");
    makeBModelTestWorld();
    // The unit-load account's profile finds its built-in shipment template.
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(0, false);
    theAccountProfile.outputDir = scratch.folder();
    theAccountProfile.tmpDir = scratch.folder();
    theSettings.zxtEmf.qEmf3d.value = false;
    const uint32_t column = addTestPallet(u"COLUMN", 800, 1000, 3000, 40000, 100000, 1);
    theArtMaster.refresh();
    theUeMaster.cook();
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"open-bench");
    if (!layColumnFloor(s, column, 60)) {
        state.SkipWithError("no column was laid");
        return;
    }
    s.load.refreshAfterEdit();
    s.qHasCtrLoad = true;
    WStr path;
    try {
        path = saveFileTo(s, scratch.folder() + u"open-bench.mrwd.xlsx");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    size_t blocks = 0;
    for (auto _ : state) {
        Shipment opened;
        if (!openShipment(opened, path)) {
            state.SkipWithError(wstrToUtf8(opened.openError).c_str());
            break;
        }
        blocks = opened.load.baMap.size();
        benchmark::DoNotOptimize(opened.load.baMap);
    }
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_ShipmentOpenUnitLoad60Blocks)->Unit(benchmark::kMillisecond);

void BM_ShipmentOpenG7500Items(benchmark::State& state) {
    BenchWorldRestore restore;
    Scratch scratch("vuzi_open_bench_g7");
    resetTestMasters();
    theAccountProfile.isG7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.code = u"g7";
    theAccountProfile.outputDir = scratch.folder();
    theAccountProfile.tmpDir = scratch.folder();
    theSettings.zxtEmf.qEmf3d.value = false;
    setTestContainer40H(2350, 12000, 2600);
    const int32_t ja = theArtMaster.addWhatIfArt(u"CARTON", 200, 200, 200, 5000, false, true);
    const uint32_t jt = static_cast<uint32_t>(theArtMaster.at(ja).jt);
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"open-bench-g7");
    // 50 lists of 10 single boxes: 10 along x, one list per (z, y) slot.
    for (int list = 0; list < 50; ++list) {
        FlatItems items;
        const int16_t z = static_cast<int16_t>((list % 25) * 200);
        const int16_t y = static_cast<int16_t>((list / 25) * 200);
        for (int i = 0; i < 10; ++i) {
            const int16_t x = static_cast<int16_t>(i * 200);
            FlatItem item(makeTBox(Cuboid(x, z, y, static_cast<int16_t>(x + 200), static_cast<int16_t>(z + 200),
                                          static_cast<int16_t>(y + 200)),
                                   makeTPlacement(jt, 0, Xzy(1, 1, 1))));
            item.counts[static_cast<uint32_t>(ja)] = 1;
            items.push_back(item);
        }
        s.load.flatLists.push_back(std::move(items));
    }
    s.load.refreshArticleScope(0);
    s.load.ctrLit.setRequests(std::vector<JnMap>{ncpByJa(s.load)});
    s.qHasCtrLoad = true;
    const WStr path = saveFile(s);
    if (path.empty()) {
        state.SkipWithError("the G7 workbook was not saved");
        return;
    }
    size_t items = 0;
    for (auto _ : state) {
        Shipment opened;
        if (!openShipment(opened, path)) {
            state.SkipWithError(wstrToUtf8(opened.openError).c_str());
            break;
        }
        items = 0;
        for (const FlatItems& list : opened.load.flatLists) items += list.size();
        benchmark::DoNotOptimize(opened.load.flatLists);
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ShipmentOpenG7500Items)->Unit(benchmark::kMillisecond);

void BM_ShipmentOpenLegacyBinaryForp(benchmark::State& state) {
    BenchWorldRestore restore;
    Scratch scratch("vuzi_open_bench_legacy_xls");
    setDataRootOverride(utf8ToWStr(VUZI_SOURCE_DIR "/data"));
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    if (!initSolver(8)) {
        clearDataRootOverride();
        state.SkipWithError("forp did not boot");
        return;
    }
    const WStr path = utf8ToWStr(VUZI_SOURCE_DIR "/data/forp/compat/legacy_251219_12_19_208DT.mrwd.xls");
    size_t blocks = 0;
    for (auto _ : state) {
        Shipment opened;
        if (!openShipment(opened, path)) {
            state.SkipWithError(wstrToUtf8(opened.openError).c_str());
            break;
        }
        blocks = opened.load.baMap.size();
        benchmark::DoNotOptimize(opened.load.baMap);
    }
    clearDataRootOverride();
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_ShipmentOpenLegacyBinaryForp)->Unit(benchmark::kMillisecond);

}  // namespace
