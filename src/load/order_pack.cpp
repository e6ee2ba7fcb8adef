/*
 * Ties a load to the order packs of its cut. loadOrderPack turns a pack's per-RP unit quantities
 * into piece requests, sets the ship day and score, and cooks the light options. On success it
 * binds units to open order rows section by section through bindUasToRows.
 * restoreOrderContextByOrderCut rebuilds the same state for a reopened load, and failRestore logs
 * the reason and clears it. reapplyBalances resets the sheet balances and subtracts the loaded
 * pieces row by row.
 */
#include "load/order_pack.h"

#include <stdexcept>
#include <utility>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "orders/order_cut.h"
#include "orders/order_pack.h"
#include "orders/order_sheet.h"
#include "shipment/ctr_lit.h"

namespace {

std::vector<JnMap> asJnMaps(const std::vector<std::map<int32_t, int32_t>>& maps) {
    std::vector<JnMap> out(maps.size());
    for (size_t s = 0; s < maps.size(); ++s)
        for (const auto& [ja, n] : maps[s]) out[s][static_cast<uint32_t>(ja)] = n;
    return out;
}

std::map<int32_t, int32_t> asIntMap(const JnMap& m) {
    std::map<int32_t, int32_t> out;
    for (const auto& [ja, n] : m) out[static_cast<int32_t>(ja)] = n;
    return out;
}

WStr decimal(int64_t n) { return intText64(n, false, 1); }

// Always returns false, so each failure path can return its result directly.
bool failRestore(CtrLoad& load, const WStr& why) {
    debugLog(u"restoreOrderContextByOrderCut failed: " + why);
    load.clearOrderContext();
    return false;
}

}  // namespace

const std::vector<OrderPack>& CtrLoad::orderPacks() {
    // A static empty list gives the returned reference a lifetime even when there is no cut.
    static const std::vector<OrderPack> none;
    return orderCut != nullptr ? orderCut->packs() : none;
}

void CtrLoad::bindUasToRows(const std::vector<std::pair<uint32_t, int32_t>>& orderList) {
    if (!qOrderCut()) return;
    OrderSheet* sheet = orderCut->sheet;
    // RP list i stands for section i; only units whose section is i are offered that list's open
    // rows, so units without a section are never bound here.
    for (size_t i = 0; i < rpLists.size(); ++i) {
        OpenRowsByJa open;
        for (const auto& [ja, pairs] : sheet->pairsByJa(orderList, rpLists[i])) {
            auto& rows = open[ja];
            for (const auto& [row, pieces] : pairs) rows.emplace_back(static_cast<int32_t>(row), pieces);
        }
        std::vector<Ua*> units;
        for (Ua* ua : allUas())
            if (sectionOfUa(*ua) == static_cast<int32_t>(i)) units.push_back(ua);
        bindUnitsToOpenRows(units, sheet, open);
    }
}

void CtrLoad::reapplyBalances() {
    if (!qOrderCut()) return;
    OrderSheet& sheet = *orderCut->sheet;
    sheet.resetBal();
    for (const auto& [row, pieces] : loadedJos())
        if (row >= 0 && static_cast<size_t>(row) < sheet.bal.size()) sheet.bal[static_cast<size_t>(row)] -= pieces;
}

std::map<int32_t, float> CtrLoad::otdByDay(const std::vector<int32_t>& days) const {
    std::map<int32_t, float> out;
    if (!qOrderCut()) return out;
    OrderPairList pairs;
    for (const auto& [row, pieces] : loadedJos()) pairs.emplace_back(static_cast<uint32_t>(row), pieces);
    // One score per requested day; a repeated day overwrites its own entry.
    for (int32_t day : days) out[day] = orderCut->sheet->otdByValue(pairs, day);
    return out;
}

