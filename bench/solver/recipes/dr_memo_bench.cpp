// The footprint table of one upright carton (two furniture cartons and two
// small ones, whose many stop lengths make the largest tables), for the
// standard caps of upright box types (2650 x 17300 mm):
// - BM_DrTableWhole builds every cell at once (the test reference, the cost
//   of a table built whole when its type is made);
// - BM_DrTableStops makes the entry and its stops, which its first read
//   makes (making a type makes the entry only);
// - BM_DrTableFloor makes the entry and reads the cell of a 40' container
//   floor (2352 x 12032 mm), which fills the cells that one needs.
#include <benchmark/benchmark.h>

#include <string>

#include "solver/recipes/dr_memo.h"
#include "support/dr_table_reference.h"

namespace {

const Xz kFootprints[] = {Xz(800, 500), Xz(1037, 563), Xz(310, 230), Xz(30, 25)};

std::string footprintLabel(Xz fp) { return std::to_string(fp.x) + "x" + std::to_string(fp.z); }

void BM_DrTableWhole(benchmark::State& state) {
    const Xz fp = kFootprints[state.range(0)];
    for (auto _ : state) {
        const DrWholeTable t(fp, 2650, 17300);
        benchmark::DoNotOptimize(t.cells.data());
    }
    const DrWholeTable t(fp, 2650, 17300);
    state.SetLabel(footprintLabel(fp) + " " + std::to_string(t.cells.size()) + " cells");
}
BENCHMARK(BM_DrTableWhole)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DrTableStops(benchmark::State& state) {
    const Xz fp = kFootprints[state.range(0)];
    for (auto _ : state) {
        const DrEntry e(fp, 2650, 17300);
        benchmark::DoNotOptimize(e.cols());
    }
    state.SetLabel(footprintLabel(fp));
}
BENCHMARK(BM_DrTableStops)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_DrTableFloor(benchmark::State& state) {
    const Xz fp = kFootprints[state.range(0)];
    int32_t holds = 0;
    for (auto _ : state) {
        const DrEntry e(fp, 2650, 17300);
        holds = e.count(2352, 12032);
        benchmark::DoNotOptimize(holds);
    }
    const DrEntry e(fp, 2650, 17300);
    e.count(2352, 12032);
    state.SetLabel(footprintLabel(fp) + " floor holds " + std::to_string(holds) + ", " +
                   std::to_string(e.filledCells()) + " cells filled of " + std::to_string(size_t{e.rows()} * e.cols()));
}
BENCHMARK(BM_DrTableFloor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
