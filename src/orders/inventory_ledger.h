#pragma once
// The inventory ledger of the multi-day plan: one movement per plan page
// that matters to stock or orders, the per-day stock coming in and going
// out, and the per-day page counters. It keeps the balances of the plan's
// order sheet (thePlanOrderSheet) in step with the day shipments.
//
// Effects of a movement by its page kind:
//   kind 0      stock: artQty adds to stockIn of its day (unless stockOff)
//   kind 1      stock: artQty adds to stockOut of its day (unless stockOff)
//   kind 2      stock as kind 1; orders: rowQty is taken off bal and bal2 of
//               thePlanOrderSheet (unless orderOff); a rowQty key that is no
//               row of the sheet (0xFFFFFFFF for unbound units, or at or past
//               its row count) names no balance and does nothing
//   kinds 3-7   none
// Movements are kept for kinds 0 to 7; a page id of kind 8 or more throws
// std::out_of_range "invalid array<T, N> subscript" where one is filed.
//
// Lifetime: theInventoryLedger lives for the process; a movement reference
// from at() stays valid until that movement is erased (the maps are node
// based). Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "core/id_count.h"
#include "core/wstr.h"
#include "orders/page_id.h"

struct InventoryMovement {
    PageId pageId = 0;
    WStr name;        // the shipment's name, kinds 2 and 3
    JnMap artQty;     // article -> pieces moved
    uint8_t stockOff = 0;  // set: no stock effect
    uint8_t orderOff = 0;  // set: no order effect
    JnMap rowQty;     // plan order row -> pieces served; unbound units under 0xFFFFFFFF
};

class InventoryLedger {
public:
    static constexpr int32_t kKinds = 8;
    using DayMovements = std::map<int32_t, std::map<PageId, InventoryMovement>>;

    std::array<DayMovements, kKinds> movements;                   // per kind: day -> page -> movement
    std::array<std::map<int32_t, int32_t>, kKinds> pageCounters;  // per kind: day -> next page number
    std::map<int32_t, JnMap> stockIn;                             // day -> pieces coming in
    std::map<int32_t, JnMap> stockOut;                            // day -> pieces going out

    // The page's movement, created empty (with its day entry) when absent.
    InventoryMovement& at(PageId id);
    // Movements removed (0 or 1); no effect is undone.
    size_t erase(PageId id);
    // The ledger holds this movement for its page: the old movement's stock
    // and order effects are undone, the fields copied, the new effects
    // applied. Using the same movement twice is the same as once.
    void use(const InventoryMovement& m);
    // Undoes the page's effects and erases its movement (a page without one
    // gets an empty one, erased again: nothing else changes).
    void remove(PageId id);
    // One article count of a page's movement (0 removes the article); unless
    // stockOff, the difference goes to the day's stockIn for kind 0 and to
    // its stockOut for every other kind.
    void setQty(PageId id, int32_t ja, int32_t count);
    // The kind-2 movements: day -> page -> movement.
    const DayMovements& dayShipmentMovements() const { return movements[2]; }
    // A new page of the day and kind: its number is the kind's counter of the
    // day (0 when absent); kinds 2 and 3 share one numbering (both counters
    // move), other kinds move only their own. A page number past 4095, a
    // kind of 8 or more or a day outside 0..65535 throws std::out_of_range
    // and leaves the counters as they were.
    PageId newPageId(int32_t day, int32_t kind);
    // A new kind-4 page of the day after tomorrow.
    PageId newUnitQtyPageId();
    // Reads "memo0.xlsx" of the account's memory folder (nothing for the
    // account quav): sheets 0-7 the movements of kinds 0-7, one per column
    // (row 0 page id as text, 1 name, 2 stockOff, 3 article count k, rows
    // 4.. "LLLLLLLL-count" with the article's 8-character label), sheets
    // 8-15 the counters (row 0 the entry count m, rows 1..m day and next
    // number). Pages and counters of days before today are skipped; a label
    // no article has is skipped. A missing file loads nothing. Then
    // rebuildStock. A malformed cell (a page id or count that is no number,
    // an article cell of eight characters or fewer) throws the conversion
    // error and the ledger stays as it was: the file is read whole before
    // anything is filed.
    void loadMemo();
    // stockIn and stockOut computed again from the movements, then the
    // order effect of every kind-2 movement without orderOff applied to
    // thePlanOrderSheet. Nothing is undone first: call it only on balances
    // that hold no effects of the ledger yet (fresh from
    // OrderSheet::readFromSheet), as loadMemo does.
    void rebuildStock();

private:
    void applyEffects(const InventoryMovement& m, int32_t sign);
};

extern InventoryLedger theInventoryLedger;

// theInventoryLedger.setQty, then theWMS.cook().
void setPageQtyAndCook(PageId id, int32_t ja, int32_t count);
