// The multi-day plan asks for the next receiver before every container of a
// day: OrderSheet::pickPlanReceiver over 50 receivers (each with its E key)
// and 5,000 order rows of 400 articles, order dates around today, stock
// covering about half of the demand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "orders/plan/plan.h"

namespace {

constexpr int32_t kArticles = 400;
constexpr int32_t kReceivers = 50;
constexpr uint32_t kRows = 5000;

void articles() {
    if (theArtMaster.nArt >= kArticles) return;
    for (int32_t i = theArtMaster.nArt; i < kArticles; ++i)
        theArtMaster.addCatalogArt(u"P" + WStr(1, static_cast<char16_t>(u'0' + i % 10)), 1000, 800, 1200, 50000, 1);
}

// The sheet's groups built the way the order reader leaves them.
void planSheet(OrderSheet& s) {
    theToday = ymdDayOf(2026, 12, 15);
    theRcvMaster = RcvMaster();
    for (int32_t r = 0; r < kReceivers; ++r) theRcvMaster.indexOf(u"R" + intText(r, false, 1));
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> ja(0, kArticles - 1), q(1, 40), d(-5, 20), key(0, 2 * kReceivers - 1);
    s = OrderSheet();
    s.qRcvKeyOn.assign(2 * kReceivers, 1);
    for (uint32_t i = 0; i < kRows; ++i) {
        OrderRow r;
        r.ja = ja(rng);
        r.rcvKey = static_cast<RcvUnitKey>(key(rng));
        r.qty = q(rng);
        r.origDate = today() + d(rng);
        r.iRow = i;
        s.rows.push_back(r);
        s.allRows.push_back(i);
        s.rowsByRcv[r.rcvKey].push_back(i);
        s.byRcvJa[r.rcvKey][r.ja].push_back(i);
        s.bal.push_back(r.qty);
    }
    s.nRow = kRows;
    for (const auto& kv : s.rowsByRcv) {
        s.rcvKeys.push_back(kv.first);
        s.rcvKeysByRcv[RcvUnitKeys::rcvIndex(kv.first)].push_back(kv.first);
    }
    for (const auto& kv : s.rcvKeysByRcv) s.rcvIndexes.push_back(kv.first);
    s.bal1.assign(kRows, 0);
    s.bal2.assign(kRows, 0);
}

void BM_PickPlanReceiver(benchmark::State& state) {
    articles();
    OrderSheet sheet;
    planSheet(sheet);
    ShipmentReqSettings req;
    req.netVolRate.value = 0.05f;  // 3.8 m3: most receivers are big enough
    req.groWtRate.value = static_cast<float>(state.range(0)) / 100.0f;
    std::vector<int32_t> stock(kArticles, 0);
    std::map<int32_t, int32_t> demand;
    for (uint32_t i = 0; i < kRows; ++i) demand[sheet.rows[i].ja] += sheet.bal[i];
    for (const auto& [ja, n] : demand) stock[static_cast<size_t>(ja)] = n / 2;
    int32_t g = -1;
    for (auto _ : state) {
        std::fill(sheet.qRcvKeyOn.begin(), sheet.qRcvKeyOn.end(), uint8_t{1});
        g = sheet.pickPlanReceiver(stock, req, 1);
        benchmark::DoNotOptimize(g);
    }
    int32_t open = 0;
    for (uint32_t r : sheet.rcvIndexes) open += sheet.qRcvOn(r) ? 1 : 0;
    state.counters["open"] = open;
    state.counters["picked"] = g;
}
// groWtRate 0.10 takes the volume test, 0.96 the volume-and-weight test.
BENCHMARK(BM_PickPlanReceiver)->Arg(10)->Arg(96)->Unit(benchmark::kMicrosecond);

}  // namespace
