// The Anb solution memory and the request-list comparison behind it:
// remembering a layout of 60 blocks in ten sections when the memory already
// holds 32 entries (a new container: scan, append and drop the oldest; the
// same container and requests as the newest entry: scan and replace), and
// sameRequests of two ten-section lists of eight articles each (equal, so
// every map is compared whole, with zero counts to drop).
#include <benchmark/benchmark.h>

#include <vector>

#include "config/settings.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/edit_fixtures.h"
#include "shipment/anb_memory.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/skeleton/global_resets.h"

namespace {

constexpr int32_t kSections = 10;
constexpr int32_t kBlocksPerSection = 6;

// The slice world's masters with a shipment whose load holds 60 UTBASE
// blocks, six per section (placement does not matter to the memory), and a
// memory of 32 entries of other containers. Puts the settings and the
// container masters back at the end.
class FullMemoryWorld {
public:
    FullMemoryWorld() {
        resetAllMasters();
        const BTopologyFixture f = makeSliceWorld();
        ship.load.ctr = Ctr(0, 26000000, 0);
        for (int32_t s = 0; s < kSections; ++s)
            for (int32_t i = 0; i < kBlocksPerSection; ++i) addBaseBlock(f, ship.load, s, 0);
        ship.qHasCtrLoad = true;
        requests = requestMapsOf(ship.load.ncpByJaPerSection());
        for (int32_t i = 0; i < static_cast<int32_t>(kAnbMemoryCap); ++i) {
            ship.load.ctr = Ctr(0, 25000000 - i, 0);
            ship.rememberAnbSolution(requests);
        }
    }
    ~FullMemoryWorld() {
        resetAllMasters();
        theSettings = settings_;
        theCtrMaster = ctrs_;
        theCtrSpecMaster = specs_;
    }

    Shipment ship;
    std::vector<JnMap> requests;

private:
    Settings settings_ = theSettings;
    CtrMaster ctrs_ = theCtrMaster;
    CtrSpecMaster specs_ = theCtrSpecMaster;
};

void BM_RememberAnbSolutionNewContainerFullMemory(benchmark::State& state) {
    FullMemoryWorld w;
    int32_t limit = 24000000;
    for (auto _ : state) {
        w.ship.load.ctr = Ctr(0, --limit, 0);
        w.ship.rememberAnbSolution(w.requests);
        benchmark::DoNotOptimize(w.ship.anbSolutions.size());
    }
    if (w.ship.anbSolutions.size() != kAnbMemoryCap) state.SkipWithError("the memory is not full");
}
BENCHMARK(BM_RememberAnbSolutionNewContainerFullMemory);

void BM_RememberAnbSolutionReplaceFullMemory(benchmark::State& state) {
    FullMemoryWorld w;
    w.ship.load.ctr = w.ship.anbSolutions.back().ctr;
    for (auto _ : state) {
        w.ship.rememberAnbSolution(w.requests);
        benchmark::DoNotOptimize(w.ship.anbSolutions.back().layout.baMap.size());
    }
    if (w.ship.anbSolutions.size() != kAnbMemoryCap) state.SkipWithError("the memory is not full");
}
BENCHMARK(BM_RememberAnbSolutionReplaceFullMemory);

// Ten sections of eight articles, every other count 0 in the second list's
// extra entries.
std::vector<JnMap> tenSections(bool withZeros) {
    std::vector<JnMap> out(kSections);
    for (int32_t s = 0; s < kSections; ++s) {
        for (uint32_t k = 0; k < 8; ++k) out[s][static_cast<uint32_t>(s) * 8 + k] = 10 + static_cast<int32_t>(k);
        if (withZeros)
            for (uint32_t k = 0; k < 4; ++k) out[s][1000 + k] = 0;
    }
    return out;
}

void BM_SameRequestsTenSections(benchmark::State& state) {
    const std::vector<JnMap> a = tenSections(false);
    const std::vector<JnMap> b = tenSections(true);
    for (auto _ : state) {
        const bool same = sameRequests(a, b);
        benchmark::DoNotOptimize(same);
    }
    if (!sameRequests(a, b)) state.SkipWithError("the lists should compare equal");
}
BENCHMARK(BM_SameRequestsTenSections);

}  // namespace
