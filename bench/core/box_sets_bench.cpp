// Set operations on the footprints and boxes of one layer or section.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/box_sets.h"

namespace {

// A layer of three cartons of 600 x 400 mm across the floor in each of `rows`
// rows along it, with one carton missing in the middle row so that the
// covered area is not a single rectangle.
std::vector<Rect4> layerFootprints(int rows) {
    std::vector<Rect4> v;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(r == rows / 2 && c == 1)) v.push_back(Rect4::fromPointSize(Xz(c * 600, r * 400), Xz(600, 400)));
    return v;
}

void BM_LargestCoveredRect(benchmark::State& state) {
    const std::vector<Rect4> v = layerFootprints(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(largestCoveredRect(v));
    state.SetLabel(std::to_string(v.size()) + " footprints");
}
BENCHMARK(BM_LargestCoveredRect)->Arg(2)->Arg(4)->Arg(8);

// Scattered footprints that touch nowhere: every edge coordinate is distinct
// and almost no candidate is covered, the search's worst case.
void BM_LargestCoveredRectScattered(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Rect4> v;
    for (int k = 0; k < n; ++k) v.push_back(Rect4::fromPointSize(Xz(k * 100, (k * 37 % n) * 100), Xz(50 + k, 60)));
    for (auto _ : state) benchmark::DoNotOptimize(largestCoveredRect(v));
    state.SetLabel(std::to_string(v.size()) + " footprints");
}
BENCHMARK(BM_LargestCoveredRectScattered)->Arg(8)->Arg(24);

void BM_CuboidAnyOverlap(benchmark::State& state) {
    std::vector<Cuboid> boxes;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) boxes.push_back(Cuboid(0, i * 400, 0, 600, i * 400 + 400, 500));
    for (auto _ : state) benchmark::DoNotOptimize(Cuboid::anyOverlap(boxes));
}
BENCHMARK(BM_CuboidAnyOverlap)->Arg(16)->Arg(64);

void BM_CoveredBy(benchmark::State& state) {
    const std::vector<Rect4> v = layerFootprints(8);
    const Rect4 top(0, 0, 1200, 1600);
    for (auto _ : state) benchmark::DoNotOptimize(Rect4::coveredBy(top, v));
}
BENCHMARK(BM_CoveredBy);

}  // namespace
