// The paint order of a 40' load's cartons, and of many small blocks side by
// side.
#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/viz3d_order.h"

namespace {

// Cartons of 600 x 400 x 450 mm filling a 40' container (2352 x 12032 x
// 2698) column by column from the nose: 3 across, 30 along, 5 high per
// pass, then further passes shifted a little, until n boxes.
std::vector<Viz3dItem> fortyFootLoad(int n) {
    std::vector<Viz3dItem> items;
    for (int pass = 0; static_cast<int>(items.size()) < n; ++pass) {
        const int shift = (pass * 37) % 150;
        for (int z = 0; z < 30 && static_cast<int>(items.size()) < n; ++z)
            for (int x = 0; x < 3 && static_cast<int>(items.size()) < n; ++x)
                for (int y = 0; y < 5 && static_cast<int>(items.size()) < n; ++y) {
                    const int x0 = x * 780 + shift / 3, z0 = z * 400, y0 = y * 530 + pass % 3;
                    items.push_back(Viz3dItem{Cuboid(x0, z0, y0, x0 + 600, z0 + 400, y0 + 450), 0,
                                              static_cast<uint32_t>(items.size()), u""});
                }
    }
    return items;
}

void BM_Viz3dSortedIs(benchmark::State& state) {
    const std::vector<Viz3dItem> items = fortyFootLoad(static_cast<int>(state.range(0)));
    const ViewDir3d view = ViewDir3d::fromAngles(45, 25);
    for (auto _ : state) benchmark::DoNotOptimize(gViz3dSortedIs(items, view));
}
BENCHMARK(BM_Viz3dSortedIs)->Arg(1000)->Arg(4000)->Arg(8191)->Unit(benchmark::kMillisecond);

// n separate cartons of 300 x 200 x 250 mm, 40 mm apart, 8 across, 5 high
// and as many rows along the length as it takes.
void BM_Viz3dSortedIsSeparateBlocks(benchmark::State& state) {
    std::vector<Viz3dItem> items;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const int x0 = (i % 8) * 340, y0 = (i / 8 % 5) * 290, z0 = (i / 40) * 240;
        items.push_back(Viz3dItem{Cuboid(x0, z0, y0, x0 + 300, z0 + 200, y0 + 250), 0, static_cast<uint32_t>(i), u""});
    }
    const ViewDir3d view = ViewDir3d::fromAngles(45, 25);
    for (auto _ : state) benchmark::DoNotOptimize(gViz3dSortedIs(items, view));
}
BENCHMARK(BM_Viz3dSortedIsSeparateBlocks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
