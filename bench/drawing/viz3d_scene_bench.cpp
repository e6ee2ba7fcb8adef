// The scene of a 3-D view of a 40' load with one carton in ten pushed into
// its neighbour (interpenetrating cargo is cut into pieces before the
// quadratic paint order), and the step views of copies of one carton.
#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/viz3d_scene.h"

namespace {

// Cartons of 300 x 200 x 250 mm packed in a 40' container (2352 x 12032 x
// 2698): 7 across, 60 along, 10 high (4200 places), column by column from
// the nose, until n boxes; every tenth carton is moved 150 mm along x into
// its neighbour's space.
std::vector<Viz3dDrawable> fortyFootDrawables(int n) {
    std::vector<Viz3dDrawable> ds;
    for (int z = 0; z < 60 && static_cast<int>(ds.size()) < n; ++z)
        for (int x = 0; x < 7 && static_cast<int>(ds.size()) < n; ++x)
            for (int y = 0; y < 10 && static_cast<int>(ds.size()) < n; ++y) {
                int x0 = x * 300;
                if (ds.size() % 10 == 9) x0 += x < 6 ? 150 : -150;
                const int z0 = z * 200, y0 = y * 250;
                Viz3dDrawable d;
                d.box = Cuboid(x0, z0, y0, x0 + 300, z0 + 200, y0 + 250);
                d.kind = kViz3dS8;
                d.cargo.box = d.box;
                d.cargo.unit = Xzy(300, 200, 250);
                d.cargo.count = Xzy(1, 1, 1);
                d.cargo.label = ds.size() % 2 ? u"A10" : u"B7";
                d.groupIndex = static_cast<int32_t>(ds.size() / 10);
                ds.push_back(std::move(d));
            }
    return ds;
}

void BM_SortViz3dDrawables(benchmark::State& state) {
    const std::vector<Viz3dDrawable> ds = fortyFootDrawables(static_cast<int>(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state) {
        Viz3dScene s = sortViz3dDrawables(ds, 45, 25);
        pieces = s.pieces.size();
        benchmark::DoNotOptimize(s.order.data());
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SortViz3dDrawables)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);


// The step views of a load of n copies of one carton at one place, one copy
// per step (as a saved shipment of copied blocks gives them): every view's
// scene, once drawn alone per view (sortViz3dDrawables of the first k
// drawables) and once grown view by view (Viz3dStepScenes).
std::vector<Viz3dDrawable> copiesAtOnePlace(int n) {
    Viz3dDrawable d;
    d.box = Cuboid(0, 0, 0, 1000, 1200, 800);
    d.kind = kViz3dS8;
    d.cargo.box = d.box;
    d.cargo.unit = Xzy(1000, 1200, 800);
    d.cargo.count = Xzy(1, 1, 1);
    d.cargo.label = u"70412220";
    return std::vector<Viz3dDrawable>(static_cast<size_t>(n), d);
}

void BM_StepViewsOfCopiesEachAlone(benchmark::State& state) {
    const std::vector<Viz3dDrawable> ds = copiesAtOnePlace(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (size_t k = 1; k <= ds.size(); ++k) {
            Viz3dScene s = sortViz3dDrawables(std::vector<Viz3dDrawable>(ds.begin(), ds.begin() + k), 45, 25);
            benchmark::DoNotOptimize(s.order.data());
        }
}
BENCHMARK(BM_StepViewsOfCopiesEachAlone)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_StepViewsOfCopiesGrown(benchmark::State& state) {
    const std::vector<Viz3dDrawable> ds = copiesAtOnePlace(static_cast<int>(state.range(0)));
    std::vector<int32_t> steps(ds.size());
    for (size_t k = 0; k < steps.size(); ++k) steps[k] = static_cast<int32_t>(k);
    for (auto _ : state) {
        Viz3dStepScenes scenes(ds, steps, 45, 25);
        for (uint32_t k = 1; k <= ds.size(); ++k) {
            Viz3dScene s = scenes.sceneAt(k);
            benchmark::DoNotOptimize(s.order.data());
        }
    }
}
BENCHMARK(BM_StepViewsOfCopiesGrown)->Arg(200)->Arg(400)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