bool restoreOrderContextByOrderCut(CtrLoad& load, const std::optional<std::vector<Rp>>& saved) {
    // The context is reset first, so every failure path below leaves it cleared.
    load.orderPackIndex = -1;
    load.packShipDay = 0;
    load.packOtd = 0;
    load.rpLists.clear();
    load.sectionSets.clear();
    // An invalid cut is dropped without a log line, unlike the failures that follow.
    if (load.orderCut == nullptr || !load.orderCut->qValid()) {
        load.orderCut = nullptr;
        return false;
    }
    OrderCut& cut = *load.orderCut;
    OrderSheet* sheet = cut.sheet;
    sheet->resetBal();

    std::vector<Rp> lists;
    RpQtyMap qty;
    if (saved) {
        if (saved->empty()) return failRestore(load, u"v2 saved RP list is empty");
        lists = *saved;
        qty = sheet->rpManulQty(lists, 0);
        // try_emplace adds an empty entry for each saved RP that has no quantities, so every RP
        // still gets a section set below.
        for (const Rp& rp : lists) qty.try_emplace(rp);
    } else {
        qty = cut.rpManulToLoadWithSynthetic();
        // Only RPs with at least one article become lists, and their count must equal the light
        // options' section count.
        for (const auto& [rp, arts] : qty)
            if (!arts.empty()) lists.push_back(rp);
        const int32_t sections = load.ctrLit.sectionCount();
        if (qty.empty())
            return failRestore(load, u"empty mrpmanulToLoad, ctrLitSectionCount=" + decimal(sections));
        if (static_cast<int32_t>(lists.size()) != sections)
            return failRestore(load, u"rpsToLoad=" + decimal(static_cast<int64_t>(lists.size())) +
                                         u", ctrLitSectionCount=" + decimal(sections));
    }

    load.ctr.setWeightCap(cut.routePoints.weightCap());
    load.rpLists = lists;
    const bool unitLoad = theAccountProfile.isUnitLoad;
    const size_t nLists = load.rpLists.size();
    for (Ua* ua : load.allUas()) {
        if (unitLoad) {
            ua->dropBinding();
        } else {
            ua->rebindToSheet(sheet);
            // A unit bound to a synthetic row loses that binding but keeps its receiver key as its
            // section key.
            if (!ua->qUnbound() && ua->orderRow().qSynthetic) {
                const RcvUnitKey key = ua->rqe();
                ua->dropBinding();
                ua->mSectionRqe = key;
            }
        }
        // For the unit-load family or a saved list, an unbound unit whose section's list has
        // exactly one RP takes that RP as its section key.
        if ((unitLoad || saved) && ua->iSection >= 0 && static_cast<size_t>(ua->iSection) < nLists &&
            ua->qUnbound() && load.rpLists[static_cast<size_t>(ua->iSection)].size() == 1)
            ua->mSectionRqe = load.rpLists[static_cast<size_t>(ua->iSection)].front();
    }

    if (unitLoad) {
        // Binding by the cut's row quantities comes first; units still unbound with a valid
        // section then get whatever row pickRow finds, and -1 leaves them unbound.
        load.bindUasToRows(cut.orderRowQtys());
        for (Ua* ua : load.allUas()) {
            if (!ua->qUnbound() || ua->iSection < 0 || static_cast<size_t>(ua->iSection) >= nLists) continue;
            const int32_t row = cut.pickRow(ua->jaNcp(), load.rpLists[static_cast<size_t>(ua->iSection)]);
            if (row != -1) ua->bindOrderRow(sheet, row);
        }
    } else if (load.qOrderCut()) {
        load.reapplyBalances();
    }

    std::map<Rp, std::map<int32_t, int32_t>> sets;
    for (const auto& [rp, arts] : qty) sets[rp] = asIntMap(arts);
    load.setSectionSets(sets);
    load.ctrLit.setRequests(asJnMaps(load.requestsFromLayout()));
    load.refreshArticleScope(0);
    return true;
}

bool CtrLoad::loadOrderPack(int32_t i) {
    // No cut (or one without a sheet) has no pack to look up.
    if (orderCut == nullptr || orderCut->sheet == nullptr) throwInvalidMapKey();
    const OrderPack& pack = orderCut->pack(i);
    // Every RP list's quantities first, so that a missing one changes nothing.
    std::vector<JnMap> requests;
    requests.reserve(pack.rpSeq.size());
    for (const Rp& rp : pack.rpSeq) {
        const auto found = pack.rpQty.find(rp);
        if (found == pack.rpQty.end()) throwInvalidMapKey();
        JnMap pieces;
        // Pack quantities are in units; for example 3 units at 12 pieces per unit request 36
        // pieces.
        for (const auto& [ja, units] : found->second) pieces[ja] = units * ctrLitPiecesPerUnit(ja);
        requests.push_back(std::move(pieces));
    }
    const std::vector<std::pair<uint32_t, int32_t>> orderList = pack.orderList;
    const std::pair<int32_t, float> best = orderCut->sheet->bestShipDay(orderList, pack.day);
    orderPackIndex = i;
    packShipDay = best.first;
    packOtd = best.second;
    rpLists = pack.rpSeq;
    ctrLit.setRequests(requests);
    // Articles are synced only when the scope carries an article list.
    if (articleScope.arts != nullptr) ctrLit.syncArticles(*articleScope.arts);
    const bool ok = CookCtrLit(ctrLit);
    // Units are bound only after a successful cook; on failure the pack index, day, score, RP
    // lists and requests set above remain.
    if (ok) bindUasToRows(orderList);
    return ok;
}
