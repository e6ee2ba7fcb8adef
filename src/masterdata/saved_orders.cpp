/*
 * Writes an order sheet as a table of fixed-name columns and reads that table back into an order
 * sheet. writeSavedOrders copies the source order sheet's own columns from its report start column
 * into the target, then reuses or appends one column per standard header and fills one row per
 * order. readSavedOrders finds the columns by their accepted headers and reads rows until the
 * article cell is blank. It commits to the sheet only after every row has passed its checks.
 */
#include "masterdata/saved_orders.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "config/account_profile.h"
#include "masters/art_master.h"
#include "orders/order_report.h"
#include "orders/order_sheet.h"
#include "workbook/exl.h"

namespace {

// 2^48 - 1, which is below 2^53, so the order number written as a double reads back exactly.
constexpr int64_t kLargestOrderNo = (int64_t{1} << 48) - 1;
constexpr int32_t kLargestOrderSeq = 65535;

// The standard columns in the order they are placed.
enum SavedColumn : int32_t {
    kArt,
    kRcv,
    kERcv,
    kPmCode,
    kQty,
    kUnits,
    kOrigDate,
    kRcvDate,
    kNeedDspDate,
    kPrice,
    kOrder,
    kOrderSeq,
    kCsmNo,
    kCsmPlanDate,
    kSynthetic,
    kSavedColumnCount
};

// written is the header placed when no column matches; accepted lists every header that counts as
// this column, both when writing and when reading.
struct SavedColumnSpec {
    const char16_t* written;
    std::vector<WStr> accepted;
};

const std::vector<SavedColumnSpec>& savedColumns() {
    static const std::vector<SavedColumnSpec> columns = {
        {u"Art_No", {u"Art_No"}},
        {u"Rcv", {u"Rcv"}},
        {u"ERcv", {u"ERcv"}},
        {u"PM_Code", {u"PM_Code"}},
        {u"Bal_Qty", {u"Bkd_Qty", u"Orig_Qty", u"Csm_Qty", u"Bal_Qty"}},
        {u"Bal_UL", {u"Bal_UL"}},
        {u"Orig_Date", {u"Orig_Date"}},
        {u"Rcv_Date", {u"Rcv_Date"}},
        {u"Need_Dsp_Date", {u"Need_Dsp_Date", u"NDD"}},
        {u"Price", {u"Price"}},
        {u"Order", {u"Order"}},
        {u"Order_Seq", {u"Order_Seq", u"Ord_Seq"}},
        {u"Csm_No", {u"Csm_No"}},
        {u"CsmPlanDate", {u"CsmPlanDate"}},
        {u"SavedOrderSynthetic", {u"SavedOrderSynthetic"}},
    };
    return columns;
}

// A day number as a date serial in the date style; day 0 (no date) leaves
// the cell empty, which reads back as 0.
void writeDate(Exl& target, int32_t row, int32_t col, int32_t day, const ExlStyle& style) {
    if (day == 0) {
        target.clearCell(row, col);
        return;
    }
    target.setDateSerial(row, col, day);
    target.applyStyle(row, col, style);
}

// A row whose article is not in the master counts as one piece per unit, so its Bal_UL equals its
// quantity.
int32_t ncpOf(int32_t ja) { return ja >= 0 && ja < theArtMaster.nArt ? gArtNcp(theArtMaster.at(ja)) : 1; }

// One saved row read into an order row; false for an invalid row.
bool readSavedRow(const Exl& book, int32_t r, const std::vector<std::optional<int32_t>>& cols, int32_t tabId,
                  OrderRow& row) {
    // Every column read through col here is either required, and so checked by the caller, or
    // guarded by a test of its optional first.
    const auto col = [&cols](SavedColumn c) { return cols[static_cast<size_t>(c)]; };
    row.setArt(book.getInt(r, *col(kArt)), tabId);
    // setArt resolves the number through tabId and leaves ja at -1 when no article matches; such a
    // row makes the whole read fail.
    if (row.ja == -1) return false;
    const WStr rcv = book.getText(r, *col(kRcv));
    if (rcv.empty()) return false;
    row.setRcv(rcv, col(kERcv) ? book.getInt(r, *col(kERcv)) : 0, col(kPmCode) ? book.getInt(r, *col(kPmCode)) : 0);
    if (col(kSynthetic)) {
        const int32_t s = book.getInt(r, *col(kSynthetic));
        if (s != 0 && s != 1) return false;
        row.qSynthetic = static_cast<uint8_t>(s);
    }
    const double qty = book.getNumber(r, *col(kQty));
    // The quantity must be a whole number from 1 to 2^31 - 1: 2.5, 0 and a non-finite cell are all
    // rejected, while 3.0 is read as 3.
    if (!std::isfinite(qty) || qty < 1 || qty > 2147483647.0 || qty != std::trunc(qty)) return false;
    row.qty = static_cast<int32_t>(qty);
    if (col(kOrigDate)) row.origDate = book.getDate(r, *col(kOrigDate));
    if (col(kRcvDate)) row.rcvDate = book.getDate(r, *col(kRcvDate));
    if (col(kNeedDspDate)) row.needDspDate = book.getDate(r, *col(kNeedDspDate));
    // deriveDates runs after all three optional dates are set, so it sees whichever of them were
    // present.
    row.deriveDates();
    if (col(kPrice)) row.unitPrice = book.getHundredths(r, *col(kPrice));
    if (col(kOrder)) {
        const int64_t orderNo = book.getInt64(r, *col(kOrder));
        if (orderNo < 0 || orderNo > kLargestOrderNo) return false;
        row.orderNo = static_cast<uint64_t>(orderNo);
    }
    if (col(kOrderSeq)) {
        const int32_t seq = book.getInt(r, *col(kOrderSeq));
        if (seq < 0 || seq > kLargestOrderSeq) return false;
        row.orderSeq = static_cast<uint16_t>(seq);
    }
    if (col(kCsmNo)) row.csmNo = book.getText(r, *col(kCsmNo));
    row.sheetRow = r;
    return true;
}

}  // namespace

