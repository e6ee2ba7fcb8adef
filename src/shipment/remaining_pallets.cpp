// The whole pallets an order still has open, tried one at a time in the
// section of their receiver after a pack was realised.
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "core/debug_log.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "orders/order_sheet.h"
#include "shipment/shipment.h"

namespace {

// The article's light in section s of the light options is green: one more
// unit of it fits there.
bool greenIn(const CtrLit& lit, size_t s, uint32_t ja) {
    if (s >= lit.sections.size()) return false;
    const auto& lights = lit.sections[s].lights;
    const auto it = lights.find(ja);
    return it != lights.end() && it->second == 2;
}

}  // namespace

// Tries the open pallets of section s, rows by ascending Orig_Date; true when
// one was kept. Each article is tried once per section and pass.
bool Shipment::tryRemainingPalletIn(size_t s) {
    const std::optional<OrderSheet*> sheetOf = load.orderSheet();
    if (!sheetOf || s >= load.rpLists.size() || load.rpLists[s].empty()) return false;
    const OrderSheet& sheet = **sheetOf;
    // The day groups are copied: a restore recomputes the balances of the
    // sheet while the walk goes on.
    const std::map<int32_t, OrderRowList> days = sheet.rowsByOrigDate;
    std::set<uint32_t> tried;
    for (const auto& [day, rows] : days) {
        for (const uint32_t r : rows) {
            if (r >= sheet.rows.size() || r >= sheet.bal.size()) continue;
            const OrderRow& row = sheet.rows[r];
            if (row.qSynthetic) continue;
            const std::vector<RcvUnitKey>& rps = load.rpLists[s];
            if (std::find(rps.begin(), rps.end(), row.rcvKey) == rps.end()) continue;
            // A row whose article is not in the master has no pallet to offer.
            if (row.ja < 0 || static_cast<size_t>(row.ja) >= theArtMaster.arts.size()) continue;
            const uint32_t ja = static_cast<uint32_t>(row.ja);
            const int32_t ncp = gArtNcp(theArtMaster.arts[ja]);
            if (sheet.bal[r] < ncp) continue;
            if (tried.count(ja)) continue;
            if (!greenIn(load.ctrLit, s, ja)) continue;
            tried.insert(ja);

            CtrLit trial = load.ctrLit;
            trial.setRequests(requestMapsOf(load.requestsFromLayout()));
            if (trial.sections.size() <= s) trial.sections.resize(s + 1);
            trial.sections[s].requests[ja] += ncp;
            trial.relightAll();

            ShipmentSnapshot before(*this);
            ApplyFk4Inputs(std::nullopt, trial, false, true, false);
            const bool accepted = qHasCtrLoad &&
                                  sameRequests(requestsOfCtrLit(trial), requestMapsOf(load.requestsFromLayout())) &&
                                  load.unboundNcpByJa().empty();
            if (accepted) {
                debugLog(u"Shipment::fillRemainingOrderPallets added: section=" +
                         intText(static_cast<int32_t>(s), false, 1) + u", artno=" + theArtMaster.arts[ja].name +
                         u", ncp=" + intText(ncp, false, 0));
                return true;
            }
            before.restoreTo(*this);
        }
    }
    return false;
}

void Shipment::fillRemainingOrderPallets() {
    int32_t added = 0;
    for (bool keptOne = true; keptOne;) {
        keptOne = false;
        for (size_t s = 0; s < load.rpLists.size() && !keptOne; ++s) keptOne = tryRemainingPalletIn(s);
        if (keptOne) ++added;
    }
    debugLog(u"Shipment::fillRemainingOrderPallets done: addedPallets=" + intText(added, false, 0));
}
