// The pallet plans of the J7 edition: the whole plan of the teql customer's
// four SKUs (demands 60, 40, 30, 30 on 1200 x 1000 x 2000), cold (DPP memo,
// K7 seeds and the pallet deck memo emptied before every plan) and warm (the
// memos kept from the plans before); a top layer of a four-type residual; and the two-type
// combinations of a pair that passes 5000 pairs.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "masters/tkey_cells.h"
#include "shipfiles/sku_master.h"
#include "shipment/pallet/pallet.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"

namespace {

const PltSpec kPallet(1200, 1000, 2000, 0);

// The masters reset and the four SKUs added; the container specs and the
// settings put back at the end.
class TeqlWorld {
public:
    TeqlWorld() {
        resetAllMasters();
        skus_ = {add(562, 407, 305, 6950, u"绕线机"), add(562, 407, 305, 9450, u"制冰厂"),
                 add(604, 410, 305, 9450, u"果酱车间"), add(604, 410, 305, 9450, u"装订公司")};
    }
    ~TeqlWorld() {
        resetAllMasters();
        theCtrSpecMaster = specs_;
        theSettings = settings_;
    }
    JnMap demand(const std::vector<int32_t>& counts) const {
        JnMap m;
        for (size_t i = 0; i < skus_.size() && i < counts.size(); ++i) m[static_cast<uint32_t>(skus_[i])] = counts[i];
        return m;
    }
    int32_t sku(size_t i) const { return skus_[i]; }
    static int32_t add(int l, int w, int h, int32_t weight, const WStr& name) {
        Sku s;
        s.jT = static_cast<int32_t>(internTKey(
            makeTKey(static_cast<int16_t>(l), static_cast<int16_t>(w), static_cast<int16_t>(h), weight, true, true)));
        s.id9cn = name;
        s.id5cn = name;
        theSkuMaster.push(s);
        return static_cast<int32_t>(theSkuMaster.skus.size()) - 1;
    }
    static void emptyMemos() {
        theK7SeedTable.clear();
        theDppMemo.reset();
        clearPalletDeckMemo();
    }

private:
    CtrSpecMaster specs_ = theCtrSpecMaster;
    Settings settings_ = theSettings;
    std::vector<int32_t> skus_;
};

void reportPlan(benchmark::State& state, const PltLoadPlan& plan) {
    int64_t cartons = 0;
    for (const auto& [jSku, n] : plan.qtyBySku()) cartons += n;
    state.counters["pallets"] = static_cast<double>(plan.layerSeqs.size());
    state.counters["cartons"] = static_cast<double>(cartons);
}

void BM_BuildLayerSeqsCold(benchmark::State& state) {
    TeqlWorld world;
    const JnMap demand = world.demand({60, 40, 30, 30});
    PltLoadPlan last;
    for (auto _ : state) {
        state.PauseTiming();
        TeqlWorld::emptyMemos();
        state.ResumeTiming();
        last = PltLoadPlan::buildLayerSeqs(kPallet, demand);
        benchmark::DoNotOptimize(last.layerSeqs.data());
    }
    reportPlan(state, last);
}
BENCHMARK(BM_BuildLayerSeqsCold)->Unit(benchmark::kMillisecond);

void BM_BuildLayerSeqsWarm(benchmark::State& state) {
    TeqlWorld world;
    const JnMap demand = world.demand({60, 40, 30, 30});
    PltLoadPlan last = PltLoadPlan::buildLayerSeqs(kPallet, demand);
    for (auto _ : state) {
        last = PltLoadPlan::buildLayerSeqs(kPallet, demand);
        benchmark::DoNotOptimize(last.layerSeqs.data());
    }
    reportPlan(state, last);
}
BENCHMARK(BM_BuildLayerSeqsWarm)->Unit(benchmark::kMillisecond);

// A residual of four footprint types of mixed heights (about 1.3 pallet
// areas), cold and warm by the argument (0 cold, 1 warm).
void BM_MakeTopLayer(benchmark::State& state) {
    TeqlWorld world;
    const std::vector<int32_t> extra = {TeqlWorld::add(500, 400, 200, 5000, u"a"), TeqlWorld::add(450, 300, 250, 4000, u"b"),
                                        TeqlWorld::add(380, 350, 150, 3000, u"c"), TeqlWorld::add(300, 250, 100, 2000, u"d")};
    GeomCounts residual;
    RepTypes types;
    const int32_t counts[] = {3, 3, 3, 4};
    for (size_t i = 0; i < extra.size(); ++i) {
        residual[skuGeomKey(extra[i])] = counts[i];
        types.emplace(skuGeomKey(extra[i]), theSkuMaster.at(extra[i]).jT);
    }
    const bool cold = state.range(0) == 0;
    PltLayer layer = makeTopLayer(kPallet, residual, types);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            TeqlWorld::emptyMemos();
            state.ResumeTiming();
        }
        layer = makeTopLayer(kPallet, residual, types);
        benchmark::DoNotOptimize(layer.boxes.data());
    }
    state.counters["cartons"] = static_cast<double>(layer.count);
}
BENCHMARK(BM_MakeTopLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Two small footprints asked 200 each on 1200 x 1000: 256 x 256 pairs, the
// list kept to the five largest counts of B per count of A.
void BM_TwoTypeCombos(benchmark::State& state) {
    const LayerCand a{1, 0, 0, 200, 100, 6000};
    const LayerCand b{2, 1, 1, 200, 100, 4500};
    size_t n = 0;
    for (auto _ : state) {
        const std::vector<TwoTypeCombo> combos = twoTypeCombos(kPallet, a, b);
        n = combos.size();
        benchmark::DoNotOptimize(combos.data());
    }
    state.counters["combos"] = static_cast<double>(n);
}
BENCHMARK(BM_TwoTypeCombos);

}  // namespace
