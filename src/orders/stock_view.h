#pragma once
// The warehouse stock view (theWMS) and the stock allocation to the plan's
// order rows (theOWR), both computed from the inventory ledger
// (orders/inventory_ledger.h) and the plan order sheet (thePlanOrderSheet).
//
// theWMS: from a starting stock per article (baseStock, pieces) on firstDay,
// the ledger's pieces coming in and going out per day and the warehouse's
// own shipments (ownOut), cook() computes per day of its range the stock at
// the start and the end of the day, the stock that must stay for later days
// (keep) and the free stock a shipment of the day may still take (end -
// keep). Per-day sums are taken in 64 bits and held to the 32-bit range (the
// unlimited stock 1610612733 plus incoming pieces would overflow).
//
// The range runs from firstDay to lastDay; when firstDay is 0 (no stock
// import) it starts at the earlier of today and the ledger's first day, as no
// movement lies before it (a range from 1970 would take some 20,000 days x
// articles x 4 vectors). A lastDay before the range start gives an empty
// range.
//
// theOWR: per receiver unit key the open and the stock-covered pieces per
// article of the plan order sheet (cookXgr), and the allocation of one
// day's free stock to the order rows (allocate), which writes each row's
// covered pieces into the sheet's bal2: earliest origDate first, -1 for an
// undecided row.
//
// Both live for the process. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "orders/order_sheet.h"
#include "workbook/exl_ref.h"

class Exl;

inline constexpr int32_t kUnlimitedStock = 1610612733;  // 0x5ffffffd pieces

using ArticleVector = std::vector<int32_t>;  // one entry per article

struct WMS {
    ExlRef source;           // the stock import
    ArticleVector baseStock;  // pieces per article on firstDay
    int32_t firstDay = 0;     // day of baseStock; 0 until an import sets it
    int32_t lastDay = 0;      // last day of the computed range
    std::map<int32_t, JnMap> ownOut;  // day -> pieces the warehouse itself ships
    // One per-article vector per day of the range, index 0 = days.front().
    std::vector<ArticleVector> startStock;
    std::vector<ArticleVector> endStock;
    std::vector<ArticleVector> keepStock;
    std::vector<ArticleVector> freeStock;
    std::vector<int32_t> days;  // the range, ascending

    // Stores the reference. Without the account's inventory constraint
    // switch baseStock becomes kUnlimitedStock for every article; with it on
    // and the account quav the warehouse workbook import (importWorkbook, or
    // the hook standing in for it) fills baseStock, firstDay and ownOut; with
    // it on for any other account they stay. Then cook().
    void setSource(const ExlRef& ref);
    // Rebuilds the per-day vectors from theInventoryLedger (stockIn,
    // stockOut) and ownOut.
    void cook();
    // The free stock of a day: with the switch on, the day's freeStock when
    // the day lies in the range, the last day's after it; otherwise (switch
    // off, an earlier day, an empty range) baseStock.
    const ArticleVector& stockOfDay(int32_t day) const;

    // The warehouse workbook of the account quav (shipfiles/wms_import.h):
    // the pre-plan sheet of the workbook at the reference's path into
    // baseStock, firstDay and ownOut, every week-plan sheet into theWeekPlan.
    // A workbook without a pre-plan sheet leaves this stock as it was, with a
    // warning. Never throws.
    void importWorkbook(const ExlRef& ref);
    // The open pre-plan sheet: replaces baseStock and firstDay, and ownOut
    // when the sheet has a "发货时间" column.
    void readPrePlan(const Exl& sheet);
    // One open week-plan sheet into theWeekPlan; a sheet without the
    // "物料编码" or the "汇总" label is ignored.
    void readWeekPlan(const Exl& sheet);
};

// A replacement of the stock import of the account quav: fills baseStock,
// firstDay and ownOut from the reference in place of WMS::importWorkbook
// (tests stand in a fixed stock with it). An empty hook restores the import.
using StockImportHook = std::function<void(WMS&, const ExlRef&)>;
void setStockImportHook(StockImportHook hook);

struct OwrDay {
    uint8_t state = 0;  // 0 not covered, 1 covered, 2 partly covered, 3 undecided
    std::map<RcvUnitKey, OrderRowList> rowsByKey;
    int32_t total = 0;  // sum of the rows' bal
};

struct OwrArticle {
    int32_t ja = 0;
    std::map<int32_t, OwrDay> daysByOrig;  // origDate -> rows of that date
    int32_t demand = 0;    // pieces open over all its rows
    int32_t pending = 0;   // demand still waiting to be settled
    int32_t stock = 0;     // free pieces on the allocation day
    int32_t leftover = 0;  // free pieces not yet allocated
};

struct OWR {
    int32_t day = 0;  // day of the last allocation
    std::vector<OwrArticle> articles;  // one per article
    std::map<RcvUnitKey, JnMap> balByKey;      // key -> article -> open pieces (sum of bal)
    std::map<RcvUnitKey, JnMap> coveredByKey;  // key -> article -> covered pieces (positive bal2)

    // Rebuilds balByKey and coveredByKey from thePlanOrderSheet's keys.
    void cookXgr();
    // The coveredByKey maps of the keys added up (a key without one gets an
    // empty one first).
    JnMap remainingByArticle(const std::vector<RcvUnitKey>& keys);
    // Allocates theWMS.stockOfDay(day) to the rows of the keys (each must
    // have a group in thePlanOrderSheet, else std::out_of_range): every
    // row's bal2 is set first to 0, then per article and origDate to its bal
    // (covered), part of it (partly covered, one open row), -1 (undecided)
    // or 0.
    void allocate(int32_t day, const std::vector<RcvUnitKey>& keys);
};

extern WMS theWMS;
extern OWR theOWR;

// a minus b, entry by entry, in a copy of a (entries of a past b's end stay).
ArticleVector perArticleDiff(const ArticleVector& a, const ArticleVector& b);

// The stock export of the plan workbook: does nothing.
void exportStockView(const WMS& wms, const std::vector<WStr>& pageNames);