int32_t writeSavedOrders(const OrderSheet& sheet, Exl& target) {
    const ExlStyle dateStyle = exlDateStyle();
    // Clears row 0 across the target's current headers before the source header row is copied over
    // it.
    target.clearRange(0, 0, 0, target.headerCount());
    int32_t n = 0;
    if (sheet.book && sheet.book->isOpen()) {
        Exl& source = *sheet.book;
        // n is where the copied source columns end and the standard columns begin; with no open
        // source book the table starts at column 0.
        n = reportStartColumn(source);
        source.copyRow(0, n, target, dateStyle, 0);
        for (size_t i = 0; i < sheet.rows.size(); ++i)
            source.copyRow(sheet.rows[i].sheetRow, n, target, dateStyle, static_cast<int32_t>(i) + 1);
    }
    // at holds one target column per standard column, Bal_UL included, although the reader never
    // uses it.
    std::vector<int32_t> at(kSavedColumnCount);
    int32_t next = n;
    for (size_t c = 0; c < savedColumns().size(); ++c) {
        // A column already in the target, whether from the copied source headers or from an
        // earlier write, is filled in place instead of being appended again.
        if (const auto found = target.findColumnAny(savedColumns()[c].accepted)) {
            at[c] = *found;
        } else {
            target.setText(0, next, savedColumns()[c].written);
            at[c] = next++;
        }
    }
    const auto col = [&at](SavedColumn c) { return at[static_cast<size_t>(c)]; };
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const OrderRow& row = sheet.rows[i];
        const int32_t r = static_cast<int32_t>(i) + 1;
        const bool known = row.ja >= 0 && row.ja < theArtMaster.nArt;
        // A known article is written with the master's current number; otherwise the row's own
        // artNo is written.
        target.setInt(r, col(kArt), known ? theArtMaster.at(row.ja).nArtNo : row.artNo);
        target.setText(r, col(kRcv), row.rcvKey != kNoRcvUnitKey ? RcvUnitKeys::rcvName(row.rcvKey) : row.rcv);
        target.setInt(r, col(kERcv), row.eRcv);
        target.setInt(r, col(kPmCode), row.pmCode);
        target.setInt(r, col(kQty), row.qty);
        target.setNumber(r, col(kUnits), static_cast<double>(row.qty) / ncpOf(row.ja));
        writeDate(target, r, col(kOrigDate), row.origDate, dateStyle);
        writeDate(target, r, col(kRcvDate), row.rcvDate, dateStyle);
        writeDate(target, r, col(kNeedDspDate), row.needDspDate, dateStyle);
        target.setNumber(r, col(kPrice), static_cast<double>(row.unitPrice) / 100.0);
        target.setNumber(r, col(kOrder), static_cast<double>(row.orderNo));
        target.setInt(r, col(kOrderSeq), row.orderSeq);
        target.setText(r, col(kCsmNo), row.csmNo);
        // Every row carries the sheet-level plan date, and the reader takes it from row 1 only.
        writeDate(target, r, col(kCsmPlanDate), sheet.csmPlanDate, dateStyle);
        target.setInt(r, col(kSynthetic), row.qSynthetic ? 1 : 0);
    }
    const int32_t after = static_cast<int32_t>(sheet.rows.size()) + 1;
    // after is the first row below the table: with three orders the table covers rows 1 to 3 and
    // after is 4.
    target.clearRange(after, after, 0, next);
    return next;
}

