// The shipping day of an order list whose window reaches far out: one row on
// time from two days ahead to the last day of year 9999 (some three million
// days), searched from today, with and without the quav rule that moves on
// while the score stays above 0.93 (there: to the end of the window).
#include <benchmark/benchmark.h>

#include "config/account_profile.h"
#include "core/date.h"
#include "orders/order_sheet.h"
#include "support/scoped_state.h"

namespace {

void BM_BestShipDayFarWindow(benchmark::State& state) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    theAccountProfile.isQuav = state.range(0) != 0;
    OrderRow row;
    row.qty = 10;
    row.unitPrice = 100;
    row.origDate = today() + 2;
    row.rcvDate = row.origDate - 20;
    row.needDspDate = ymdDayOf(9999, 12, 31);
    row.deriveDates();
    OrderSheet sheet;
    sheet.rows = {row};
    sheet.nRow = 1;
    const OrderPairList pairs{{0, 10}};
    int32_t day = 0;
    for (auto _ : state) {
        day = sheet.bestShipDay(pairs, today()).first;
        benchmark::DoNotOptimize(day);
    }
    state.counters["daysOut"] = static_cast<double>(day - today());
}
BENCHMARK(BM_BestShipDayFarWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
