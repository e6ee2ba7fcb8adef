/*
 * Creates, fills, indexes and reports order sheets. A sheet comes from the registry, read fills
 * its rows, sortRows fixes row order and iRow, and rebuild derives every index and balance column
 * from the rows. splitByPlanDate then splits the rows by plan date and totals the volume from the
 * orderedQty that rebuild fills, so the three steps run in that order. remainder repeats the chain
 * on the open rows, and readFromSheet repeats sort and rebuild on re-read rows. Log writes the
 * pieces the caller's lists took into a review copy of the workbook.
 */
#include "orders/order_sheet.h"

#include <algorithm>
#include <stdexcept>

#include "config/account_profile.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "platform/console_log.h"
#include "workbook/exl.h"

OrderSheet thePlanOrderSheet;
OrderSheet theDefaultOrderSheet;
OrderSheetMaster theOrderSheetMaster;

namespace {

// Cells searched for the sheet-wide "Csm_No" and "CsmPlanDate" headers.
constexpr int32_t kCsmSearchLast = 100;

// The unit entry of the row's article; -1 for a row without an article.
int32_t jeOfRow(const OrderRow& r) { return r.ja >= 0 && r.ja < theArtMaster.nArt ? theArtMaster.jeOf(r.ja) : -1; }

}  // namespace

OrderSheet* OrderSheetMaster::add() {
    // fetch_add returns the previous value, so ids start at 1. unordered_map nodes do not move on
    // rehash, so the returned pointer stays valid.
    const uint32_t id = lastId.fetch_add(1, std::memory_order_relaxed) + 1;
    return &sheets.try_emplace(id).first->second;
}

OrderSheet* OrderSheet::create() { return theOrderSheetMaster.add(); }

OrderSheet* OrderSheet::fromOrderFile(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate,
                                      OrderImportCounts* counts) {
    OrderSheet* sheet = create();
    sheet->read(ref, tabScope, qNoArticleUpdate, counts);
    return sheet;
}

void OrderSheet::read(const ExlRef& source, int32_t tabScope, bool qNoArticleUpdate, OrderImportCounts* counts) {
    ref = source;
    rows = readOrderRows(ref, tabScope, qNoArticleUpdate, counts);
    sortRows();
    rebuild();
    book = std::make_shared<Exl>(ref);
    // A workbook that does not open is dropped, and csmNo and csmPlanDate keep their previous
    // values.
    if (book->isOpen()) {
        if (const ExlPos at = book->findCellExact(u"Csm_No", kCsmSearchLast, kCsmSearchLast); !at.isUnset())
            csmNo = book->getText(1, at.col);
        if (const ExlPos at = book->findCellExact(u"CsmPlanDate", kCsmSearchLast, kCsmSearchLast); !at.isUnset())
            csmPlanDate = book->getDate(1, at.col);
    } else {
        book.reset();
    }
    // This must follow reading csmPlanDate. With csmPlanDate 0, every row with a positive origDate
    // lands in laterRowsByRcv.
    splitByPlanDate();
}

void OrderSheet::refresh() {
    sortRows();
    rebuild();
}

void OrderSheet::addEmptyReceivers(const std::vector<RcvUnitKey>& keys) {
    for (RcvUnitKey k : keys) {
        // try_emplace leaves groups that already exist untouched, so keys with rows keep them.
        rowsByRcv.try_emplace(k);
        byRcvJa.try_emplace(k);
        byRcvDateJa.try_emplace(k);
    }
}

void OrderSheet::sortRows() {
    // iRow still holds the previous positions here, so equal rows keep their relative order.
    // Example: rows (day 5, ja 2) and (day 5, ja 1) swap, and then iRow is renumbered.
    std::stable_sort(rows.begin(), rows.end(), [](const OrderRow& a, const OrderRow& b) {
        if (a.origDate != b.origDate) return a.origDate < b.origDate;
        if (a.ja != b.ja) return a.ja < b.ja;
        if (a.qty != b.qty) return a.qty < b.qty;
        return a.iRow < b.iRow;
    });
    for (size_t i = 0; i < rows.size(); ++i) rows[i].iRow = static_cast<uint32_t>(i);
}

