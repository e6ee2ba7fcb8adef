// Interning costs: a hit (the sequence or list is already stored), a miss
// (a new one is stored) and the inclusion test of interned id lists.
#include <benchmark/benchmark.h>

#include <atomic>

#include "core/intern.h"
#include "core/jn_list.h"

namespace {

// Returns n ids spaced 3 apart from base, e.g. n 3 gives base, base + 3, base + 6. Each benchmark
// passes its own high base so its sequences differ from the others'.
std::vector<uint32_t> idsOfLength(int64_t n, uint32_t base) {
    std::vector<uint32_t> v;
    for (int64_t k = 0; k < n; ++k) v.push_back(base + static_cast<uint32_t>(k) * 3);
    return v;
}

void BM_GicHit(benchmark::State& state) {
    const std::vector<uint32_t> v = idsOfLength(state.range(0), 0x71000000u);
    // Storing the sequence before the loop makes every timed call a hit.
    gic(v);
    for (auto _ : state) benchmark::DoNotOptimize(gic(v));
}
BENCHMARK(BM_GicHit)->Arg(2)->Arg(8)->Arg(32);

// Every thread interns its own stored sequence: shard locks under contention.
void BM_GicHitThreads(benchmark::State& state) {
    // Thread t starts at base + 1000t and its 8 ids span only 21, so no two threads share a
    // sequence.
    const std::vector<uint32_t> v = idsOfLength(8, 0x72000000u + static_cast<uint32_t>(state.thread_index()) * 1000);
    gic(v);
    for (auto _ : state) benchmark::DoNotOptimize(gic(v));
}
BENCHMARK(BM_GicHitThreads)->Threads(1)->Threads(2)->Threads(4);

// Counter shared by the miss benchmarks. Relaxed ordering is enough because fetch_add alone hands
// out distinct values.
std::atomic<uint32_t> gFresh{0};

void BM_GicMiss(benchmark::State& state) {
    std::vector<uint32_t> v = idsOfLength(state.range(0), 0x73000000u);
    for (auto _ : state) {
        // A fresh first id makes each sequence one not stored yet.
        v[0] = gFresh.fetch_add(1, std::memory_order_relaxed);
        benchmark::DoNotOptimize(gic(v));
    }
}
// A fixed iteration count bounds how many new sequences a run stores, 524288 here.
BENCHMARK(BM_GicMiss)->Arg(8)->Iterations(1 << 19);

void BM_JnListFromMapHit(benchmark::State& state) {
    JnMap m;
    for (int64_t k = 0; k < state.range(0); ++k) m[0x74000000u + static_cast<uint32_t>(k)] = static_cast<int32_t>(k + 1);
    // Warm-up call that stores the list, as in BM_GicHit.
    JnList::fromMap(m);
    for (auto _ : state) benchmark::DoNotOptimize(JnList::fromMap(m));
}
BENCHMARK(BM_JnListFromMapHit)->Arg(2)->Arg(8);

void BM_GjncHit(benchmark::State& state) {
    const JnList* l = JnList::fromVectors(idsOfLength(8, 0x75000000u), std::vector<int32_t>(8, 2));
    // A list with the same ids and counts as l, so gjnc finds it already interned.
    const JnList record(JnList::ids(l), JnList::counts(l));
    for (auto _ : state) benchmark::DoNotOptimize(gjnc(record));
}
BENCHMARK(BM_GjncHit);

void BM_JnListMiss(benchmark::State& state) {
    const std::vector<uint32_t> ids = idsOfLength(8, 0x76000000u);
    std::vector<int32_t> counts(8, 1);
    for (auto _ : state) {
        // Rewriting the first count each pass gives a list not seen before.
        counts[0] = static_cast<int32_t>(gFresh.fetch_add(1, std::memory_order_relaxed));
        benchmark::DoNotOptimize(JnList::fromVectors(ids, counts));
    }
}
BENCHMARK(BM_JnListMiss)->Iterations(1 << 19);

// a holds range(0) ascending ids, b every fourth of them: the merge walk.
void BM_JnListContains(benchmark::State& state) {
    // For n 8, a holds ids 0, 2, ..., 14 with count 3, and b holds 0 and 8 with count 2.
    JnMap a, b;
    for (int64_t k = 0; k < state.range(0); ++k) {
        a[static_cast<uint32_t>(k * 2)] = 3;
        if (k % 4 == 0) b[static_cast<uint32_t>(k * 2)] = 2;
    }
    const JnList* la = JnList::fromMap(a);
    const JnList* lb = JnList::fromMap(b);
    for (auto _ : state) benchmark::DoNotOptimize(JnList::contains(la, lb));
}
BENCHMARK(BM_JnListContains)->Arg(8)->Arg(32)->Arg(128);

// The same content with a in descending order: the map fallback.
void BM_JnListContainsUnordered(benchmark::State& state) {
    JnVec a;
    JnMap b;
    // k runs down from n - 1, so a's ids descend, e.g. 14, 12, ..., 0 for n 8.
    for (int64_t k = state.range(0) - 1; k >= 0; --k) {
        a.push_back({static_cast<uint32_t>(k * 2), 3});
        if (k % 4 == 0) b[static_cast<uint32_t>(k * 2)] = 2;
    }
    const JnList* la = JnList::fromVec(a);
    const JnList* lb = JnList::fromMap(b);
    for (auto _ : state) benchmark::DoNotOptimize(JnList::contains(la, lb));
}
BENCHMARK(BM_JnListContainsUnordered)->Arg(8)->Arg(32)->Arg(128);

}  // namespace
