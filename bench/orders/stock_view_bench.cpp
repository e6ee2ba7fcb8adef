// The warehouse stock view is cooked again after every ledger change of a
// multi-day plan, and the day's stock is allocated to the plan's order rows
// once per plan: WMS::cook with 2,000 articles over 30 ledger days, and
// OWR::allocate of a day's stock to 5,000 plan rows of 2,000 articles.
#include <benchmark/benchmark.h>

#include <random>

#include "config/account_profile.h"
#include "core/date.h"
#include "masters/art_master.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"

namespace {

constexpr int32_t kArticles = 2000;

void articles() {
    if (theArtMaster.nArt >= kArticles) return;
    for (int32_t i = theArtMaster.nArt; i < kArticles; ++i)
        theArtMaster.addCatalogArt(u"A" + WStr(1, static_cast<char16_t>(u'0' + i % 10)), 1000, 800, 1200, 50000, 1);
}

// 30 days from today: each day 300 articles go out on a day shipment and 100
// come in.
void ledger() {
    theToday = ymdDayOf(2026, 12, 15);
    theInventoryLedger = InventoryLedger();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> ja(0, kArticles - 1), q(1, 400);
    for (int32_t k = 0; k < 30; ++k) {
        const int32_t d = today() + k;
        InventoryMovement& out = theInventoryLedger.at(makePageId(d, 0, 2));
        for (int i = 0; i < 300; ++i) out.artQty[static_cast<uint32_t>(ja(rng))] = q(rng);
        InventoryMovement& in = theInventoryLedger.at(makePageId(d, 0, 0));
        for (int i = 0; i < 100; ++i) in.artQty[static_cast<uint32_t>(ja(rng))] = q(rng);
    }
    theInventoryLedger.rebuildStock();
    theAccountProfile.qInventoryConstraint = true;
    theWMS = WMS();
    theWMS.baseStock.assign(kArticles, 0);
    for (int32_t& s : theWMS.baseStock) s = q(rng) * 3;
    theWMS.firstDay = today();
}

void BM_WmsCook(benchmark::State& state) {
    articles();
    ledger();
    for (auto _ : state) {
        theWMS.cook();
        benchmark::DoNotOptimize(theWMS.freeStock.data());
    }
    state.counters["days"] = static_cast<double>(theWMS.days.size());
}
BENCHMARK(BM_WmsCook)->Unit(benchmark::kMillisecond);

// 5,000 rows of 40 receiver keys over 20 order dates around today.
std::vector<RcvUnitKey> planSheet() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> ja(0, kArticles - 1), q(1, 60), d(-10, 9), key(0, 39);
    OrderSheet& s = thePlanOrderSheet;
    s = OrderSheet();
    for (uint32_t i = 0; i < 5000; ++i) {
        OrderRow r;
        r.ja = ja(rng);
        r.rcvKey = static_cast<RcvUnitKey>(key(rng));
        r.qty = q(rng);
        r.origDate = today() + d(rng);
        r.iRow = i;
        s.rows.push_back(r);
    }
    s.nRow = 5000;
    for (uint32_t i = 0; i < s.nRow; ++i) {
        const OrderRow& r = s.rows[i];
        s.rowsByRcv[r.rcvKey].push_back(i);
        s.byRcvDateJa[r.rcvKey][r.origDate][r.ja].push_back(i);
        s.bal.push_back(r.qty);
    }
    s.bal2 = s.bal;
    std::vector<RcvUnitKey> keys;
    for (const auto& kv : s.rowsByRcv) keys.push_back(kv.first);
    s.rcvKeys = keys;
    return keys;
}

void BM_OwrAllocate(benchmark::State& state) {
    articles();
    ledger();
    theWMS.cook();
    const std::vector<RcvUnitKey> keys = planSheet();
    for (auto _ : state) {
        theOWR.allocate(today(), keys);
        benchmark::DoNotOptimize(thePlanOrderSheet.bal2.data());
    }
}
BENCHMARK(BM_OwrAllocate)->Unit(benchmark::kMillisecond);

}  // namespace
