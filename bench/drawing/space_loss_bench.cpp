// The space-loss geometry of a 40' high-cube load of 60 blocks: three rows
// of 20 blocks along the length, each block 700 x 560 on the floor with two
// to four stacked unit boxes of mixed heights, small gaps between them.
// SpaceModel::lossTotals walks every cell of the cut grid; lossMarksMaximal
// searches the free floor between the footprints.
#include <benchmark/benchmark.h>

#include "drawing/space_loss.h"
#include "masters/ctr_spec_master.h"
#include "../masters/high_cube_spec.h"

namespace {

struct SixtyBlocks {
    SpaceModel model;
    FloorGapModel floor;
};

SixtyBlocks sixtyBlocks() {
    SixtyBlocks s;
    const CtrSpec& spec = highCube();
    s.model.spec = spec;
    s.floor = FloorGapModel(spec.lx, spec.lz, spec.dxDoor, spec.dzDoor);
    uint32_t id = 1;
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int x0 = 20 + col * 760 + (row % 3) * 5;
            const int z0 = 100 + row * 580 + col * 7;
            const int x1 = x0 + 700;
            const int z1 = z0 + 560;
            std::vector<SpaceUnitBox>& boxes = s.model.boxes[id];
            int y = 0;
            const int n = 2 + (row + col) % 3;
            for (int k = 0; k < n; ++k) {
                const int h = 400 + 90 * ((row * 3 + col + k) % 5);
                boxes.push_back(SpaceUnitBox{Cuboid(x0, z0, y, x1, z1, y + h), 1});
                y += h;
            }
            s.floor.footprints[id] = Rect4(x0, z0, x1, z1);
            ++id;
        }
    }
    return s;
}

void BM_SpaceModelLossTotals(benchmark::State& state) {
    const CtrSpecMaster saved = theCtrSpecMaster;
    const SixtyBlocks s = sixtyBlocks();
    for (auto _ : state) benchmark::DoNotOptimize(s.model.lossTotals());
    theCtrSpecMaster = saved;
}
BENCHMARK(BM_SpaceModelLossTotals)->Unit(benchmark::kMillisecond);

void BM_LossMarksMaximal(benchmark::State& state) {
    const CtrSpecMaster saved = theCtrSpecMaster;
    const SixtyBlocks s = sixtyBlocks();
    for (auto _ : state) benchmark::DoNotOptimize(lossMarksMaximal(s.floor, 0, 0));
    theCtrSpecMaster = saved;
}
BENCHMARK(BM_LossMarksMaximal)->Unit(benchmark::kMillisecond);

}  // namespace
