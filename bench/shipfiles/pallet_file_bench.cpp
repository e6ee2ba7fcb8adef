// The J7 pallet file's data sheet read back into a plan: 20 pallets of
// 1200 x 1000 x 600, each five layers of a 2 x 2 grid of 500 x 500 x 100
// cartons of one of four SKUs (20 cartons a pallet, 400 in all; 20 + 5 x 3
// record rows a pallet, 320 in all). The sheet is written and saved once;
// each iteration reads the opened sheet (SKU resolution, box-type interning,
// extents and the layer-sequence check), and a second benchmark opens the
// saved workbook as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../support/bench_world_restore.h"
#include "core/text.h"
#include "load/ctr.h"
#include "masters/tkey_cells.h"
#include "selftest/test_worlds.h"
#include "shipfiles/pallet_file.h"
#include "shipfiles/sku_master.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

namespace {

constexpr int kPallets = 20;
constexpr int kLayers = 5;

class PalletFileWorld {
public:
    PalletFileWorld() : folder_(std::filesystem::temp_directory_path() / "vuzi_pallet_file_bench") {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        resetAllMasters();
        setTestPalletContainer(1200, 1000, 600);
        theAccountProfile.chineseUi = false;
        for (int k = 0; k < 4; ++k) {
            const WStr name = u"SKU " + intText(k, false, 1);
            addTestSkuRow(500, 500, 100, 1000 + 100 * k, 1, name + u" product", name);
        }
        Shipment s(Ctr(0, 26000000, 0));
        s.setName(u"bench");
        s.pltPlan = PltLoadPlan(PltSpec(1200, 1000, 600, 0));
        for (int p = 0; p < kPallets; ++p) {
            PltLayerSeq seq;
            seq.spec = s.pltPlan.spec;
            for (int j = 0; j < kLayers; ++j) {
                const int32_t jSku = (p + j) % 4;
                const uint32_t jt = static_cast<uint32_t>(theSkuMaster.at(jSku).jT);
                PltLayer layer;
                layer.jSku = jSku;
                layer.jT = static_cast<int32_t>(jt);
                layer.count = 4;
                layer.skuQty[static_cast<uint32_t>(jSku)] = 4;
                layer.boxes.push_back(makeTBox(Cuboid(0, 0, 100 * j, 1000, 1000, 100 * (j + 1)),
                                               TPlacement{jt, 0, 2, 2, 1}));
                layer.recomputeExtent();
                seq.layers.push_back(layer);
            }
            s.pltPlan.layerSeqs.push_back(seq);
            s.pltPlan.pltLoads.emplace_back(seq.spec);
        }
        path_ = utf8ToWStr((folder_ / "pallets.xlsx").string());
        Exl::createNew(path_, u"data");
        Exl book(ExlRef(path_, 0));
        writeJ7DataSheet(book, s);
        book.save();
    }
    ~PalletFileWorld() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const WStr& path() const { return path_; }

private:
    BenchWorldRestore restore_;
    std::filesystem::path folder_;
    WStr path_;
};

void BM_ReadJ7PltLoadPlan(benchmark::State& state) {
    const PalletFileWorld world;
    const Exl book(ExlRef(world.path(), 0));
    size_t pallets = 0;
    for (auto _ : state) {
        const PltLoadPlan plan = readJ7PltLoadPlan(book);
        pallets = plan.layerSeqs.size();
        benchmark::DoNotOptimize(pallets);
    }
    if (pallets != kPallets) state.SkipWithError("the plan did not come back whole");
    state.counters["pallets"] = static_cast<double>(pallets);
}
BENCHMARK(BM_ReadJ7PltLoadPlan)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadJ7PltLoadPlan(benchmark::State& state) {
    const PalletFileWorld world;
    for (auto _ : state) {
        const Exl book(ExlRef(world.path(), 0));
        benchmark::DoNotOptimize(readJ7PltLoadPlan(book).layerSeqs.size());
    }
}
BENCHMARK(BM_OpenAndReadJ7PltLoadPlan)->Unit(benchmark::kMillisecond);

}  // namespace
