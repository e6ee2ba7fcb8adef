// The add choices are rebuilt on every selection change: for the one
// selected block, the replace choices of its layer (with a footprint refit
// per D in scope for a base layer), the choices above and below it and on
// every top slot, and the placement-point choices. Beside it, the feasible
// points of a whole selected block (every point of every level tried).
// A 40' high cube with 40 blocks of two units each (two across, twenty along,
// the first twenty in section 0, the rest in section 1) and 10 articles in
// scope.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../masters/high_cube_spec.h"
#include "core/text.h"
#include "edit/add_choices.h"
#include "edit/placement.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

struct ChoicesWorld {
    CtrLoad load;
    uint32_t selected = 0;

    ChoicesWorld() {
        resetAllMasters();
        highCube();
        std::vector<uint32_t> arts;
        for (int i = 0; i < 10; ++i) {
            const auto l = static_cast<int16_t>(i == 0 ? 1000 : 900 - 40 * i);
            const auto w = static_cast<int16_t>(i == 0 ? 600 : 560 - 20 * i);
            const auto h = static_cast<int16_t>(i == 0 ? 800 : 300 + 40 * i);
            const WStr name = u"cabinet " + utf8ToWStr(std::to_string(i));
            const int32_t ja = theArtMaster.addCatalogArt(name, l, w, h, 30000, 800000);
            const int32_t je = theEMaster.intern(1, h, 30000, 800000, 0, 0, OrientedFootprint(l, w, OrientSet(3)), u"1", {});
            theArtMaster.rebindJe(ja, je);
            theArtMaster.refresh();
            arts.push_back(static_cast<uint32_t>(ja));
        }
        theUeMaster.cook();
        load = CtrLoad();
        load.ctr = Ctr(0, Ctr::kDefaultWeight, 0);
        load.articleScope = artJeListOf(arts);
        const int32_t ja0 = static_cast<int32_t>(arts[0]);
        const E& e = theEMaster.at(theArtMaster.at(ja0).je);
        const auto full = static_cast<uint8_t>(e.jueByVariant.size() - 1);
        const Jje unit = makeJje(kJjeUe, static_cast<uint32_t>(e.jueDefault));
        const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({unit, unit})));
        for (int16_t i = 0; i < 40; ++i) {
            const auto x = static_cast<int16_t>(i % 2 * 1000), z = static_cast<int16_t>(i / 2 * 600);
            BLayout layout(jb);
            for (Ua& ua : layout.uas) {
                ua = Ua(ja0, full, -1, nullptr);
                ua.iSection = i < 20 ? 0 : 1;
            }
            const BlockPos pos{x, z, static_cast<int16_t>(x + 1000), static_cast<int16_t>(z + 600), 0};
            const uint32_t iib =
                baMapInsert(load.baMap, Ba(layout, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase, pos)));
            if (i == 21) selected = iib;
        }
        load.rebuildPvs();
    }
    ~ChoicesWorld() { resetAllMasters(); }
};

void BM_RefreshAddChoicesBaseLayerOfOneBlock(benchmark::State& state) {
    ChoicesWorld w;
    w.load.uiState.select({w.selected}, {SlotPath::of(kSegEpElement, 0)});
    for (auto _ : state) {
        w.load.refreshAddChoices();
        benchmark::DoNotOptimize(w.load.uiState.insertChoices.size());
    }
    state.counters["replace"] = static_cast<double>(w.load.uiState.replaceChoices.size());
    state.counters["insertKeys"] = static_cast<double>(w.load.uiState.insertChoices.size());
}
BENCHMARK(BM_RefreshAddChoicesBaseLayerOfOneBlock)->Unit(benchmark::kMicrosecond);

void BM_RefreshAddChoicesTopLayerOfOneBlock(benchmark::State& state) {
    ChoicesWorld w;
    w.load.uiState.select({w.selected}, {SlotPath::of(kSegEpElement, 1)});
    for (auto _ : state) {
        w.load.refreshAddChoices();
        benchmark::DoNotOptimize(w.load.uiState.insertChoices.size());
    }
}
BENCHMARK(BM_RefreshAddChoicesTopLayerOfOneBlock)->Unit(benchmark::kMicrosecond);

void BM_PvsForSelectionWholeBlock(benchmark::State& state) {
    ChoicesWorld w;
    // The last ten blocks unloaded: 3 m of free floor at the door.
    std::erase_if(w.load.baMap, [](const auto& entry) { return entry.second.cPos().z0 >= 9000; });
    w.load.rebuildPvs();
    w.load.uiState.select({w.selected}, {});
    size_t n = 0;
    for (auto _ : state) {
        n = w.load.pvsForSelection().size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["points"] = static_cast<double>(n);
}
BENCHMARK(BM_PvsForSelectionWholeBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
