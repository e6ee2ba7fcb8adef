// The container questions of the block and row solvers' inner loops: where a
// footprint stands (height limit, door outline) and the nose and door hits of
// a floor plan.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/jn_list.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "high_cube_spec.h"

namespace {

// Cartons of 600 x 400 over the whole floor, three ids in turn.
std::vector<DvFootprint> floorOfCartons(const CtrSpec& s) {
    std::vector<DvFootprint> v;
    uint32_t k = 0;
    for (int z = 0; z + 400 <= s.lz; z += 400)
        for (int x = 0; x + 600 <= s.lx; x += 600)
            v.push_back(DvFootprint{k++ % 3, 0, BlockPos{static_cast<int16_t>(x), static_cast<int16_t>(z),
                                                          static_cast<int16_t>(x + 600),
                                                          static_cast<int16_t>(z + 400), 0}});
    return v;
}

void BM_SideValueAt(benchmark::State& state) {
    const CtrSpec& s = highCube();
    const std::vector<DvFootprint> v = floorOfCartons(s);
    for (auto _ : state)
        for (const DvFootprint& f : v) benchmark::DoNotOptimize(s.sideValueAt(f.rect()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_SideValueAt);

void BM_InsideDoorOutline(benchmark::State& state) {
    const CtrSpec& s = highCube();
    const std::vector<DvFootprint> v = floorOfCartons(s);
    for (auto _ : state)
        for (const DvFootprint& f : v) benchmark::DoNotOptimize(s.insideDoorOutline(f.rect()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_InsideDoorOutline);

void BM_NoseAndDoorCounts(benchmark::State& state) {
    const CtrSpec& s = highCube();
    const std::vector<DvFootprint> v = floorOfCartons(s);
    const JnList* list = JnList::fromVectors({0, 1, 2}, {40, 40, 40});
    for (auto _ : state) benchmark::DoNotOptimize(s.noseAndDoorCounts(list, v));
    state.SetLabel(std::to_string(v.size()) + " footprints");
}
BENCHMARK(BM_NoseAndDoorCounts);

}  // namespace
