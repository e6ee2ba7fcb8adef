// Block edits as the user makes them, each a whole doCtrLoadEdit call with
// its anchors, change texts and after-edit pass: one block slid to a side
// wall and back, turned by a corner (twice gives the start again), and copied
// towards the door (the copy hops past the row and is taken away again
// outside the timing). A 40' high cube with 40 blocks of two units each (two
// across, twenty along) and 10 articles in scope.
#include <benchmark/benchmark.h>

#include <vector>

#include "cabinet_load.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"

namespace {

struct EditWorld : CabinetLoad {
    EditWorld() : CabinetLoad(false) { load.uiState.select({selected}, {}); }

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
