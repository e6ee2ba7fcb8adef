/*
 * Keeps one movement per page in per-kind, per-day maps and mirrors each movement's effect into
 * the day stock maps and the plan order sheet's balances. use and remove first apply the old
 * movement's effects with sign -1, then the new ones with +1, so a movement's old contribution is
 * taken back before its new one counts. setQty instead books only the difference of one article
 * count. loadMemo reads the memo workbook whole, files pages and counters, and then lets
 * rebuildStock compute stock and order effects in one pass.
 */
#include "orders/inventory_ledger.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "masters/art_master.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "workbook/exl.h"

InventoryLedger theInventoryLedger;

namespace {

// Kind of the page as an index into the per-kind arrays; kinds 8 and up throw before any map is
// touched.
size_t kindSlot(PageId id) {
    const int32_t k = pageKind(id);
    if (k >= InventoryLedger::kKinds) throw std::out_of_range("invalid array<T, N> subscript");
    return static_cast<size_t>(k);
}

// Adds each count of m times sign, inserting absent articles at 0; sign -1 takes back exactly what
// sign +1 added.
void addScaled(JnMap& into, const JnMap& m, int32_t sign) {
    for (const auto& [ja, q] : m) into[ja] += sign * q;
}

}  // namespace

// try_emplace creates the day map and the movement only when absent, and only a fresh movement
// gets its pageId stamped, so an existing movement keeps all its fields.
InventoryMovement& InventoryLedger::at(PageId id) {
    auto& byPage = movements[kindSlot(id)][pageDay(id)];
    auto [it, fresh] = byPage.try_emplace(id);
    if (fresh) it->second.pageId = id;
    return it->second;
}

// find keeps a missing day from getting an empty entry; a day map stays even after its last page
// is erased.
size_t InventoryLedger::erase(PageId id) {
    auto& byDay = movements[kindSlot(id)];
    auto d = byDay.find(pageDay(id));
    if (d == byDay.end()) return 0;
    return d->second.erase(id);
}

// Kind 0 counts into the day's stockIn, kinds 1 and 2 into stockOut; kind 2 also moves the order
// balances, sign +1 subtracting rowQty and sign -1 adding it back. Other kinds change nothing.
void InventoryLedger::applyEffects(const InventoryMovement& m, int32_t sign) {
    const int32_t kind = pageKind(m.pageId);
    const int32_t day = pageDay(m.pageId);
    if (!m.stockOff) {
        if (kind == 0) addScaled(stockIn[day], m.artQty, sign);
        if (kind == 1 || kind == 2) addScaled(stockOut[day], m.artQty, sign);
    }
    if (kind == 2 && !m.orderOff) {
        if (sign > 0)
            thePlanOrderSheet.subFromBal(m.rowQty);
        else
            thePlanOrderSheet.addToBal(m.rowQty);
    }
}

void InventoryLedger::use(const InventoryMovement& m) {
    debugLog(u"InventoryLedger::use(const InventoryMovement & im_2use)");
    // For a new page at() yields an empty movement, whose undo with -1 adds nothing.
    InventoryMovement& p = at(m.pageId);
    applyEffects(p, -1);
    p = m;
    applyEffects(p, +1);
}

void InventoryLedger::remove(PageId id) {
    // at() inserts an empty movement when the page had none, so erase always finds one to drop.
    InventoryMovement& p = at(id);
    applyEffects(p, -1);
    erase(id);
}

void InventoryLedger::setQty(PageId id, int32_t ja, int32_t count) {
    InventoryMovement& p = at(id);
    const auto key = static_cast<uint32_t>(ja);
    auto it = p.artQty.find(key);
    // Only the difference is booked: 5 pieces raised to 8 adds 3 to the day's stock side. The
    // order balances are never touched here.
    const int32_t old = it == p.artQty.end() ? 0 : it->second;
    if (count == 0)
        p.artQty.erase(key);
    else
        p.artQty[key] = count;
    if (!p.stockOff) {
        auto& side = pageKind(id) == 0 ? stockIn : stockOut;
        side[pageDay(id)][key] += count - old;
    }
}

