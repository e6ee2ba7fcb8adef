// Flattening a realised load of three sections, about 40 furniture pallets,
// on a 40' high cube (2352 x 12032 x 2698), every unit meant for one of four
// order rows; and restoring the order context of a 60-unit load (one pallet
// per block, bound to the rows of five receivers) over a 500-row order sheet
// from saved RP lists, as a reopened shipment does.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "load/flatten.h"
#include "load/order_pack.h"
#include "load/rcv_master.h"
#include "load/realise.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

// A furniture pallet with a code text of its own, as order rows name them.
uint32_t pallet(const WStr& name, int16_t a, int16_t b, int16_t h, int32_t weight, int32_t capacity, int32_t ncp) {
    const uint32_t ja = addTestPallet(name, a, b, h, weight, capacity, ncp);
    theArtMaster.arts[ja].codeText = u"72000" + WStr(1, static_cast<char16_t>(u'0' + ja % 10));
    return ja;
}

// The furniture world for the benchmark's life; every master put back
// afterwards.
class FurnitureWorld {
public:
    FurnitureWorld() {
        makeBModelTestWorld();
        setTestCtrDims(2352, 12032, 2698);
        sofa = pallet(u"SOFA-3S", 1200, 1000, 1250, 180000, 400000, 3);
        table = pallet(u"TABLE-OAK", 1100, 1000, 900, 250000, 600000, 6);
        chair = pallet(u"CHAIR-SET", 1150, 800, 1200, 120000, 300000, 8);
        theArtMaster.refresh();
        theUeMaster.cook();
    }
    FurnitureWorld(const FurnitureWorld&) = delete;
    FurnitureWorld& operator=(const FurnitureWorld&) = delete;

    uint32_t sofa = 0, table = 0, chair = 0;

private:
    BenchWorldRestore restore_;
};

void BM_FlattenThreeSections40HC(benchmark::State& state) {
    FurnitureWorld w;
    CtrLoad realised;
    realised.ctr = Ctr(0, 26000000, 0);
    if (!realised.zBaMap({{{w.sofa, 8}, {w.table, 6}}, {{w.chair, 10}, {w.table, 4}}, {{w.sofa, 6}, {w.chair, 6}}})) {
        state.SkipWithError("the requests were not realised");
        return;
    }
    int32_t n = 0;
    for (Ua* ua : realised.allUas()) ua->setRowIndexUnbound(n++ % 4);
    state.counters["units"] = static_cast<double>(n);
    for (auto _ : state) {
        state.PauseTiming();
        CtrLoad load = realised;
        state.ResumeTiming();
        load.flatten();
        benchmark::DoNotOptimize(load.baMap.size());
    }
}
BENCHMARK(BM_FlattenThreeSections40HC)->Unit(benchmark::kMillisecond);

void BM_RestoreOrderContext60Units500Rows(benchmark::State& state) {
    FurnitureWorld w;
    theAccountProfile = AccountProfile();  // not the unit-load family: rows re-pointed, balances re-applied
    theToday = ymdDayOf(2026, 12, 15);
    std::vector<RcvUnitKey> keys;
    for (const char16_t* name : {u"R0", u"R1", u"R2", u"R3", u"R4"}) keys.push_back(RcvUnitKeys::make(name, false));
    std::vector<OrderRow> rows;
    for (int32_t i = 0; i < 500; ++i) {
        const uint32_t ja = i % 3 == 0 ? w.sofa : i % 3 == 1 ? w.table : w.chair;
        rows.push_back(orderfix::row(static_cast<int32_t>(ja), keys[static_cast<size_t>(i % 5)],
                                     gArtNcp(theArtMaster.at(static_cast<int32_t>(ja))) * 2,
                                     ymdDayOf(2026, 12, 15) + i % 7));
    }
    OrderSheet sheet;
    orderfix::build(sheet, rows);
    OrderCut cut;
    cut.sheet = &sheet;
    cut.routePoints.rps = keys;
    std::vector<Rp> saved;
    for (RcvUnitKey k : keys) saved.push_back(Rp{k});
    cut.routePoints.sequences = {saved};

    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    load.orderCut = &cut;
    load.rpLists = saved;
    for (uint32_t k = 0; k < 60; ++k) {
        const uint32_t row = k * 7 % 500;
        Ua ua(sheet.rows[row].ja, gArtFullVariant(theArtMaster.at(sheet.rows[row].ja)), -1, nullptr);
        ua.iSection = static_cast<int32_t>(row % 5);
        ua.bindOrderRow(&sheet, static_cast<int32_t>(row));
        const auto x = static_cast<int16_t>(k % 2 * 1176);
        const auto z = static_cast<int16_t>(k / 2 * 380);
        Ba ba = Ba::fromUa(ua, DvFootprint());
        ba = Ba::fromUa(ua, DvFootprint(theBMemo.at(ba.jb).jdBase, 0, Xzy(x, z, 0)));
        load.baMap.emplace(ba.iib, ba);
    }
    for (auto _ : state) {
        const bool ok = restoreOrderContextByOrderCut(load, saved);
        if (!ok) state.SkipWithError("the context was not restored");
        benchmark::DoNotOptimize(load.sectionSets.size());
    }
    theToday.reset();
}
BENCHMARK(BM_RestoreOrderContext60Units500Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
