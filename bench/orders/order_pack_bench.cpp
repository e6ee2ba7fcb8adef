// The order cut checks every candidate pack into its pareto set: 1,000
// random candidates (loaded volume up to 70 m³, on-time score 0..1, a few
// articles on two route points) into an empty set, without log lines.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "orders/order_pack.h"

namespace {

std::vector<OrderPack> randomPacks(size_t n) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int64_t> vol(0, 70000000000LL);
    std::uniform_real_distribution<float> otd(0.0f, 1.0f);
    std::uniform_int_distribution<int32_t> qty(1, 40);
    std::vector<OrderPack> out(n);
    for (OrderPack& p : out) {
        p.rpSeq = {Rp{2}, Rp{4}};
        for (const Rp& rp : p.rpSeq)
            for (uint32_t ja = 0; ja < 6; ++ja) p.rpQty[rp][ja] = qty(rng);
        p.vfr_ = vol(rng);
        p.otd = otd(rng);
    }
    return out;
}

void BM_OrderPackSetCheckIn1000(benchmark::State& state) {
    const std::vector<OrderPack> packs = randomPacks(1000);
    size_t kept = 0;
    for (auto _ : state) {
        OrderPackSet set;
        for (const OrderPack& p : packs) set.checkIn(p, WStr());
        kept = set.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_OrderPackSetCheckIn1000)->Unit(benchmark::kMicrosecond);

}  // namespace
