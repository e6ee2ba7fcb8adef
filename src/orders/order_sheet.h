#pragma once
// One read order: the order rows with the sheet's consolidated shipment
// number and plan date, per-row balances, and indexes grouping the rows by
// article, date and receiver unit key. A row list holds indexes into rows,
// ascending.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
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
};

// The order sheet of the multi-day plan.
extern OrderSheet thePlanOrderSheet;
// The empty sheet that stands for no order: a load whose order cut holds it
// has no order of its own.
extern OrderSheet theDefaultOrderSheet;
