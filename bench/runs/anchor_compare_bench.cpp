// The human-anchor report's comparison and attribution over article maps of
// 500 articles: per iteration one quick-pack anchor and one order-total
// anchor (anchorCompareJson: overlap, missing and extra maps, five volumes,
// two top lists of 8) and the gain attribution read back from the report
// (gainAttributionJson). The human map holds every article; the candidates
// hold three in four of them with counts above and below the human's.
// Aim: under 10 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "../support/bench_world_restore.h"
#include "../masters/cabinet_articles.h"
#include "runs/anchor_compare.h"
#include "runs/gain_attribution.h"

namespace {

void BM_AnchorCompareAndAttribution(benchmark::State& state) {
    BenchWorldRestore restore;
    resetAllMasters();
    const std::vector<uint32_t> arts = addCabinetArticles(500, 1, 0, 1);
    JnMap human, pack, total;
    for (size_t i = 0; i < arts.size(); ++i) {
        const auto n = static_cast<int32_t>(1 + i % 17);
        human[arts[i]] = n;
        if (i % 4 != 3) pack[arts[i]] = static_cast<int32_t>(1 + (i * 7) % 23);
        if (i % 4 != 1) total[arts[i]] = n + static_cast<int32_t>(i % 3);
    }
    const nlohmann::json humanPart = {{"analysisVfr", jnMapVolume(human)},
                                      {"netVolumeOms", jnMapVolume(human)},
                                      {"qWholeUnitRepresentableBySection", true},
                                      {"qvaK7WholeUnitProjection", true},
                                      {"cookCtrLitWholeUnitProjection", false}};
    const nlohmann::json quickPart = {{"selectedPackVfr", jnMapVolume(pack)}, {"netVolumeOms", jnMapVolume(pack)}};
    for (auto _ : state) {
        nlohmann::json report = {{"human", humanPart}, {"quick", quickPart}};
        report["quickPackAnchors"] = nlohmann::json::array({anchorCompareJson(u"quickPack:0", human, pack, -1)});
        report["orderTotalAnchors"] = nlohmann::json::array({anchorCompareJson(u"orderTotal:0", human, total, -1)});
        report["attribution"] = gainAttributionJson(report);
        benchmark::DoNotOptimize(report);
    }
    state.counters["articles"] = static_cast<double>(arts.size());
}
BENCHMARK(BM_AnchorCompareAndAttribution)->Unit(benchmark::kMillisecond);

}  // namespace
