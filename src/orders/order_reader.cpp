/*
 * Reads an order worksheet into OrderRow values, checks an order file before it is used, and words
 * the summary of what an import skipped or changed. OrderColumns looks up each header once per
 * workbook; readOrderRowsFrom then walks the rows from 1 while column 0 holds data, reading cells
 * through intAt and dateAt, and the saturating helpers keep every number within its field.
 * checkOrderFileAt opens the workbook in a scope of its own to check the headers, then reads the
 * rows through readOrderRows, which opens a fresh copy. Any exception on the way becomes the
 * unreadable-sheet sentence, and all texts follow the profile's language through pick.
 */
#include "orders/order_reader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/ey.h"
#include "platform/path_text.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_reader.h"

namespace {

// Rounded half away from zero into the integer type; values beyond its range
// (the infinities too) keep to its ends, NaN reads as 0.
template <class Int>
Int saturatingRound(double x) {
    // NaN is tested first because every comparison with NaN is false, so it would reach the cast
    // below.
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    // The ends are compared as doubles; for int64 the max converts to exactly 2^63, which no int64
    // holds, so the >= sends it to the max. For int32, 3e9 gives 2147483647.
    if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (r >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

// number + 0.5 truncated into 64 bits, saturated; NaN reads as 0.
int64_t saturatingTrunc64(double x) {
    // Adding 0.5 before truncating rounds halves up only for positive numbers: 7.5 gives 8, but
    // -2.7 gives trunc(-2.2) = -2.
    const double t = std::trunc(x + 0.5);
    // Tested after the add because NaN carries through both the add and trunc.
    if (std::isnan(t)) return 0;
    // -2^63 is exactly the int64 minimum, so returning it for equality changes nothing; 2^63
    // itself does not fit, hence >= on the upper end.
    if (t <= -0x1p63) return std::numeric_limits<int64_t>::min();
    if (t >= 0x1p63) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(t);
}

// The hundredths of a row's value divided by its quantity (integer
// division), kept to the int32 range: the lowest value over a quantity of -1
// would leave it.
int32_t balValPrice(int32_t hundredths, int32_t qty) {
    // Widened to 64 bits so that INT32_MIN / -1 does not overflow; rows of quantity 0 are skipped
    // before the reader gets here.
    const int64_t price = int64_t{hundredths} / qty;
    // Only the upper end can be left: every other quotient is no larger in magnitude than the
    // int32 dividend, and INT32_MIN / -1 = 2^31 becomes 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(price, std::numeric_limits<int32_t>::max()));
}

// The low 48 bits of the order number; a negative number such as -1 becomes all ones and then 2^48
// - 1.
constexpr uint64_t kOrderNoMask = (uint64_t{1} << 48) - 1;

// The columns of an order worksheet; nullopt for an absent one.
struct OrderColumns {
    std::optional<int32_t> art, rcv, eRcv, qty, price, balVal, origDate, rcvDate, needDspDate, netVol, groWei, order,
        orderSeq, pmCode, csmNo, synthetic;

    // Every field is found once here, so the row loop does no header search per row.
    explicit OrderColumns(const Exl& book) {
        art = book.findColumnAny({u"Art_No"});
        rcv = book.findColumnAny({u"Rcv"});
        eRcv = book.findColumnAny({u"ERcv"});
        qty = book.findColumnAny({u"Bkd_Qty", u"Orig_Qty", u"Csm_Qty", u"Bal_Qty"});
        price = book.findColumnAny({u"Price"});
        balVal = book.findColumnAny({u"Bal_Val"});
        origDate = book.findColumnAny({u"Orig_Date"});
        rcvDate = book.findColumnAny({u"Rcv_Date"});
        needDspDate = book.findColumnAny({u"Need_Dsp_Date", u"NDD"});
        netVol = book.findColumnAny({u"BalNetVol", u"CsmNetVol", u"OrigNetVol"});
        groWei = book.findColumnAny({u"BalGroWei", u"CsmGroWei", u"OrigGroWei"});
        order = book.findColumnAny({u"Order"});
        orderSeq = book.findColumnAny({u"Order_Seq", u"Ord_Seq"});
        pmCode = book.findColumnAny({u"PM_Code"});
        csmNo = book.findColumnAny({u"Csm_No"});
        synthetic = book.findColumnAny({u"Synthetic Order Note"});
    }
};

// An absent column reads as 0, so a sheet without "ERcv" gives every row eRcv 0.
int32_t intAt(const Exl& book, int32_t r, const std::optional<int32_t>& c) {
    return c ? saturatingRound<int32_t>(book.getNumber(r, *c)) : 0;
}

// A date cell as a day number: a text goes through the date parser, whose
// error for a piece that is no number passes to the caller.
int32_t dateAt(const Exl& book, int32_t r, const std::optional<int32_t>& c) {
    if (!c) return 0;
    // A text cell goes to ymdDay, a number or date cell to getDate; an absent column gives day 0.
    if (book.isTextCell(r, *c)) return ymdDay(book.getText(r, *c));
    return book.getDate(r, *c);
}

// The unit weight of the article's unit type in grams (the box type's for
// an article without a unit).
int32_t unitTypeWeight(const Art& art) { return art.je == -1 ? gArtT(art).weight : gArtEy(art).weight; }

// The article's order-given volume and weight from the row, while the
// profile takes them from the order.
void updateOrderGivenVolWt(const Exl& book, int32_t r, const OrderColumns& cols, Art& art) {
    const AccountProfile& p = theAccountProfile;
    // Volume in m³ times 10⁹ gives mm³: 0.012 m³ becomes 12,000,000; a value of 0 or below leaves
    // the article as it was.
    if (p.qOrderNetVol && cols.netVol) {
        const int64_t v = saturatingRound<int64_t>(book.getNumber(r, *cols.netVol) * 1e9);
        if (v > 0) {
            // A relative difference above 1% from a volume the article already has is logged, but
            // the new value still replaces it.
            if (art.qVolOwn && std::fabs(static_cast<double>(art.volOwn - v)) / static_cast<double>(v) > 0.01)
                debugLog(u"question in read orders, NetVol of Art inconsistent" + art.name);
            art.volOwn = v;
            art.qVolOwn = 1;
        }
    }
    if (p.qOrderGroWei && cols.groWei) {
        // Weight in kg times 1000 gives grams, with the same 1% check and replacement as the
        // volume.
        const int32_t g = saturatingRound<int32_t>(book.getNumber(r, *cols.groWei) * 1000);
        if (g > 0) {
            if (art.qWtOwn && std::fabs(static_cast<double>(art.wtOwn) - g) / static_cast<double>(g) > 0.01)
                debugLog(u"question in read orders, GroWei of Art inconsistent" + art.name);
            art.wtOwn = g;
            art.qWtOwn = 1;
        }
    }
}

const char16_t* pick(const char16_t* zh, const char16_t* en) { return theAccountProfile.chineseUi ? zh : en; }

// For a sheet the workbook layer refused for a limit it keeps (its size,
// nesting or cell count): a blank and the limit it passed; else empty.
WStr sheetRefusal(const ExlRef& ref) {
    // Opens the file by path a second time only to learn whether the workbook layer refused the
    // sheet and for which limit.
    const XlsxProbeSheet probe = probeXlsxSheet(pathFromText(ref.path), ref.sheet);
    return probe.refused ? u" " + probe.error : WStr();
}

}  // namespace

std::vector<OrderRow> readOrderRows(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate,
                                    OrderImportCounts* counts) {
    // This copy and the warnings written into it end with this call.
    Exl book(ref);
    if (!book.isOpen()) return {};
    return readOrderRowsFrom(book, tabScope, qNoArticleUpdate, counts);
}

std::vector<OrderRow> readOrderRowsFrom(Exl& book, int32_t tabScope, bool qNoArticleUpdate,
                                        OrderImportCounts* counts) {
    std::vector<OrderRow> rows;
    if (!book.isOpen()) return rows;
    const OrderColumns cols(book);
    // No "Art_No" column, or nothing in row 1 of column 0, gives no rows at all.
    if (!cols.art || !book.hasData(1, 0)) return rows;
    // Reading stops at the first row whose column 0 is empty, so rows below a blank row are never
    // read.
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        OrderRow row;
        row.setArt(intAt(book, r, cols.art), tabScope);
        const int32_t qty = intAt(book, r, cols.qty);
        // A row with no article and quantity 0 counts only as a missing article, yet gets both
        // warnings.
        if (row.ja == -1 || qty == 0) {
            if (row.ja == -1) {
                if (counts) ++counts->missingArticle;
                book.setText(r, kOrderWarnColumnArticle, kOrderWarnNoArticle);
            } else if (counts) {
                ++counts->zeroQty;
            }
            if (qty == 0) book.setText(r, kOrderWarnColumnQty, kOrderWarnZeroQty);
            continue;
        }
        // iRow counts kept rows, not worksheet rows: when worksheet row 2 is skipped, worksheet
        // row 3 gets iRow 1.
        row.iRow = static_cast<uint32_t>(rows.size());
        row.setRcv(cols.rcv ? book.getText(r, *cols.rcv) : WStr(), intAt(book, r, cols.eRcv),
                   intAt(book, r, cols.pmCode));
        row.qty = qty;
        Art& art = theArtMaster.at(row.ja);
        const int32_t n = gArtNcp(art);
        // A quantity that is no multiple of the whole unit is replaced by one whole unit, not
        // rounded: with 40 pieces a unit, 100 becomes 40, while 80 stays.
        if (row.qty % n != 0) {
            book.setText(r, kOrderWarnColumnQty, kOrderWarnWholeUnit);
            row.qty = n;
            if (counts) ++counts->wholeUnitAdjusted;
        }
        row.origDate = dateAt(book, r, cols.origDate);
        row.rcvDate = dateAt(book, r, cols.rcvDate);
        row.needDspDate = dateAt(book, r, cols.needDspDate);
        // Runs after all three dates are set, since it works from them.
        row.deriveDates();
        if (cols.csmNo) row.csmNo = book.getText(r, *cols.csmNo);
        // Price comes first, then Bal_Val over the possibly adjusted quantity, then the unit
        // weight: Bal_Val 12.34 over 4 pieces gives 1234 / 4 = 308.
        if (cols.price)
            row.unitPrice = saturatingRound<int32_t>(book.getNumber(r, *cols.price) * 100);
        else if (cols.balVal)
            row.unitPrice = balValPrice(saturatingRound<int32_t>(book.getNumber(r, *cols.balVal) * 100), row.qty);
        else
            row.unitPrice = unitTypeWeight(art);
        int64_t orderNo = 0;
        // The unmasked number is kept in orderNo for the synthetic test below; only the stored one
        // loses its high bits.
        if (cols.order) {
            orderNo = saturatingTrunc64(book.getNumber(r, *cols.order));
            row.orderNo = static_cast<uint64_t>(orderNo) & kOrderNoMask;
        }
        row.orderSeq = static_cast<uint16_t>(intAt(book, r, cols.orderSeq));
        // Synthetic only with both columns present, an order number of 0 and data in the note
        // cell.
        if (cols.order && cols.synthetic && orderNo == 0 && book.hasData(r, *cols.synthetic)) row.qSynthetic = 1;
        // Writes into the shared article master, so a later row of the same article overwrites an
        // earlier one.
        if (!qNoArticleUpdate) updateOrderGivenVolWt(book, r, cols, art);
        row.sheetRow = r;
        rows.push_back(std::move(row));
    }
    return rows;
}

WStr checkOrderFile(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate) {
    return checkOrderFileAt(ref, tabScope, qNoArticleUpdate).failure;
}

OrderFileCheck checkOrderFileAt(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate) {
    const WStr unreadable = pick(u"订单文件装箱失败：无法读取这个 Excel 工作表。请检查文件格式或表序号，然后重试。",
                                 u"Order file load failed: cannot read this Excel sheet. Check the file format or "
                                 u"sheet number, then retry.");
    try {
        {
            // The inner scope closes this workbook before readOrderRows opens its own copy.
            Exl book(ref);
            // Only this case carries the refusal text and the unreadable flag; the missing-header
            // sentences leave the flag false.
            if (!book.isOpen()) return {unreadable + sheetRefusal(ref), true};
            if (!book.findColumnAny({u"Art_No"}))
                return {pick(u"订单文件装箱失败：缺少 Art_No 列。请检查订单文件后重试。",
                             u"Order file load failed: missing Art_No column. Check the order file, then retry.")};
            if (!book.findColumnAny({u"Bkd_Qty", u"Orig_Qty", u"Csm_Qty", u"Bal_Qty"}))
                return {pick(u"订单文件装箱失败：缺少数量列（Bkd_Qty、Orig_Qty、Csm_Qty 或 Bal_Qty）。请检查订单文件后重试。",
                             u"Order file load failed: missing quantity column (Bkd_Qty, Orig_Qty, Csm_Qty, or "
                             u"Bal_Qty). Check the order file, then retry.")};
        }
        // A full read, which with qNoArticleUpdate false also updates the articles' volumes and
        // weights.
        if (readOrderRows(ref, tabScope, qNoArticleUpdate, nullptr).empty())
            return {pick(u"订单文件装箱失败：没有读到有效订单行。请检查货号、数量和 masterdata 后重试。",
                         u"Order file load failed: no valid order rows were found. Check article numbers, "
                         u"quantities, and masterdata, then retry.")};
    } catch (const std::exception&) {
        // An exception, such as a date text the parser rejects, gives the unreadable sentence
        // without any refusal text.
        return {unreadable, true};
    }
    return {};
}

WStr orderFileWhereLine(const ExlRef& ref) { return pick(u"文件：", u"File: ") + ref.describe(); }

WStr orderImportSummary(const OrderImportCounts& counts) {
    const bool zh = theAccountProfile.chineseUi;
    WStr out;
    const auto add = [&out](const WStr& line) {
        if (!out.empty()) out += u"\n";
        out += line;
    };
    const auto n = [](int32_t v) { return intText(v, false, 1); };
    if (counts.missingArticle != 0)
        add(zh ? n(counts.missingArticle) + u"行订单因找不到对应的货物资料而未导入。"
               : n(counts.missingArticle) +
                     u" order rows were skipped because their article data could not be found.");
    if (counts.zeroQty != 0)
        add(zh ? n(counts.zeroQty) + u"行订单因数量为零而未导入。"
               : n(counts.zeroQty) + u" order rows with zero quantity were skipped.");
    if (counts.wholeUnitAdjusted != 0)
        add(zh ? u"按现有导入规则，" + n(counts.wholeUnitAdjusted) +
                     u"行订单中的非整托数量已调整为每行1整托。核对导入后的数量。"
               : u"Under the existing import rule, " + n(counts.wholeUnitAdjusted) +
                     u" order rows with non-whole-pallet quantities were changed to 1 whole pallet each. Check "
                     u"the imported quantities.");
    return out;
}