void OrderSheet::rebuild() {
    // There is one flag per known receiver unit key, and all are switched on.
    qRcvKeyOn.assign(static_cast<size_t>(theRcvMaster.keyCount()), 1);
    nRow = static_cast<uint32_t>(rows.size());
    allRows.clear();
    rowsByRcv.clear();
    rowsByOrigDate.clear();
    byDateRcvJa.clear();
    byRcvDateJa.clear();
    byRcvJa.clear();
    rowsByJa.clear();
    rowsByJe.clear();
    origDates.clear();
    rcvKeys.clear();
    rcvKeysByRcv.clear();
    rcvIndexes.clear();
    orderedByJa.assign(static_cast<size_t>(theArtMaster.nArt), 0);
    orderedQty.clear();
    if (nRow == 0) {
        // No rows: nothing may name a row any more.
        rowJa.clear();
        rowJe.clear();
        bal.clear();
        bal1.clear();
        bal2.clear();
        return;
    }
    for (uint32_t i = 0; i < nRow; ++i) {
        const OrderRow& r = rows[i];
        allRows.push_back(i);
        rowsByRcv[r.rcvKey].push_back(i);
        rowsByOrigDate[r.origDate].push_back(i);
        // Rows without an article are grouped under ja -1, and under E -1 in rowsByJe.
        byDateRcvJa[r.origDate][r.rcvKey][r.ja].push_back(i);
        byRcvDateJa[r.rcvKey][r.origDate][r.ja].push_back(i);
        byRcvJa[r.rcvKey][r.ja].push_back(i);
        rowsByJa[r.ja].push_back(i);
        rowsByJe[jeOfRow(r)].push_back(i);
    }
    // std::map iterates in ascending key order, so origDates, rcvKeys and rcvIndexes come out
    // sorted.
    for (const auto& entry : rowsByOrigDate) origDates.push_back(entry.first);
    for (const auto& entry : rowsByRcv) {
        rcvKeys.push_back(entry.first);
        rcvKeysByRcv[RcvUnitKeys::rcvIndex(entry.first)].push_back(entry.first);
    }
    for (const auto& entry : rcvKeysByRcv) rcvIndexes.push_back(entry.first);
    // resize keeps the entries already present, and only bal is rewritten below. bal1 and bal2
    // keep their earlier values at positions that existed before, whatever row now sits there.
    rowJa.resize(nRow, 0);
    rowJe.resize(nRow, 0);
    bal.resize(nRow, 0);
    bal1.resize(nRow, 0);
    bal2.resize(nRow, 0);
    for (uint32_t i = 0; i < nRow; ++i) {
        const OrderRow& r = rows[i];
        // Synthetic rows are indexed but are left out of the ordered sums and start with balance
        // 0.
        if (!r.qSynthetic) {
            if (r.ja >= 0 && r.ja < theArtMaster.nArt) orderedByJa[static_cast<size_t>(r.ja)] += r.qty;
            // orderedQty also sums rows without an article under key -1, while orderedByJa only
            // takes valid indexes.
            orderedQty[r.ja] += r.qty;
        }
        rowJa[i] = static_cast<uint32_t>(r.ja);
        rowJe[i] = static_cast<uint32_t>(jeOfRow(r));
        bal[i] = r.qSynthetic ? 0 : r.qty;
    }
}

void OrderSheet::splitByPlanDate() {
    dueRowsByRcv.clear();
    laterRowsByRcv.clear();
    for (uint32_t i = 0; i < rows.size(); ++i) {
        const OrderRow& r = rows[i];
        (r.origDate > csmPlanDate ? laterRowsByRcv : dueRowsByRcv)[r.rcvKey].push_back(i);
    }
    totalNetVol = 0;
    for (const auto& [ja, q] : orderedQty) {
        if (ja >= 0 && ja < theArtMaster.nArt) totalNetVol += theArtMaster.at(ja).volumeForQty(q);
    }
}

const OrderRow& OrderSheet::row(uint32_t i) const {
    if (i >= rows.size()) throw std::out_of_range("invalid vector subscript");
    return rows[i];
}

