// CtrLoad::sectionOfUa over a load in order-cut mode: 2,000 units, six RP
// lists of two receivers each, the units bound to rows of every receiver
// (every fourth unbound with a remembered key).
#include <benchmark/benchmark.h>

#include "core/text.h"
#include "edit/sections.h"
#include "load/rcv_master.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"

namespace {

void BM_SectionOfUaOrderCut(benchmark::State& state) {
    // Five globals are copied before the test world is built and copied back after resetAllMasters
    // at the end, so benchmarks that run later find them as they were.
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const CtrMaster savedCtrs = theCtrMaster;
    const CtrSpecMaster savedSpecs = theCtrSpecMaster;
    const RcvMaster savedRcv = theRcvMaster;
    // The receiver master starts empty before the twelve keys R0 to R11 are made below.
    theRcvMaster = RcvMaster();
    const BTopologyFixture f = makeBModelTestWorld();
    std::vector<RcvUnitKey> keys;
    for (int i = 0; i < 12; ++i) keys.push_back(RcvUnitKeys::make(u"R" + intText(i, false, 1), false));
    OrderSheet sheet;
    sheet.rows.resize(keys.size());
    // One sheet row per key, so row k carries key Rk, and each row gets a balance of 1,000,000.
    for (size_t i = 0; i < keys.size(); ++i) sheet.rows[i].rcvKey = keys[i];
    sheet.nRow = static_cast<uint32_t>(keys.size());
    sheet.bal.assign(keys.size(), 1000000);
    OrderCut cut;
    cut.sheet = &sheet;
    cut.routePoints.rps = keys;
    CtrLoad load;
    load.orderCut = &cut;
    // Six lists of two keys each: (R0, R1), (R2, R3) and so on up to (R10, R11).
    for (size_t s = 0; s < 6; ++s) load.rpLists.push_back({keys[2 * s], keys[2 * s + 1]});
    Ba ba;
    for (int i = 0; i < 2000; ++i) {
        Ua ua(static_cast<uint32_t>(f.jueTop));
        ua.ja = 1;
        // 7 and 12 share no factor, so every run of 12 consecutive units covers all 12 rows; for i
        // = 5 the row is 35 % 12 = 11.
        const auto row = static_cast<int32_t>((i * 7) % 12);
        // 500 units (i = 0, 4, 8, ...) stay unbound and only remember the key of their row, for i
        // = 4 that is R4; the other 1,500 are bound to the sheet row itself.
        if (i % 4 == 0) {
            ua.mSectionRqe = keys[static_cast<size_t>(row)];
        } else {
            ua.bindOrderRow(&sheet, row);
        }
        ba.layout.uas.push_back(ua);
    }
    for (auto _ : state) {
        int64_t sum = 0;
        // The sections are summed and the sum is passed to DoNotOptimize, so none of the 2,000
        // calls can be dropped.
        for (const Ua& ua : ba.layout.uas) sum += load.sectionOfUa(ua);
        benchmark::DoNotOptimize(sum);
    }
    // Each iteration asks for the section of all 2,000 units, matching the size of ba.layout.uas.
    state.SetItemsProcessed(state.iterations() * 2000);
    resetAllMasters();
    theRcvMaster = savedRcv;
    theCtrSpecMaster = savedSpecs;
    theCtrMaster = savedCtrs;
    theSettings = savedSettings;
    theAccountProfile = savedProfile;
}
BENCHMARK(BM_SectionOfUaOrderCut);

}  // namespace
