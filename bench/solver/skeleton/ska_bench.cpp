// Skeleton assembly: the article fill of a skeleton of 1,000 bed units of
// one type (five pieces, split 2 + 3), whole and partial, for three
// articles; and the container-start test of section lists whose floor
// states are cooked (warm K7 lookups) on an empty 20' floor, the side-avoid
// producer stood in for by the Djk7 step of the list's D types.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "../k7dpp/cook_world.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/skeleton/global_resets.h"
#include "solver/skeleton/ska.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

int32_t bedArticle(const WStr& name, int32_t je) {
    const int32_t ja = theArtMaster.addCatalogArt(name, 1200, 1000, 900, 40000, 1000000);
    theArtMaster.rebindJe(ja, je);
    theArtMaster.refresh();
    return ja;
}

// 250 columns of whole, whole, 3 and 2 pieces on a 25 x 10 grid.
struct FillWorld {
    BaMap blank;
    JnVec pieces;

    FillWorld() {
        resetAllMasters();
        const int32_t je =
            theEMaster.intern(5, 900, 40000, 1000000, 0, 0, OrientedFootprint(1200, 1000, OrientSet(3)), u"2+3", {});
        const int32_t oak = bedArticle(u"bed oak", je), ash = bedArticle(u"bed ash", je), elm = bedArticle(u"bed elm", je);
        theUeMaster.cook();
        const std::vector<int32_t>& jues = theEMaster.at(je).jueByVariant;
        std::vector<Jje> column;
        for (const int32_t p : {5, 5, 3, 2}) column.push_back(makeJje(kJjeUe, static_cast<uint32_t>(jues[static_cast<size_t>(p)])));
        const uint32_t jb = theBMemo.intern(B(theEpMemo.intern(column)));
        std::map<uint32_t, BaHead> heads;
        for (int16_t i = 0; i < 250; ++i) {
            const auto x = static_cast<int16_t>(i % 25 * 1200), z = static_cast<int16_t>(i / 25 * 1000);
            BaHead h;
            h.initPlaced(jb, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase,
                                                         BlockPos{x, z, static_cast<int16_t>(x + 1200),
                                                                  static_cast<int16_t>(z + 1000), 0}));
            heads.emplace(h.iib, h);
        }
        blank = baMapFromHeaders(heads);
        // 500 whole units and 250 pairs: 750 units asked for.
        pieces = {{static_cast<uint32_t>(oak), 2000}, {static_cast<uint32_t>(ash), 1250}, {static_cast<uint32_t>(elm), 500}};
    }
    ~FillWorld() { resetAllMasters(); }
};

void BM_SkaFill1000(benchmark::State& state) {
    FillWorld w;
    for (auto _ : state) {
        state.PauseTiming();
        BaMap blocks = w.blank;
        JnVec pieces = w.pieces;
        state.ResumeTiming();
        Ska::fill(pieces, blocks);
        benchmark::DoNotOptimize(blocks);
    }
}
BENCHMARK(BM_SkaFill1000)->Unit(benchmark::kMillisecond);

void BM_QCanStartWarm(benchmark::State& state) {
    resetAllMasters();
    CookWorld world(2);
    std::vector<uint32_t> arts;
    const int16_t sizes[][2] = {{1200, 800}, {1000, 600}, {800, 600}, {1100, 700}};
    for (const auto& s : sizes)
        arts.push_back(static_cast<uint32_t>(theArtMaster.addCatalogArt(u"carton", s[0], s[1], 1000, 20000, 0)));
    theUeMaster.cook();
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    // Two and three sections of one or two articles each.
    std::vector<std::vector<JnMap>> lists;
    for (int32_t n = 1; n <= 4; ++n) {
        lists.push_back({{{arts[0], n}, {arts[1], n}}, {{arts[2], n}}});
        lists.push_back({{{arts[3], n}}, {}, {{arts[0], n}, {arts[2], 1}}});
    }
    for (const auto& sections : lists) qCanStart(c, sections);  // cooks every step once
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qCanStart(c, lists[i]));
        i = (i + 1) % lists.size();
    }
    resetAllMasters();
}
BENCHMARK(BM_QCanStartWarm);

}  // namespace
