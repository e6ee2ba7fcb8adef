// Block edits as the user makes them, each a whole doCtrLoadEdit call with
// its anchors, change texts and after-edit pass: one block slid to a side
// wall and back, turned by a corner (twice gives the start again), and copied
// towards the door (the copy hops past the row and is taken away again
// outside the timing). A 40' high cube with 40 blocks of two units each (two
// across, twenty along) and 10 articles in scope.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../masters/high_cube_spec.h"
#include "core/text.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

struct EditWorld {
    CtrLoad load;
    uint32_t selected = 0;

    EditWorld() {
        resetAllMasters();
        highCube();
        std::vector<uint32_t> arts;
        for (int i = 0; i < 10; ++i) {
            const auto l = static_cast<int16_t>(i == 0 ? 1000 : 900 - 40 * i);
            const auto w = static_cast<int16_t>(i == 0 ? 600 : 560 - 20 * i);
            const auto h = static_cast<int16_t>(i == 0 ? 800 : 300 + 40 * i);
            const WStr name = u"cabinet " + utf8ToWStr(std::to_string(i));
            const int32_t ja = theArtMaster.addCatalogArt(name, l, w, h, 30000, 800000);
            const int32_t je =
                theEMaster.intern(1, h, 30000, 800000, 0, 0, OrientedFootprint(l, w, OrientSet(3)), u"1", {});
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
                ua.iSection = 0;
            }
            const BlockPos pos{x, z, static_cast<int16_t>(x + 1000), static_cast<int16_t>(z + 600), 0};
            const uint32_t iib =
                baMapInsert(load.baMap, Ba(layout, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase, pos)));
            if (i == 21) selected = iib;  // the right-hand block in the middle of the length
        }
        load.rebuildPvs();
        load.uiState.select({selected}, {});
    }
    ~EditWorld() { resetAllMasters(); }

    CtrLoadEdit request() const {
        CtrLoadEdit edit;
        edit.iibsSelect = {static_cast<int32_t>(selected)};
        return edit;
    }
};

void BM_DoCtrLoadEditSlideToASideWall(benchmark::State& state) {
    EditWorld w;
    CtrLoadEdit toRight = w.request();
    toRight.moveToSide = 1;
    CtrLoadEdit toLeft = w.request();
    toLeft.moveToSide = 0;
    bool right = true;
    for (auto _ : state) {
        w.load.doCtrLoadEdit(right ? toRight : toLeft);
        right = !right;
        benchmark::DoNotOptimize(w.load.baMap.at(w.selected).cPos().x0);
    }
    state.counters["x0"] = w.load.baMap.at(w.selected).cPos().x0;
}
BENCHMARK(BM_DoCtrLoadEditSlideToASideWall)->Unit(benchmark::kMillisecond);

void BM_DoCtrLoadEditTurnByACorner(benchmark::State& state) {
    EditWorld w;
    CtrLoadEdit turn = w.request();
    turn.rotateCorner = 0;
    for (auto _ : state) {
        w.load.doCtrLoadEdit(turn);
        benchmark::DoNotOptimize(w.load.baMap.at(w.selected).cPos().x1);
    }
}
BENCHMARK(BM_DoCtrLoadEditTurnByACorner)->Unit(benchmark::kMillisecond);

void BM_DoCtrLoadEditCopyTowardsTheDoor(benchmark::State& state) {
    EditWorld w;
    CtrLoadEdit copy = w.request();
    copy.copyToSide = 3;
    for (auto _ : state) {
        w.load.doCtrLoadEdit(copy);
        state.PauseTiming();
        for (uint32_t iib : w.load.uiState.selectedIibs) w.load.baMap.erase(iib);
        w.load.rebuildPvs();
        w.load.uiState.select({w.selected}, {});
        state.ResumeTiming();
    }
    state.counters["blocks"] = static_cast<double>(w.load.baMap.size());
}
BENCHMARK(BM_DoCtrLoadEditCopyTowardsTheDoor)->Unit(benchmark::kMillisecond);

}  // namespace
