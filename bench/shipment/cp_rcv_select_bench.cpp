// The CP receiver selection of a shipment: Shipment::CpRcvSelect on an
// order of twelve receivers in the block-model world (its 12000 x 24000 x
// 4000 container), each ordering pallets of three articles over a few days.
// The target is half the order's preliminary volume, so the marked prefix
// holds about half of the receivers; the container takes all of them, so
// every selection cooks one order cut. The masters are warm: one selection
// before the timing fills the K7 tables. The aim is well under 500 ms.
#include <benchmark/benchmark.h>

#include <iostream>
#include <vector>

#include "../support/bench_world_restore.h"
#include "config/settings.h"
#include "core/date.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "shipment/rcv_select.h"
#include "shipment/shipment.h"

namespace {

constexpr int32_t kReceivers = 12;

// Twelve receivers "CPB-01" ... "CPB-12"; receiver i orders 1 + i % 4
// pallets of the first article, 1 + i % 3 of the second and i % 2 of the
// third, the lines falling due in turn on the seven days from today + 2.
OrderSheet* twelveReceiverOrder(const std::vector<int32_t>& articles) {
    OrderSheet* sheet = OrderSheet::create();
    int32_t line = 0;
    for (int32_t i = 0; i < kReceivers; ++i) {
        const WStr name = u"CPB-" + WStr(1, static_cast<char16_t>(u'0' + (i + 1) / 10)) +
                          WStr(1, static_cast<char16_t>(u'0' + (i + 1) % 10));
        const RcvUnitKey key = RcvUnitKeys::make(name, false);
        const int32_t pallets[3] = {1 + i % 4, 1 + i % 3, i % 2};
        for (size_t a = 0; a < articles.size(); ++a) {
            if (pallets[a] == 0) continue;
            const int32_t ja = articles[a];
            OrderRow row = makeDatedTestOrderRow(line, ja, pallets[a] * gArtNcp(theArtMaster.at(ja)), key,
                                                 today() + 2 + line % 7);
            row.orderNo = 880000 + static_cast<uint64_t>(line);
            row.unitPrice = 100 + 10 * static_cast<int32_t>(a);
            sheet->rows.push_back(row);
            ++line;
        }
    }
    sheet->refresh();
    return sheet;
}

void BM_CpRcvSelectTwelveReceivers(benchmark::State& state) {
    BenchWorldRestore restore;
    makeBModelTestWorld();
    theRcvMaster = RcvMaster();
    const std::vector<int32_t> articles = {
        static_cast<int32_t>(addTestPallet(u"CPB-CABINET", 1000, 1000, 1000, 150000, 600000, 10)),
        static_cast<int32_t>(addTestPallet(u"CPB-SOFA", 1200, 1000, 900, 120000, 400000, 3)),
        static_cast<int32_t>(addTestPallet(u"CPB-TABLE", 1100, 800, 700, 200000, 800000, 6)),
    };
    theArtMaster.refresh();
    OrderSheet* sheet = twelveReceiverOrder(articles);

    CpRcvPanel panel;
    orderRcvUnits(panel, *sheet, 0);
    // Half the order's preliminary volume, as a rate of the 76 m3 container.
    theSettings.shipmentReq.netVolRate.value =
        static_cast<float>(static_cast<double>(panel.totalVolume()) / 2.0 / 7.6e10);

    std::cout.setstate(std::ios::failbit);  // the cooks' progress lines
    ShipmentMetrics warm;
    Shipment::CpRcvSelect(panel, *sheet, warm);
    int32_t iterations = 0;
    int32_t selected = 0;
    int64_t loaded = 0;
    for (auto _ : state) {
        ShipmentMetrics metrics;
        OrderCut& cut = Shipment::CpRcvSelect(panel, *sheet, metrics);
        iterations = metrics.rcvIterations;
        selected = panel.selectedCount();
        const int32_t best = cut.packIndex(1);
        loaded = best < 0 ? 0 : cut.pack(best).vfr();
    }
    std::cout.clear();
    state.counters["receivers"] = static_cast<double>(panel.units.size());
    state.counters["selected"] = static_cast<double>(selected);
    state.counters["iterations"] = static_cast<double>(iterations);
    state.counters["targetM3"] = static_cast<double>(theSettings.shipmentReq.targetNetVolume()) / 1e9;
    state.counters["loadedM3"] = static_cast<double>(loaded) / 1e9;
}

}  // namespace

BENCHMARK(BM_CpRcvSelectTwelveReceivers)->Unit(benchmark::kMillisecond);
