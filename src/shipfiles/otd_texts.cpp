/*
 * Formats a shipment's on-time scores and its range of order days. otdByDay seeds dayShipment - 1,
 * dayShipment and dayShipment + 1 with 0 and overwrites each day the load scores; otdOnShipDay and
 * gxxsMdotd read that map, and orderDateRangeText asks the active order sheet for the order-day
 * span of the loaded rows.
 */
#include "shipfiles/otd_texts.h"

#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "orders/order_balances.h"
#include "orders/order_sheet.h"
#include "shipment/shipment.h"

WStr otdDayLine(int32_t day, float score) { return dayTextMD(day) + u":  " + pctText(score, 2, 0); }

WStr otdDayLineWithoutLoad(int32_t day) { return dayTextMD(day) + u":  -"; }

std::map<int32_t, float> otdByDay(const Shipment& shipment) {
    const int32_t d = shipment.dayShipment;
    // A load of no valid order cut has no sheet to score against: 0.
    std::map<int32_t, float> scores{{d - 1, 0.0f}, {d, 0.0f}, {d + 1, 0.0f}};
    // scores[day] also inserts any day the load returns, so the map holds at least the three
    // seeded days.
    for (const auto& [day, score] : shipment.load.otdByDay({d - 1, d, d + 1})) scores[day] = score;
    return scores;
}

float otdOnShipDay(const Shipment& shipment) {
    const std::map<int32_t, float> scores = otdByDay(shipment);
    const auto it = scores.find(shipment.dayShipment);
    // The ship day is always seeded by otdByDay, so this lookup finds it.
    return it == scores.end() ? 0.0f : it->second;
}

std::vector<WStr> gxxsMdotd(const Shipment& shipment) {
    std::vector<WStr> lines;
    const int32_t d = shipment.dayShipment;
    if (d == 0) {
        debugLog(u"Error: Shipment gxxsMdotd()");
        return lines;
    }
    if (shipment.qHasCtrLoad) {
        // The map iterates by ascending day, so with ship day 5 the lines come for days 4, 5 and 6
        // in that order.
        for (const auto& [day, score] : otdByDay(shipment)) lines.push_back(otdDayLine(day, score));
    } else {
        for (const int32_t day : {d - 1, d, d + 1}) lines.push_back(otdDayLineWithoutLoad(day));
    }
    return lines;
}

WStr orderDateRangeText(const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    const std::optional<OrderSheet*> sheet = load.orderSheet();
    if (!sheet || *sheet == nullptr) return WStr();
    OrderPairList pairs;
    for (const auto& [row, pieces] : load.loadedJos()) pairs.emplace_back(static_cast<uint32_t>(row), pieces);
    const auto [lo, hi] = (*sheet)->origDateSpan(pairs);
    return dayTextMD(lo) + u"~" + dayTextMD(hi);
}
