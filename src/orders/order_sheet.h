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
#include "core/vol_wt.h"
#include "load/rcv_unit_key.h"
#include "orders/order_balances.h"
#include "orders/order_lists.h"
#include "orders/order_reader.h"
#include "orders/order_row.h"
#include "workbook/exl_ref.h"

class Exl;
struct ShipmentReqSettings;

using OrderRowList = std::vector<uint32_t>;

struct OrderSheet {
    // ---- Balances and row groups (order_balances.cpp) ----
    // Lookups by a receiver unit key or receiver index without a group throw
    // std::out_of_range (the map lookup error); callers give keys of the
    // sheet or keys registered with ensureRcvKeys. A row list names rows
    // below nRow.

    // bal resized to nRow: 0 for synthetic rows, qty for the others.
    void resetBal();
    // Each key without one gets an empty group in rowsByRcv, byRcvDateJa
    // and byRcvJa.
    void ensureRcvKeys(const std::vector<RcvUnitKey>& keys);
    // The column of the mode (BalMode), changed in place by callers.
    std::vector<int32_t>& balColumn(int32_t mode);
    const std::vector<int32_t>& balColumn(int32_t mode) const;
    // Sum of the column over the rows (32-bit, as the columns are).
    int32_t sumBal(const OrderRowList& rowList, int32_t mode) const;
    // Rows of the list whose bal is above 0.
    int32_t countOpenRows(const OrderRowList& rowList) const;
    // For each (row, pieces): both bal and bal2 of the row grow (shrink) by
    // the pieces; bal1 is never touched. Rows not below the size of a column
    // are left out of that column (the key 0xFFFFFFFF of unbound units among
    // them). The inventory postings use them.
    void addToBal(const std::map<uint32_t, int32_t>& rowQty);
    void subFromBal(const std::map<uint32_t, int32_t>& rowQty);
    // Every receiver unit key of the receiver switched off (qRcvKeyOn 0);
    // qRcvOn: any of its keys still on. Both throw std::out_of_range for a
    // receiver index without rows.
    void disableRcv(uint32_t rcvIndex);
    bool qRcvOn(uint32_t rcvIndex) const;

    // The key's article -> row list map (byRcvJa) and day -> article -> row
    // list map (byRcvDateJa); std::out_of_range without a group.
    const std::map<int32_t, OrderRowList>& rowsOfRcvKey(RcvUnitKey key) const;
    const std::map<int32_t, std::map<int32_t, OrderRowList>>& datesOfRcvKey(RcvUnitKey key) const;
    // Pieces per unit of the row's article.
    int32_t ncpOfRow(uint32_t i) const;
    // The distinct rcvKey of the rows (map keys) below nRow, ascending.
    std::vector<RcvUnitKey> rcvKeysOfRows(const std::map<int32_t, int32_t>& rowQty) const;
    // Each key's short text followed by ", ", without the last ", ".
    static WStr rcvKeysText(const std::vector<RcvUnitKey>& keys);
    // Over the non-synthetic rows: the largest origDate (0 when none), the
    // smallest (starting from today + 1000), and both over a pair list
    // (earliest from today + 1000, latest from day 1000).
    int32_t latestOrigDate(const OrderRowList& rowList) const;
    int32_t earliestOrigDate(const OrderRowList& rowList) const;
    std::pair<int32_t, int32_t> origDateSpan(const OrderPairList& pairs) const;
    // The distinct origDate of the keys' rows (rowsByRcv) whose balance is
    // above 0, ascending; std::out_of_range for a key without a group.
    std::vector<int32_t> origDaysOpen(const std::vector<RcvUnitKey>& keys, int32_t mode) const;
    // article -> sum of the balances of its rows (0 sums kept); over groups,
    // added up.
    std::map<int32_t, int32_t> balByJa(const std::map<int32_t, OrderRowList>& jaRows, int32_t mode) const;
    // (The groups may be keyed by receiver unit key or by day.)
    template <class K>
    std::map<int32_t, int32_t> balByJaOver(const std::map<K, std::map<int32_t, OrderRowList>>& groups,
                                           int32_t mode) const {
        std::map<int32_t, int32_t> out;
        for (const auto& g : groups)
            for (const auto& [ja, s] : balByJa(g.second, mode)) out[ja] += s;
        return out;
    }
    // article -> sum of bal over every non-synthetic row.
    std::map<int32_t, int32_t> openByJa() const;
    // article -> sum of the non-negative bal2 entries of its rows, over all
    // groups.
    template <class K>
    std::map<int32_t, int32_t> positiveBal2ByJa(const std::map<K, std::map<int32_t, OrderRowList>>& groups) const {
        std::map<int32_t, int32_t> out;
        for (const auto& g : groups)
            for (const auto& [ja, rl] : g.second) {
                int32_t& s = out[ja];
                for (uint32_t i : rl)
                    if (i < bal2.size() && bal2[i] > 0) s += bal2[i];
            }
        return out;
    }
    // article -> (sum of balances) / ncp, non-zero results only.
    std::map<int32_t, int32_t> unitsByJa(const std::map<int32_t, OrderRowList>& jaRows, int32_t mode) const;
    // article -> (row, balance) in row order.
    std::map<int32_t, OrderPairList> rowBalsByJa(const std::map<int32_t, OrderRowList>& jaRows, int32_t mode) const;
    // article -> the pairs (whole) whose row is below the row count and whose
    // rcvKey is one of the keys.
    std::map<int32_t, OrderPairList> pairsByJa(const OrderPairList& pairs, const std::vector<RcvUnitKey>& keys) const;
    // mm³ of the open whole units of the RP's rows (byRcvJa), row by row:
    // (balance / ncp) x the unit volume of the row's E.
    int64_t wholeUnitVolume(const std::vector<RcvUnitKey>& keys, int32_t mode) const;
    // Per key and article: the article's unit volume and weight (order-given
    // values when switched on) x (sum of its balances / ncp), summed.
    VolWt wholeUnitVolWt(const std::vector<RcvUnitKey>& keys, int32_t mode) const;
    // The row to bind a unit of q pieces of article ja to, preferring the
    // key (-1: none): a part unit (q < ncp) first looks for bal mod ncp = q
    // (with the key, then any), then bal >= q (with the key, then any); -1
    // when the article has no rows or none fits.
    int32_t pickRowForUnit(int32_t ja, int32_t q, int32_t key) const;
    // The same inside a route point on the mode's column, days ascending
    // over the keys' byRcvDateJa groups: a part unit by remainder, then a
    // whole-multiple balance >= q, then any balance >= q; -1 when none.
    // std::out_of_range for a key without a group.
    int32_t pickRowInRp(int32_t ja, int32_t q, const std::vector<RcvUnitKey>& keys, int32_t mode) const;

