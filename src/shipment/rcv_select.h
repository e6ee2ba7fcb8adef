#pragma once
// The receiver panel of a shipment and the CP receiver selection.
//
// An order whose receivers lie on a CP route (several receivers that are
// neither one receiver with its E twin nor covered by a milk-run sequence)
// is not cut over all receivers at once: its receiver unit keys are folded
// into one unit per physical receiver, the units are ordered largest
// preliminary volume first, the shortest prefix whose volume reaches the
// target net volume is marked, and an order cut over the marked receivers is
// cooked; while its best pack loads less than the target, the next receiver
// is marked and the cut cooked again (Shipment::CpRcvSelect, shipment.h).
//
// The panel points to its order sheet (which lives in theOrderSheetMaster
// until the process ends) and owns its units. It counts as active with an
// order sheet and more than one unit. Volumes are mm3, weights grams, dates
// day numbers. Main thread only.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "orders/order_balances.h"

struct OrderSheet;

// The most receivers an order on a CP route may name: each receiver the
// selection adds costs one cook of the cut over all receivers marked so far,
// so the selection's time grows with the square of the count. The order
// cut's choice refuses a CP order of more receivers (the compute fails with
// "Shipment::CsmMake failed: a CP order may name at most 1000 receivers;
// this one names <n>.").
inline constexpr size_t kMaxCpRcvUnits = 1000;

// One physical receiver of the order.
struct CpRcvUnit {
    WStr code;                    // the receiver's name (of its first key)
    int32_t rcvIndex = 0;         // index in theRcvMaster
    std::vector<RcvUnitKey> keys;  // the sheet's keys of the receiver, normal before E
    int64_t prelimVolume = 0;     // mm3 of the open whole units of its keys
    int32_t prelimWeight = 0;     // grams of the same units
    int32_t firstOrigDate = 0;    // earliest Orig_Date of its rows (synthetic rows aside); 0 without rows
    int32_t lastOrigDate = 0;     // latest Orig_Date; 0 without rows
    bool selected = false;        // marked on the panel
    int64_t loadedVolume = 0;     // mm3 its rows take in the applied pack; 0 until one is applied
};

struct CpRcvPanel {
    OrderSheet* orderSheet = nullptr;  // not owned; null while the panel is empty
    int32_t balanceKind = 0;           // the sheet's balance column of the volumes
    std::vector<CpRcvUnit> units;      // in selection order
    // The account takes article volumes from their OMS net volume and an
    // article ordered by one of the units has none: every unit is taken.
    bool missingVfrSource = false;

    // No sheet, balance kind 0, no units, missingVfrSource clear.
    void clear();
    // An order sheet and more than one unit.
    bool qActive() const { return orderSheet != nullptr && units.size() > 1; }
    // Sum of every unit's prelimVolume.
    int64_t totalVolume() const;
    // Marked units.
    int32_t selectedCount() const;
    // Every unit marked (true without units).
    bool qAllSelected() const;
    // Marks the first unmarked unit and answers true; false, changing
    // nothing, when every unit is marked.
    bool selectNext();
    // Sets the mark of the first unit whose code is exactly the text; false
    // when no unit has it.
    bool setSelectedByCode(const WStr& code, bool selected);
    // Every unit's loadedVolume from an order list of (row, pieces): the
    // first unit of the row's receiver gets pieces x the unit volume of the
    // row's article / its pieces per unit (64-bit, truncated per pair). Rows
    // of no unit's receiver, rows past the sheet and rows without an article
    // add nothing. Without a sheet every loadedVolume becomes 0.
    void setLoadedVolumes(const OrderPairList& orderList);
};

// Clears every mark and loaded volume; marks every unit when
// missingVfrSource is set, otherwise the units in order until the sum of
// their prelimVolume reaches or passes the target (the first unit is always
// marked; all of them when the total stays below). Answers the marked count.
int32_t selectRcvUnitsByVolume(CpRcvPanel& panel, int64_t targetVolume);

// Rebuilds the panel's units from the sheet: one unit per receiver index of
// the sheet's keys (ascending index), its keys normal before E, volumes and
// weights of the open whole units under the balance kind, the Orig_Date
// span of its rows; nothing marked, nothing loaded. Then the units sorted
// stably by prelimVolume descending, equal volumes by code (UTF-16 units,
// a proper prefix first).
void orderRcvUnits(CpRcvPanel& panel, OrderSheet& sheet, int32_t balanceKind);

// The sheet's keys, in the sheet's own order, whose receiver belongs to a
// marked unit; empty without a sheet.
std::vector<RcvUnitKey> selectedRcvKeys(const CpRcvPanel& panel);

// "rcvUnits=<n>, selected=<n>, missingVfrSource=YES|NO, units=[" then per
// unit "<code>[*]:<prelim m3>/<loaded m3> " (two decimals, "*" when marked),
// then "]".
WStr rcvUnitsText(const CpRcvPanel& panel);
