// The placement points of a load are rebuilt after every edit: every level
// (the floor and each flat-top height) gets its supports, obstacles, weight
// budget and grid, and every grid point is probed for the articles in scope.
// A 40' high cube with 60 blocks in two tiers (30 on the floor, 30 on them)
// and 20 articles in scope: three levels.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "../masters/cabinet_articles.h"
#include "../masters/high_cube_spec.h"
#include "core/text.h"
#include "load/ctr.h"
#include "load/pv_set.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

struct PvWorld {
    Ctr ctr;
    BaMap blocks;
    ArtJeList scope;

    PvWorld() {
        resetAllMasters();
        highCube();
        ctr = Ctr(0, Ctr::kDefaultWeight, 0);
        const std::vector<uint32_t> arts = addCabinetArticles(20, 20, 10, 20);
        scope = artJeListOf(arts);
        // The first article's 1,000 x 600 units, 800 high: two across and
        // fifteen along from the nose, and a second tier on them shifted
        // half a unit towards the door (its tops at 1,600 leave 1,098 mm).
        const int32_t ja0 = static_cast<int32_t>(arts[0]);
        const E& e = theEMaster.at(theArtMaster.at(ja0).je);
        const auto full = static_cast<uint8_t>(e.jueByVariant.size() - 1);
        const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(e.jueDefault))})));
        for (int16_t tier = 0; tier < 2; ++tier)
            for (int16_t i = 0; i < 30; ++i) {
                const auto x = static_cast<int16_t>(i % 2 * 1000), z = static_cast<int16_t>(i / 2 * 600 + tier * 300);
                BLayout layout(jb);
                layout.uas[0] = Ua(ja0, full, -1, nullptr);
                const BlockPos pos{x, z, static_cast<int16_t>(x + 1000), static_cast<int16_t>(z + 600),
                                   static_cast<int16_t>(tier * 800)};
                baMapInsert(blocks, Ba(layout, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase, pos)));
            }
    }
    ~PvWorld() { resetAllMasters(); }
};

void BM_RebuildPvsHighCubeTwoTiers(benchmark::State& state) {
    PvWorld w;
    std::map<int16_t, PvSet> levels;
    for (auto _ : state) {
        rebuildPvsOf(levels, w.ctr, w.blocks, w.scope);
        benchmark::DoNotOptimize(levels.size());
    }
    size_t points = 0;
    for (const auto& [h, level] : levels) points += level.pvs.size();
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_RebuildPvsHighCubeTwoTiers)->Unit(benchmark::kMillisecond);

}  // namespace
