/*
 * Collects one OrderPackSummary from a shipment's load and turns it into the report block.
 * summarizeOrderPack always reads the load's own totals. It fills the selected-pack fields only
 * when the load has an order cut and the index names one of its packs. selectedPackJson then
 * writes every field under a fixed key, widening floats and converting texts to UTF-8.
 */
#include "runs/order_pack_summary.h"

#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "orders/order_cut.h"
#include "runs/json_file.h"
#include "shipment/shipment.h"

OrderPackSummary summarizeOrderPack(Shipment& shipment, int32_t packIndex) {
    OrderPackSummary s;
    // The requested index is recorded even when it names no pack, so the report shows what was
    // asked.
    s.selectedIndex = packIndex;
    const CtrLoad& load = shipment.load;
    // Without an order cut, orderPackCount stays 0, so every index is out of range and the four
    // pack fields keep their defaults.
    if (load.orderCut != nullptr) {
        const std::vector<OrderPack>& packs = load.orderCut->packs();
        s.orderPackCount = static_cast<int32_t>(packs.size());
        if (packIndex >= 0 && packIndex < s.orderPackCount) {
            const OrderPack& pack = packs[static_cast<size_t>(packIndex)];
            s.selectedPackVfr = pack.vfr();
            s.selectedPackOtd = pack.otd;
            s.selectedPackText = pack.shortText();
            s.selectedPackTelemetry = pack.text();
        }
    }
    s.dayShipment = load.packShipDay;
    s.otd = load.packOtd;
    s.s8Count = static_cast<int32_t>(load.flatLists.size());
    int64_t pieces = 0;
    // Pieces are summed in 64 bits and then narrowed to the 32-bit field.
    for (const auto& [ja, n] : ncpByJa(load)) pieces += n;
    s.loadedQty = static_cast<int32_t>(pieces);
    // Mode 0 fills the Pms fields and mode 1 the Oms fields. The volume fill rate takes false and
    // true for the same pair.
    s.netVolumePms = loadedVolume(load, 0);
    s.netVolumeOms = loadedVolume(load, 1);
    s.weightPms = loadedWeight(load, 0);
    s.weightOms = loadedWeight(load, 1);
    s.frvPms = load.volumeFillRate(false);
    s.frvOms = load.volumeFillRate(true);
    s.frwtPms = load.weightFillRate(0);
    s.frwtOms = load.weightFillRate(1);
    s.baCount = static_cast<int32_t>(load.baMap.size());
    return s;
}

nlohmann::json selectedPackJson(const OrderPackSummary& s) {
    nlohmann::json j = nlohmann::json::object();
    j["baCount"] = s.baCount;
    j["dayShipment"] = s.dayShipment;
    j["frvOms"] = static_cast<double>(s.frvOms);
    j["frvPms"] = static_cast<double>(s.frvPms);
    j["frwtOms"] = static_cast<double>(s.frwtOms);
    j["frwtPms"] = static_cast<double>(s.frwtPms);
    j["loadedQty"] = s.loadedQty;
    j["netVolumeOms"] = s.netVolumeOms;
    j["netVolumePms"] = s.netVolumePms;
    // Written unsigned like selectedIndex; the count itself is never negative.
    j["orderPackCount"] = static_cast<uint32_t>(s.orderPackCount);
    j["otd"] = static_cast<double>(s.otd);
    j["s8Count"] = s.s8Count;
    // The default of -1, meaning no pack, is written as 4294967295.
    j["selectedIndex"] = static_cast<uint32_t>(s.selectedIndex);
    j["selectedPackOtd"] = static_cast<double>(s.selectedPackOtd);
    j["selectedPackTelemetry"] = toUtf8Text(s.selectedPackTelemetry);
    j["selectedPackText"] = toUtf8Text(s.selectedPackText);
    j["selectedPackVfr"] = s.selectedPackVfr;
    j["weightOms"] = s.weightOms;
    j["weightPms"] = s.weightPms;
    return j;
}
