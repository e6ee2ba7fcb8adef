/*
 * Writes the loaded-orders report into a shipment workbook and builds an order sheet from a
 * shipment file. reportStartColumn places the report after the order worksheet's own columns, or
 * at the first saved-order or report header. writeLoadedOrdersReport either writes the
 * saved-orders table first (the full layout) or copies the header and each reported row from a
 * fresh copy of the order worksheet, then fills the per-row columns, the totals and the list of
 * units still to add. fromShipmentFile reads either the order worksheet or the saved orders into a
 * new sheet.
 */
#include "orders/order_report.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/saved_orders.h"
#include "masters/art_master.h"
#include "orders/order_sheet.h"
#include "workbook/exl.h"

namespace {

// Report columns relative to the first report column.
constexpr int32_t kColDay = 0;
constexpr int32_t kColLtCalc = 1;
constexpr int32_t kColLtAct = 2;
constexpr int32_t kColLtDev = 3;
constexpr int32_t kColCutOff = 4;
constexpr int32_t kColOtd = 5;
// Column f + 6 is left unwritten.
constexpr int32_t kColValue = 7;
constexpr int32_t kColOtdValue = 8;
constexpr int32_t kColLabel = 9;
constexpr int32_t kColQtyLoaded = 10;
// Columns of row 0 that reportStartColumn reads.
constexpr int32_t kHeaderTexts = 100;

// Three decimals, half away from zero: 1.23456 becomes 1.235.
double rounded3(double x) { return std::round(x * 1000.0) / 1000.0; }

}  // namespace

const std::vector<WStr>& savedOrderMarkHeaders() {
    static const std::vector<WStr> marks = {u"SavedOrderIndex", u"SavedOrderSynthetic", u"Planned Shipment Date",
                                            u"Qty_Loaded", u"IsLoaded"};
    return marks;
}

int32_t reportStartColumn(const Exl& book) {
    const std::vector<WStr>& marks = savedOrderMarkHeaders();
    // Columns are scanned left to right, so the leftmost marked column wins whatever mark it has.
    for (int32_t c = 0; c < kHeaderTexts; ++c) {
        const WStr text = book.getText(0, c);
        for (const WStr& mark : marks) {
            if (text == mark) return c;
        }
    }
    std::vector<WStr> texts = book.getTexts(0, 0);
    texts.resize(std::min<size_t>(texts.size(), kHeaderTexts));
    while (!texts.empty() && texts.back().empty()) texts.pop_back();
    // Trailing empty texts do not count: headers "A", "B", "" give 2 + 1 = 3, one blank column
    // after the data.
    return static_cast<int32_t>(texts.size()) + 1;
}

