// The container questions of the block and row solvers' inner loops: where a
// footprint stands (height limit, door outline) and the nose and door hits of
// a floor plan.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/jn_list.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"

namespace {

// A 40' high cube with corner fittings and a door frame, as the only spec.
const CtrSpec& highCube() {
    CtrRow row;
    row.id = u"40HQ";
    row.lz = 12032;
    row.lx = 2352;
    row.ly = 2698;
    row.dzNose = 150;
    row.dxNose = 50;
    row.dyNose = 100;
    row.dzDoor = 80;
    row.lxb = 2340;
    row.lyb = 2585;
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();
    return theCtrSpecMaster.at(0);
}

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