bool readSavedOrders(OrderSheet& sheet, const ExlRef& ref, int32_t tabId) {
    auto book = std::make_shared<Exl>(ref);
    if (!book->isOpen()) return false;
    std::vector<std::optional<int32_t>> cols(kSavedColumnCount);
    for (size_t c = 0; c < savedColumns().size(); ++c) {
        // Bal_UL is derived on write and is never read back.
        if (c == kUnits) continue;
        cols[c] = book->findColumnAny(savedColumns()[c].accepted);
    }
    if (!cols[kArt] || !cols[kRcv] || !cols[kQty]) return false;
    std::vector<OrderRow> rows;
    // Rows are read from row 1 until the article column is blank; the first invalid row returns
    // false before any field of sheet is touched.
    if (book->hasData(1, *cols[kArt])) {
        for (int32_t r = 1; book->hasData(r, *cols[kArt]); ++r) {
            OrderRow row;
            if (!readSavedRow(*book, r, cols, tabId, row)) return false;
            row.iRow = static_cast<uint32_t>(rows.size());
            rows.push_back(std::move(row));
        }
    }
    // The book is moved into the sheet last, so refresh and splitByPlanDate run with rows, codes
    // and the book already in place.
    sheet.ref = ref;
    sheet.rows = std::move(rows);
    // Consignment number and plan date come from the first data row only; with no data rows they
    // are read from the blank row 1.
    sheet.csmNo = cols[kCsmNo] ? book->getText(1, *cols[kCsmNo]) : WStr();
    sheet.csmPlanDate = cols[kCsmPlanDate] ? book->getDate(1, *cols[kCsmPlanDate]) : 0;
    sheet.book = std::move(book);
    sheet.refresh();
    sheet.splitByPlanDate();
    return true;
}

void writeOrderUsage(const OrderSheet& sheet, Exl& target, const std::vector<std::pair<uint32_t, int32_t>>& loaded) {
    if (!theAccountProfile.isUnitLoad) return;
    // c is the first free column after the standard columns, so the two usage columns always
    // follow them.
    const int32_t c = writeSavedOrders(sheet, target);
    target.setText(0, c, u"Qty_Loaded");
    target.setText(0, c + 1, u"IsLoaded");
    std::map<uint32_t, int64_t> sums;
    // Pairs of the same row are added in 64 bits, for example (0, 5), (0, 7) and (2, 3) give row 0
    // twelve pieces and row 2 three pieces.
    for (const auto& [i, q] : loaded) sums[i] += q;
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const auto it = sums.find(static_cast<uint32_t>(i));
        const int64_t q = it == sums.end() ? 0 : it->second;
        const int32_t r = static_cast<int32_t>(i) + 1;
        // Rows without loaded pieces get 0 and flag 0; a sum beyond 32 bits is clamped before it
        // is written.
        target.setInt(r, c, static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX)));
        target.setInt(r, c + 1, q > 0 ? 1 : 0);
    }
}