PageId InventoryLedger::newPageId(int32_t day, int32_t kind) {
    if (kind < 0 || kind >= kKinds) throw std::out_of_range("invalid array<T, N> subscript");
    auto& own = pageCounters[static_cast<size_t>(kind)];
    auto it = own.find(day);
    const int32_t n = it == own.end() ? 0 : it->second;
    const PageId id = makePageId(day, n, kind);  // throws before any counter moves
    // Both shared counters advance: with both counters of day 10 at 3, a kind-2 page gets number
    // 3, both move to 4, and the next kind-3 page of that day is 4.
    if (kind == 2 || kind == 3) {
        ++pageCounters[2][day];
        ++pageCounters[3][day];
    } else {
        ++own[day];
    }
    return id;
}

PageId InventoryLedger::newUnitQtyPageId() { return newPageId(today() + 2, 4); }

// Kinds 3 to 7 are skipped and stockOff movements add nothing. The order pass below looks only at
// orderOff, as applyEffects does.
void InventoryLedger::rebuildStock() {
    stockIn.clear();
    stockOut.clear();
    for (int32_t kind : {0, 1, 2})
        for (const auto& [day, byPage] : movements[static_cast<size_t>(kind)])
            for (const auto& [id, m] : byPage) {
                if (m.stockOff) continue;
                addScaled(kind == 0 ? stockIn[day] : stockOut[day], m.artQty, +1);
            }
    for (const auto& [day, byPage] : movements[2])
        for (const auto& [id, m] : byPage)
            if (!m.orderOff) thePlanOrderSheet.subFromBal(m.rowQty);
}

void InventoryLedger::loadMemo() {
    if (theAccountProfile.isQuav) return;
    const WStr path = theAccountProfile.memoryDir + u"memo0.xlsx";
    const int32_t now = today();

    // The whole file is read before anything is filed, so a malformed cell
    // (which throws) leaves the ledger as it was.
    std::vector<InventoryMovement> read;
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> counters;  // kind, (day, next)
    for (int32_t s = 0; s < kKinds; ++s) {
        const Exl sheet(ExlRef(path, s));
        for (int32_t c = 0; !sheet.isEnd(0, c); ++c) {
            const auto id = static_cast<PageId>(sheet.getTextAsInt(0, c));
            // Checked before the rest of the column is read, so cells of past pages are never
            // converted.
            if (pageDay(id) < now) continue;
            InventoryMovement m;
            m.pageId = id;
            m.name = sheet.getText(1, c);
            m.stockOff = sheet.getBool(2, c) ? 1 : 0;
            const int32_t k = sheet.getInt(3, c);
            for (int32_t r = 4; r < 4 + k; ++r) {
                WStr label;
                int32_t count = 0;
                sheet.getCodeAndNumber(r, c, label, count);
                const int32_t ja = theArtMaster.indexOfCode(label);
                if (ja < 0 || ja >= theArtMaster.nArt) continue;
                m.artQty[static_cast<uint32_t>(ja)] = count;
            }
            kindSlot(id);  // a kind the ledger does not keep ends the load here
            read.push_back(std::move(m));
        }
    }
    for (int32_t s = 0; s < kKinds; ++s) {
        const Exl sheet(ExlRef(path, kKinds + s));
        const int32_t m = sheet.getInt(0, 0);
        for (int32_t r = 1; r <= m; ++r) {
            const int32_t day = sheet.getInt(r, 0);
            if (day < now) continue;
            counters.push_back({s, {day, sheet.getInt(r, 1)}});
        }
    }

    // Move-assigns into at(), so a movement already held for the page is replaced whole.
    for (InventoryMovement& m : read) at(m.pageId) = std::move(m);
    // Only counters of days found in the file are set; counters of other days keep their values.
    for (const auto& [kind, dn] : counters) pageCounters[static_cast<size_t>(kind)][dn.first] = dn.second;
    rebuildStock();
}

void setPageQtyAndCook(PageId id, int32_t ja, int32_t count) {
    theInventoryLedger.setQty(id, ja, count);
    theWMS.cook();
}
