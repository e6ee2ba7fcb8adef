// A container instance derives its capacities and its K7 seed whenever its
// specification or obstacle changes (loads, order cuts and snapshots): the
// derivation without and with a nose obstacle, on a 40' high cube.
#include <benchmark/benchmark.h>

#include "load/ctr.h"
#include "../masters/high_cube_spec.h"

namespace {

void BM_CtrDerivePlain(benchmark::State& state) {
    highCube();
    Ctr c(0, Ctr::kDefaultWeight, 0);
    for (auto _ : state) {
        c.derive();
        benchmark::DoNotOptimize(c.ratedVolume);
    }
}
BENCHMARK(BM_CtrDerivePlain);

void BM_CtrDeriveWithObstacle(benchmark::State& state) {
    highCube();
    Ctr c(0, Ctr::kDefaultWeight, 0);
    c.setDent(true, L2kBorder{800, 1500, 1552, 500}, true, 500000);
    for (auto _ : state) {
        c.derive();
        benchmark::DoNotOptimize(c.ratedVolume);
    }
}
BENCHMARK(BM_CtrDeriveWithObstacle);

}  // namespace