OrderRow& OrderSheet::row(uint32_t i) {
    if (i >= rows.size()) throw std::out_of_range("invalid vector subscript");
    return rows[i];
}

void OrderSheet::remainder(OrderSheet& out) const {
    OrderSheet copy;
    copy.ref = ref;
    copy.book = book;
    copy.csmNo = csmNo;
    copy.csmPlanDate = csmPlanDate;
    // Rows beyond bal, meaning those added since the last rebuild, are left out.
    for (uint32_t i = 0; i < rows.size() && i < bal.size(); ++i) {
        if (rows[i].qSynthetic || bal[i] <= 0) continue;
        copy.rows.push_back(rows[i]);
        // Example: a row of qty 50 with bal 20 becomes a remainder row of qty 20.
        copy.rows.back().qty = bal[i];
    }
    copy.sortRows();
    copy.rebuild();
    copy.splitByPlanDate();
    // The copy is built in full before the move, so out may be this sheet itself.
    out = std::move(copy);
}

OrderSheet* OrderSheet::registerRemainder() const {
    OrderSheet* out = create();
    remainder(*out);
    return out;
}

void OrderSheet::readFromSheet(const OrderSheet& other) {
    const ExlRef source = other.ref;
    // Rows are read into a local first, so a throwing reader leaves ref and rows unchanged, and
    // source is copied in case other is this sheet.
    std::vector<OrderRow> read = readOrderRows(source, 0, false, nullptr);
    ref = source;
    rows = std::move(read);
    sortRows();
    rebuild();
    bal2.resize(nRow, 0);
}

void OrderSheet::Log(const std::vector<WStr>& labels,
                     const std::vector<std::vector<std::pair<uint32_t, int32_t>>>& lists) const {
    Exl out(ref);
    if (!out.isOpen()) {
        theConsoleLog.freshLine() << u"OrderSheet::Log(), Excel 文件读写错。\n";
        theConsoleLog.flush();
        return;
    }
    // a counts the filled cells of column 0 below the header, and c counts the filled header cells
    // of row 0.
    int32_t a = 1;
    while (!out.isEmpty(a, 0)) ++a;
    int32_t c = 0;
    while (!out.isEmpty(0, c)) ++c;
    out.clearRange(0, 2 * a + 2, c + 1, c + 201);
    // The new columns start at c + 2, which leaves column c + 1 blank.
    int32_t k = c + 2;
    out.setText(0, k, u"Bal_Qty Before");
    out.setColumnWidth(k, 13);
    // The running balance starts from qty, not from bal.
    std::vector<int32_t> running(rows.size());
    for (size_t j = 0; j < rows.size(); ++j) {
        out.setInt(rows[j].sheetRow, k, rows[j].qty);
        running[j] = rows[j].qty;
    }
    for (size_t m = 0; m < labels.size(); ++m) {
        ++k;
        out.setText(0, k, labels[m]);
        if (m >= lists.size()) continue;
        for (const auto& [i, q] : lists[m]) {
            if (i >= rows.size()) continue;
            // Taken pieces are shown as negative numbers, and list entries naming no row are
            // skipped.
            out.setInt(rows[i].sheetRow, k, -q);
            running[i] -= q;
        }
    }
    out.setText(0, k + 1, u"Bal_Qty After");
    out.setText(0, k + 2, u"Bal_UL After");
    out.setColumnWidth(k + 1, 13);
    out.setColumnWidth(k + 2, 13);
    for (size_t j = 0; j < rows.size(); ++j) {
        out.setInt(rows[j].sheetRow, k + 1, running[j]);
        const int32_t ja = rows[j].ja;
        // Integer division truncates: a running balance of 25 with ncp 12 shows 2 units.
        const int32_t ncp = ja >= 0 && ja < theArtMaster.nArt ? gArtNcp(theArtMaster.at(ja)) : 1;
        out.setInt(rows[j].sheetRow, k + 2, running[j] / ncp);
    }
    out.saveAs(theAccountProfile.outputDir + u"订单复核");
}