    // ---- Route-point quantities, order lists, shipping day (order_lists.cpp) ----
    // Units per RP and article: per key and day each article's units are
    // floored on their own, added over the RP's keys, and the positive day
    // totals added up; RPs without a positive total get no entry.
    // std::out_of_range for a key without a group.
    RpQtyMap rpManulQty(const std::vector<Rp>& rps, int32_t mode) const;
    // rpManulQty plus the whole units of the synthetic rows (qty / ncp per
    // key and article).
    RpQtyMap rpQtyWithSynthetic(const std::vector<Rp>& rps, int32_t mode) const;
    // Per day of byDateRcvJa: RP -> article -> units of that day.
    RpQtyByDay rpManulByDay(const std::vector<Rp>& rps, int32_t mode) const;
    // The rows and pieces that serve the units, days ascending, the RP's keys
    // in list order, rows ascending, whole units from a working copy of the
    // mode's column; merged to one pair per row in row order (0-piece pairs
    // kept). The balances are not changed.
    OrderPairList orderList(const RpQtyMap& rpUnits, int32_t mode) const;
    // Value-weighted on-time score of shipping the pairs on the day; 0 when
    // the value sum is 0.
    float otdByValue(const OrderPairList& pairs, int32_t day) const;
    // The working day of best score from startDay on (ties keep the earlier
    // day) up to the later of today and the rows' last day; the account quav
    // then moves later while the score is above 0.93. (day, score).
    std::pair<int32_t, float> bestShipDay(const OrderPairList& pairs, int32_t startDay) const;

    // ---- Fields ----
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
    // A route point without order rows made known to the sheet: each key
    // that has no per-receiver entry gets an empty one (rowsByRcv, byRcvJa,
    // byRcvDateJa), so that balances and matching within it find no row
    // instead of failing. rcvKeys (the receivers with rows) stays as it is,
    // and so do keys that have rows; the next rebuild drops the empty
    // entries again.
    void addEmptyReceivers(const std::vector<RcvUnitKey>& keys);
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
    // not open gets one console line of its own (after any text the console
    // line was left open with); a failed save is not reported.
    void Log(const std::vector<WStr>& labels,
             const std::vector<std::vector<std::pair<uint32_t, int32_t>>>& lists) const;

    // ---- Receiver choice of the multi-day plan (orders/plan/receiver_choice.cpp)
    // The day's stock is one pieces figure per article index; only its first
    // theArtMaster-count entries are read (an article past its end has none).
    // A receiver is open while one of its unit keys is on (qRcvOn); closing
    // is disableRcv. Receivers of rcvIndexes without a unit-key list throw
    // std::out_of_range "invalid map<K, T> key".

    // bal1 rewritten from the stock for the rows of the open unit keys: per
    // article, all of each row's bal when the stock covers the demand, none
    // when it is 0 or below, else earliest Orig_Date first (equal dates in
    // the sheet's row order) while stock lasts. Other rows get 0.
    void allocateStock(const std::vector<int32_t>& stock);
    // The open receiver with the largest whole-unit volume of the balance
    // column (0, 1 or 2); equal volumes: the larger receiver index. -1 when
    // none is open.
    int32_t bestOpenReceiver(int32_t type) const;
    // Sets the open flags for one planning day: receivers big enough on
    // their balance, with a row due within 13 days that has pieces of the
    // type, and big enough on the type; the stock allocated along the way.
    void openPlanReceivers(const std::vector<int32_t>& stock, const ShipmentReqSettings& req, int32_t type);
    // openPlanReceivers, then bestOpenReceiver(type).
    int32_t pickPlanReceiver(const std::vector<int32_t>& stock, const ShipmentReqSettings& req, int32_t type);
    // Closes the receiver, allocates the stock again, then bestOpenReceiver.
    int32_t nextPlanReceiver(const std::vector<int32_t>& stock, int32_t rcvIndex, int32_t type);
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
