// The floor-row operations of every planner expansion: normalising a band
// list, the anchors of a row on a profile and the N0 step on a border.
#include <benchmark/benchmark.h>

#include <vector>

#include "../../masters/high_cube_spec.h"
#include "solver/rows/n0_step.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_anchors.h"

namespace {

BandList bands(std::initializer_list<std::pair<int, int>> list) {
    BandList b;
    for (auto [w, d] : list) b.add(static_cast<int16_t>(w), static_cast<int16_t>(d));
    return b;
}

// Rotates through four band lists of two to five bands, some with zero-depth bands and some with
// repeated width and depth pairs, so the timed mergeProfile call sees varied inputs rather than
// one.
void BM_mergeProfile(benchmark::State& state) {
    const std::vector<BandList> inputs = {
        bands({{600, 1200}, {1750, 0}}),
        bands({{350, 300}, {900, 500}, {1100, 300}}),
        bands({{400, 1000}, {400, 200}, {800, 1000}, {400, 200}, {350, 1000}}),
        bands({{500, 800}, {400, 0}, {600, 800}, {850, 300}}),
    };
    size_t i = 0;
    // The mask i++ & 3 steps through indexes 0, 1, 2, 3, 0, ... and so relies on the vector
    // holding exactly four lists.
    for (auto _ : state) benchmark::DoNotOptimize(mergeProfile(inputs[i++ & 3]));
}
BENCHMARK(BM_mergeProfile);

// Anchors one row on a fixed profile of a 2352 x 12032 floor built on the high-cube spec; out must
// have room for kMaxRowAnchors entries because rowAnchors is handed the array to fill.
void BM_rowAnchors(benchmark::State& state) {
    const CtrSpec& spec = highCube();
    const LkNFloor floor{2352, 12032, 10, &spec, 0};
    const Profile p{800, 11900, 900, 11800, 652, 11950};
    const RowExtent row{1200, 400, 400, 400, 3};
    RowAnchor out[kMaxRowAnchors];
    for (auto _ : state) benchmark::DoNotOptimize(rowAnchors(p, row, floor, out));
}
BENCHMARK(BM_rowAnchors);

void BM_stepN0(benchmark::State& state) {
    const CtrSpec& spec = highCube();
    const std::vector<L2kBorder> borders = {L2kBorder{}, L2kBorder{1200, 600, 1152, 0},
                                            L2kBorder{1200, 11700, 1152, 11500}, L2kBorder{800, 5000, 1552, 4700}};
    const DV dv(0, 0, 3);
    size_t i = 0;
    // child and annotation are fresh on each pass, so no step sees the previous step's output;
    // both the result and child are passed to DoNotOptimize so the step is kept.
    for (auto _ : state) {
        L2kBorder child;
        uint8_t annotation = 0;
        benchmark::DoNotOptimize(stepN0(spec, borders[i++ & 3], dv, Xz(1200, 400), false, child, annotation));
        benchmark::DoNotOptimize(child);
    }
}
BENCHMARK(BM_stepN0);

}  // namespace