std::map<uint32_t, int32_t> writeLoadedOrdersReport(const OrderSheet& sheet, Exl& target,
                                                     const std::vector<std::pair<uint32_t, int32_t>>& loaded,
                                                     const std::map<int32_t, int32_t>& toAdd, int32_t day,
                                                     bool qQtyMode) {
    const bool full = qQtyMode || theAccountProfile.isUnitLoad;
    const ExlStyle dateStyle = exlDateStyle();
    std::unique_ptr<Exl> source;
    int32_t f = 0;
    if (full) {
        f = writeSavedOrders(sheet, target);
    } else {
        // A fresh copy of the order worksheet, from which the header and each reported row are
        // copied.
        source = std::make_unique<Exl>(sheet.ref);
        f = reportStartColumn(*source);
        source->copyRow(0, f, target, dateStyle, 0);
    }
    target.setText(0, f + kColDay, u"Planned Shipment Date");
    target.setText(0, f + kColLtCalc, u"Sender LT Calc");
    target.setText(0, f + kColLtAct, u"Sender LT Act");
    target.setText(0, f + kColLtDev, u"LT Deviation");
    target.setText(0, f + kColCutOff, u"CUT OFF");
    target.setText(0, f + kColOtd, u"OTD Sender");
    target.setText(0, f + kColValue, u"Value");
    target.setText(0, f + kColOtdValue, u"OTD * Value");
    if (qQtyMode) target.setText(0, f + kColQtyLoaded, u"Qty_Loaded");
    std::map<uint32_t, int32_t> result;
    double sumValue = 0;
    double sumOtdValue = 0;
    // Report rows start at 1, under the headers.
    int32_t w = 1;
    int32_t written = 0;
    for (const auto& [r, q] : loaded) {
        if (r >= sheet.nRow || r >= sheet.rows.size()) continue;
        const OrderRow& row = sheet.rows[r];
        if (row.qSynthetic) continue;
        // In the full layout several pairs for one row land on the same worksheet row, the last
        // one's values staying, while each still adds to the sums.
        if (full)
            w = static_cast<int32_t>(r) + 1;
        else
            source->copyRow(row.sheetRow, f, target, dateStyle, w);
        const float otd = row.otdOnDay(day);
        // value gives hundredths: 1234 becomes 12.34.
        const double value = static_cast<double>(row.value(q)) / 100.0;
        target.setDateSerial(w, f + kColDay, day);
        target.applyStyle(w, f + kColDay, dateStyle);
        target.setInt(w, f + kColLtCalc, row.leadTime);
        target.setInt(w, f + kColLtAct, row.daysSinceRcv(day));
        target.setInt(w, f + kColLtDev, row.daysFromOrig(day));
        target.setInt(w, f + kColCutOff, row.leadTimeCap);
        target.setRoundedDecimals(w, f + kColOtd, otd, 3);
        target.setNumber(w, f + kColValue, value);
        target.setNumber(w, f + kColOtdValue, value * otd);
        if (qQtyMode) target.setInt(w, f + kColQtyLoaded, q);
        // Only the copied layout fills the map; a row reported twice keeps its last position.
        if (!full) result[r] = written;
        ++written;
        sumValue += value;
        sumOtdValue += value * otd;
        ++w;
    }
    // The totals go under the whole saved-orders table, not under the last reported row.
    if (full) w = static_cast<int32_t>(sheet.nRow) + 1;
    target.setText(w, f + kColLabel, u"<= Sum");
    target.setNumber(w, f + kColValue, rounded3(sumValue));
    target.setNumber(w, f + kColOtdValue, rounded3(sumOtdValue));
    target.setText(w + 1, f + kColLabel, u"<= otd");
    // With sums of 200 and 150 the score is 0.75; a zero value sum gives 0 instead of a division
    // by zero.
    target.setNumber(w + 1, f + kColOtdValue, sumValue > 0 ? rounded3(sumOtdValue / sumValue) : 0.0);
    // The list of units bound to no order starts two rows below the "<= otd" line.
    if (!toAdd.empty()) {
        target.setText(w + 3, 0, u"待增补订单：");
        int32_t line = w + 4;
        for (const auto& [ja, count] : toAdd) {
            // An article id outside the master writes an empty name.
            const WStr name = ja >= 0 && ja < theArtMaster.nArt ? theArtMaster.at(ja).name : WStr();
            target.setText(line, 0, name);
            target.setText(line, 1, intText(count, false, 1) + u"件");
            ++line;
        }
    }
    if (qQtyMode) {
        // Deleting bottom up keeps the rows still to be checked in place; any row with 0 or no
        // loaded pieces goes.
        for (int32_t n = static_cast<int32_t>(sheet.nRow); n >= 1; --n) {
            if (target.getInt(n, f + kColQtyLoaded) == 0) target.deleteRow(n);
        }
    }
    return result;
}

WStr savedOrdersOpenFailureText() {
    return theAccountProfile.chineseUi ? WStr(u"打开装箱文件失败：保存的订单不完整或无效。")
                                       : WStr(u"Open shipment failed: the saved orders are incomplete or invalid.");
}

OrderSheet* OrderSheet::fromShipmentFile(const ExlRef& ref, int32_t tabScope, bool qSavedOrders) {
    OrderSheet* sheet = create();
    if (!qSavedOrders) {
        sheet->read(ref, tabScope, false, nullptr);
    } else if (!readSavedOrders(*sheet, ref, tabScope)) {
        throw std::runtime_error(wstrToUtf8(savedOrdersOpenFailureText()));
    }
    return sheet;
}
