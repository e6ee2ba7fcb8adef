// Building the footprint table of one upright carton (two furniture cartons
// and a small one, whose many stop lengths make the largest table): for a 40' container
// floor (2352 x 12032 mm) and for the standard caps of upright box types
// (2650 x 17300 mm).
#include <benchmark/benchmark.h>

#include <string>

#include "solver/recipes/dr_memo.h"

namespace {

const Xz kFootprints[] = {Xz(800, 500), Xz(1037, 563), Xz(310, 230)};

void BM_DrTableBuild(benchmark::State& state) {
    const Xz fp = kFootprints[state.range(0)];
    const bool container = state.range(1) == 0;
    const int16_t xcap = container ? 2352 : 2650;
    const int16_t zcap = container ? 12032 : 17300;
    for (auto _ : state) {
        const DrEntry e(fp, xcap, zcap);
        benchmark::DoNotOptimize(e.countTable.data());
    }
    const DrEntry built(fp, xcap, zcap);
    const size_t cells = built.countTable.size();
    const int32_t full = built.count(xcap, zcap);
    state.SetLabel(std::to_string(fp.x) + "x" + std::to_string(fp.z) + (container ? " 40ft floor " : " type caps ") +
                   std::to_string(cells) + " cells, floor holds " + std::to_string(full));
}
BENCHMARK(BM_DrTableBuild)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
