#pragma once
// One read order: the order rows with the sheet's consolidated shipment
// number and plan date, per-row balances, and indexes grouping the rows by
// article, date and receiver unit key. A row list holds indexes into rows,
// ascending.
//
// Sheets live in theOrderSheetMaster (or are the process-wide plan and
// default sheets) until the process ends; callers keep the pointer that
// creation returns. The indexes are valid until the rows change; a sheet
// changes only through its balances, qRcvKeyOn and refresh. Row order after
// a read, refresh or remainder: ascending origDate, then ja, then qty, then
// the earlier position; iRow is then 0, 1, 2, ... Main thread only, except
// that ids are handed out atomically.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "orders/order_reader.h"
#include "orders/order_row.h"
#include "workbook/exl_ref.h"

class Exl;

using OrderRowList = std::vector<uint32_t>;

struct OrderSheet {
    ExlRef ref;               // the order workbook and worksheet
    WStr csmNo;               // consolidated shipment number of the sheet
    int32_t csmPlanDate = 0;  // plan date, day number; 0 when not given
    std::vector<OrderRow> rows;
    OrderRowList allRows;         // 0 .. nRow - 1
    uint32_t nRow = 0;            // rows at the last rebuild
    std::vector<uint32_t> rowJa;  // article index per row
    std::vector<uint32_t> rowJe;  // E index of the row's article
    std::map<int32_t, OrderRowList> rowsByJa;
    std::map<int32_t, OrderRowList> rowsByJe;
    std::map<int32_t, OrderRowList> rowsByOrigDate;
    std::vector<int32_t> origDates;         // keys of rowsByOrigDate
    int64_t totalNetVol = 0;                // mm³ of the ordered non-synthetic rows
    std::vector<int32_t> orderedByJa;       // ordered pieces per article
    std::map<int32_t, int32_t> orderedQty;  // the same, for articles that occur
    // Balance columns 0, 1 and 2 per row; bal holds the pieces not yet bound to units.
    std::vector<int32_t> bal;
    std::vector<int32_t> bal1;
    std::vector<int32_t> bal2;
    std::shared_ptr<Exl> book;  // the order workbook, open while the sheet lives
    std::map<int32_t, std::map<RcvUnitKey, std::map<int32_t, OrderRowList>>> byDateRcvJa;
    std::map<RcvUnitKey, std::map<int32_t, std::map<int32_t, OrderRowList>>> byRcvDateJa;
    std::map<RcvUnitKey, std::map<int32_t, OrderRowList>> byRcvJa;
    std::map<RcvUnitKey, OrderRowList> rowsByRcv;
    std::map<RcvUnitKey, OrderRowList> dueRowsByRcv;    // origDate on or before csmPlanDate
    std::map<RcvUnitKey, OrderRowList> laterRowsByRcv;  // origDate after csmPlanDate
    std::vector<uint32_t> rcvKeys;                      // keys of rowsByRcv
    std::map<uint32_t, std::vector<RcvUnitKey>> rcvKeysByRcv;
    std::vector<uint32_t> rcvIndexes;  // keys of rcvKeysByRcv
    std::vector<uint8_t> qRcvKeyOn;    // 1: the receiver unit key is enabled
    std::vector<uint32_t> extraIds;

    // A new empty sheet in theOrderSheetMaster under the next id.
    static OrderSheet* create();
    // create, then read with the same arguments.
    static OrderSheet* fromOrderFile(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate,
                                     OrderImportCounts* counts);
    // The sheet of a reopened shipment: create, then read the order
    // worksheet of ref (qSavedOrders false) or the saved orders table of the
    // shipment sheet ref (true; std::runtime_error "Open shipment failed:
    // the saved orders are incomplete or invalid." in the profile's language
    // when they do not read). Defined with the loaded-orders report.
    static OrderSheet* fromShipmentFile(const ExlRef& ref, int32_t tabScope, bool qSavedOrders);

    // Fills this sheet from an order worksheet: the rows (readOrderRows),
    // sorted and renumbered, rebuilt; the workbook kept open as book; csmNo
    // and csmPlanDate from row 1 under the first "Csm_No" / "CsmPlanDate"
    // cell of rows and columns 0..100; splitByPlanDate. The reader's
    // exceptions pass.
    void read(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate, OrderImportCounts* counts);
    // Sorts and renumbers the rows, then rebuild (the plan-date split and
    // totalNetVol stay as they are).
    void refresh();
    // Sorts the rows and sets iRow to their new positions (no rebuild).
    void sortRows();
    // Every index, rowJa/rowJe, the ordered sums and bal (qty, 0 for
    // synthetic rows) from rows; qRcvKeyOn all on. bal1 and bal2 are sized
    // with bal, new entries 0. With no rows every index, allRows and the
    // balance columns are emptied.
    void rebuild();
    // dueRowsByRcv / laterRowsByRcv (origDate after csmPlanDate) and
    // totalNetVol (mm³ of orderedQty by the unit volume of each article).
    void splitByPlanDate();
    // The i-th row; std::out_of_range "invalid vector subscript" when i is
    // not below the row count.
    const OrderRow& row(uint32_t i) const;
    OrderRow& row(uint32_t i);
    // out := the still-open part: ref, book, csmNo and csmPlanDate shared,
    // one row per non-synthetic row with bal above 0 (qty := bal), sorted,
    // rebuilt and split.
    void remainder(OrderSheet& out) const;
    // remainder into a new registry entry.
    OrderSheet* registerRemainder() const;
    // Re-reads the worksheet of another sheet (used on thePlanOrderSheet):
    // ref, rows (tab 0, articles updated), sort, rebuild, bal2 sized. book,
    // csmNo and csmPlanDate are left as they are.
    void readFromSheet(const OrderSheet& other);
    // The review sheet: the order worksheet with the balance before, one
    // column per label with the pieces each list of (row, pieces) took, and
    // the balance after in pieces and units, saved as the output folder +
    // "订单复核" with the order workbook's extension. A workbook that does
    // not open gets one console line; a failed save is not reported.
    void Log(const std::vector<WStr>& labels,
             const std::vector<std::vector<std::pair<uint32_t, int32_t>>>& lists) const;
};

// The registry of order sheets: ids from 1, never removed. The map is
// node-stable, so the pointers handed out live until the process ends.
struct OrderSheetMaster {
    std::unordered_map<uint32_t, OrderSheet> sheets;
    std::atomic<uint32_t> lastId{0};

    // A new default sheet under the next id.
    OrderSheet* add();
};

extern OrderSheetMaster theOrderSheetMaster;

// The order sheet of the multi-day plan.
extern OrderSheet thePlanOrderSheet;
// The empty sheet that stands for no order: a load whose order cut holds it
// has no order of its own.
extern OrderSheet theDefaultOrderSheet;
