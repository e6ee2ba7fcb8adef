// Filling the bounded beam of a floor cook with candidate profiles.
#include <benchmark/benchmark.h>

#include <vector>

#include "solver/k7dpp/piece_set.h"

namespace {

void BM_PieceSetInsert(benchmark::State& state) {
    const uint8_t mode = static_cast<uint8_t>(state.range(0));
    std::vector<Profile> candidates;
    // Each candidate's first and third fields sum to 2352; for i = 1 the fields are 231, 937, 2121
    // and 553.
    for (int i = 0; i < 64; ++i)
        candidates.push_back(Profile{static_cast<int16_t>(200 + 31 * i % 1900), static_cast<int16_t>(900 + 37 * i % 800),
                                     static_cast<int16_t>(2352 - (200 + 31 * i % 1900)),
                                     static_cast<int16_t>(500 + 53 * i % 700), 0, 0});
    for (auto _ : state) {
        // A fresh set per iteration, so each round of 64 inserts starts from empty.
        PieceSet set(10);
        set.mode = mode;
        set.pinLzMin = true;
        for (const Profile& p : candidates) benchmark::DoNotOptimize(set.insert(p));
    }
    // Counting every insert call makes the reported rate inserts per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(candidates.size()));
}
BENCHMARK(BM_PieceSetInsert)->Arg(2)->Arg(3);

}  // namespace
