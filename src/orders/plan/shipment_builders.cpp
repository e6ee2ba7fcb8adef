// The two ways the multi-day plan builds one planned container: through the
// receiver's order cut (zPlanShipment), or straight from a unit key's open
// rows fitted into a container (planUnitShipment).
#include <utility>
#include <vector>

#include "config/settings.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "core/vol_wt.h"
#include "load/rcv_master.h"
#include "load/route_points.h"
#include "load/shipment_plan.h"
#include "masters/art_quantities.h"
#include "orders/order_cut.h"
#include "orders/plan/plan.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/ska.h"

namespace {

// Volumes here are in cubic millimetres: 1000^3 per cubic metre.
constexpr int64_t kMm3PerM3 = 1000000000;
constexpr int32_t kPlanPageKind = 2;  // a day's shipment

}  // namespace

Shipment zPlanShipment(OrderSheet& sheet, int32_t rcvIndex, int32_t day, int32_t cutMode, int32_t packPolicy) {
    // The ship day is the receiver's earliest shipping day that is not before the given day.
    const int32_t shipDay = theRcvMaster.shipByDayAtLeast(rcvIndex, day);
    // The cut stays registered for the process even when no pack is found, and the load keeps a
    // pointer to it.
    OrderCut& cut = OrderCut::makeForReceiver(sheet, static_cast<uint32_t>(rcvIndex), cutMode, shipDay);
    cut.Cook();
    const int32_t i = cut.packIndex(packPolicy);
    // No pack for this policy gives a default shipment with qHasCtrLoad false.
    if (i == -1) return Shipment();
    Shipment s;
    s.load.ctr = cut.ctr;
    s.load.setOrderCut(&cut);
    s.load.loadOrderPack(i);
    // packShipDay is read only after loadOrderPack has loaded the pack.
    s.dayShipment = s.load.packShipDay;
    s.pageFlags[0][2] = 1;
    s.planDay = day;
    s.qHasCtrLoad = true;
    s.routePoints = cut.routePoints;
    // The route mode follows the cut's balance mode.
    s.routePoints.setMode(static_cast<uint8_t>(cut.balMode));
    return s;
}

JnMap fillUnitDemand(const Ctr& ctr, const JnMap& accepted, const std::vector<std::pair<int32_t, int32_t>>& items) {
    Ctr c = ctr;
    // The copy is switched to the K7 capacity, so qCanHold checks against what the K7 caches
    // serve.
    c.use_CtrCap_k7();
    JnMap r = accepted;
    for (const auto& [ja, n] : items) {
        const uint32_t a = static_cast<uint32_t>(ja);
        int32_t lo = r[a];
        r[a] = lo + n;
        // When the full count fits, the item is taken whole.
        if (qCanHold(c, r)) continue;
        // lo fits, lo + n does not: the last count that still fits.
        int32_t hi = lo + n;
        while (hi - lo > 1) {
            const int32_t mid = (hi + lo) / 2;
            r[a] = mid;
            if (qCanHold(c, r))
                lo = mid;
            else
                hi = mid;
        }
        r[a] = lo;
    }
    return r;
}

bool planUnitShipment(RcvUnitKey key) {
    OrderSheet& sheet = thePlanOrderSheet;
    const ShipmentReqSettings& req = theSettings.shipmentReq;
    const std::vector<RcvUnitKey> keys{key};
    // Whole cubic metres on both sides.
    if (sheet.wholeUnitVolume(keys, 0) / kMm3PerM3 < req.targetNetVolume() / kMm3PerM3) return false;

    const int32_t cap = theRcvMaster.weightCap(static_cast<int32_t>(RcvUnitKeys::rcvIndex(key)));
    const VolWt targets = req.targets(cap);
    const Ctr ctr(0, cap, targets);

    JnMap accepted;
    // Each date's demand is added on top of what earlier dates already put in the container, so
    // earlier dates fill it first.
    for (const auto& [day, jaRows] : mapAt(sheet.byRcvDateJa, key)) {
        const std::map<int32_t, int32_t> demand = sheet.unitsByJa(jaRows, 0);
        if (demand.empty()) continue;
        const std::vector<std::pair<int32_t, int32_t>> items(demand.begin(), demand.end());
        accepted = fillUnitDemand(ctr, accepted, items);
    }
    JnVec units = JnVec::fromJnMap(accepted);
    // A fill that does not reach the receiver's targets registers nothing.
    if (VolWt::dominatedBy(artListVolWt(units), targets)) return false;

    JnVec::keepPositive(units);
    Shipment s(ctr, units);
    OpenRowsByJa open;
    // The key's open rows of balance column 0, per article, are bound to block section 0 of the
    // load.
    for (const auto& [ja, pairs] : sheet.rowBalsByJa(mapAt(sheet.byRcvJa, key), 0))
        for (const auto& [row, pieces] : pairs) open[ja].emplace_back(static_cast<int32_t>(row), pieces);
    baMapBindSectionUas(s.load.baMap, 0, &sheet, open);
    s.qHasCtrLoad = true;
    // The shipment serves this one unit key.
    s.routePoints = RoutePoints(keys);
    s.routePoints.setMode(0);
    publishToNewPage(Shipment(s), kPlanPageKind);
    return true;
}

void planUnitShipments() {
    OrderSheet& sheet = thePlanOrderSheet;
    const std::vector<RcvUnitKey> keys(sheet.rcvKeys.begin(), sheet.rcvKeys.end());
    for (RcvUnitKey key : keys) {
        const std::vector<RcvUnitKey> one{key};
        for (int32_t n = 0;; ++n) {
            if (n == kPlanContainersPerLoop) {
                debugLog(u"planUnitShipments: unit key " + intText64(key, false, 1) + u" stopped after " +
                         intText(n, false, 1) + u" containers");
                break;
            }
            const int64_t before = sheet.wholeUnitVolume(one, 0);
            if (!planUnitShipment(key)) break;
            // A registered container that did not lower the key's open volume ends this key,
            // because the next call would plan the same container again.
            if (sheet.wholeUnitVolume(one, 0) >= before) {
                debugLog(u"planUnitShipments: unit key " + intText64(key, false, 1) +
                         u" planned a container that left its open volume as it was; no further container");
                break;
            }
        }
    }
}
