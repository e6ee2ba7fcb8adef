// The box-type solver's hot paths: the recipe cook and the direct counts.
#include <benchmark/benchmark.h>

#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/stacks/d_master.h"

namespace {

// A 40' high-cube container's inner space and a furniture carton.
constexpr Xzy kContainer40(2352, 12032, 2698);

class SettingsScope {
public:
    SettingsScope(int computeMode, int depth) {
        theSettings.t.setComputeMode(computeMode);
        theSettings.spaceFillMode = 0;
        theSettings.spaceFillDepth = static_cast<uint8_t>(depth);
        theTMaster.clear();
    }
    ~SettingsScope() {
        theTMaster.clear();
        theDMaster.reset();
        theSettings = saved_;
    }

private:
    Settings saved_ = theSettings;
};

// Cooks every cell of a 600 x 400 x 300 carton's grid up to a container's
// length; reports cells per second.
void BM_RecipeCook(benchmark::State& state) {
    SettingsScope scope(1, 2);
    const uint32_t jt = theTMaster.internSize(600, 400, 300, kAllOrients);
    int64_t cells = 0;
    for (auto _ : state) {
        T& t = theTMaster.at(jt);
        t.clearRecipeCacheMemory();
        t.cook(static_cast<int>(state.range(0)));
        cells += t.grid.cells;
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecipeCook)->Arg(5898)->Arg(12032)->Unit(benchmark::kMillisecond);

// The direct count of a 600 x 400 x 300 carton in a 40' container by depth.
void BM_CountByDepth(benchmark::State& state) {
    SettingsScope scope(0, 2);
    const T& t = theTMaster.at(theTMaster.internSize(600, 400, 300, kAllOrients));
    SpaceFillKey key = SpaceFillKey::fromSize(kContainer40);
    key.depth = static_cast<uint8_t>(state.range(0));
    int32_t n = 0;
    for (auto _ : state) {
        clearCountMemo();
        benchmark::DoNotOptimize(n = t.countInSpace(key));
    }
    state.SetLabel(std::to_string(n) + " boxes");
}
BENCHMARK(BM_CountByDepth)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The depth-2 fill of the same container (what "--g4-pack" lays out).
void BM_FillDepth2(benchmark::State& state) {
    SettingsScope scope(0, 2);
    const uint32_t jt = theTMaster.internSize(600, 400, 300, kAllOrients);
    theTMaster.at(jt).buildQuants(kContainer40);
    for (auto _ : state) {
        clearCountMemo();
        benchmark::DoNotOptimize(fillDepth2(Cuboid::fromSize(kContainer40), theTMaster.at(jt)));
    }
}
BENCHMARK(BM_FillDepth2)->Unit(benchmark::kMillisecond);

}  // namespace
