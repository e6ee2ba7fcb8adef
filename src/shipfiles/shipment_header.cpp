/*
 * Reads and writes the nine shipment header texts by locating each label on the current sheet and
 * using the cell to its right, reads the six day switches from one row, and fills a shipment from
 * its plan-page workbook. readPlanPageFile opens the workbook and selects sheet index 3, then
 * readPlanPageSheet reads fixed cells of columns 0 and 1 and row 6, and reads the header block
 * last. read and write share valueCell, so both always address the same cells.
 */
#include "shipfiles/shipment_header.h"

#include <stdexcept>
#include <vector>

#include "core/debug_log.h"
#include "core/text.h"
#include "load/route_points.h"
#include "masters/day_pages.h"
#include "shipfiles/plan_files.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

// The first cell holding the label, the title cell (0, 0) left out: a title
// that happens to contain a label's text must not take its value.
ExlPos findLabel(const Exl& exl, const WStr& label) {
    const ExlPos pos = exl.findCell(label, ShipmentHeader::kLastRow, ShipmentHeader::kLastCol);
    // Only a hit on the title cell triggers the rescan; an unset result or any other cell is
    // returned as found.
    if (pos.isUnset() || !(pos.row == 0 && pos.col == 0)) return pos;
    for (int32_t r = 0; r <= ShipmentHeader::kLastRow; ++r)
        for (int32_t c = r == 0 ? 1 : 0; c <= ShipmentHeader::kLastCol; ++c)
            if (exl.getText(r, c).find(label) != WStr::npos) return ExlPos(r, c);
    return ExlPos();
}

}  // namespace

const std::array<WStr, 9>& ShipmentHeader::labels() {
    static const std::array<WStr, 9> kLabels{u"发票号", u"客户单号", u"船公司", u"批次号", u"出单人",
                                             u"复核人", u"提单号", u"箱号",    u"铅封号"};
    return kLabels;
}

ExlPos ShipmentHeader::valueCell(const Exl& exl, int32_t field) {
    // labels().at throws std::out_of_range for a field outside 0 to 8.
    const ExlPos label = findLabel(exl, labels().at(static_cast<size_t>(field)));
    if (label.isUnset()) return label;
    return ExlPos(label.row, label.col + 1);
}

void ShipmentHeader::read(ShipmentHeaderTexts& header, const Exl& exl) {
    for (int32_t i = 0; i < 9; ++i) {
        const ExlPos cell = valueCell(exl, i);
        // A missing label still overwrites the field with an empty text, so no value from a
        // previous read survives.
        header[static_cast<size_t>(i)] = cell.isUnset() ? WStr() : exl.getText(cell.row, cell.col);
    }
}

void ShipmentHeader::write(const ShipmentHeaderTexts& header, Exl& exl) {
    for (int32_t i = 0; i < 9; ++i) {
        const ExlPos cell = valueCell(exl, i);
        // A missing label leaves the sheet untouched for that field.
        if (!cell.isUnset()) exl.setTextAt(cell, header[static_cast<size_t>(i)]);
    }
}

void ShipmentDayFlags::read(const Exl& exl, int32_t row) {
    // Switch i comes from column i + 1, so columns 1 to 6 of the row fill switches 0 to 5.
    for (int32_t i = 0; i < 6; ++i) sw[static_cast<size_t>(i)] = exl.getBool(row, i + 1) ? 1 : 0;
}

void setPlanPageRouteMode(RoutePoints& routePoints, int32_t stored) {
    int32_t mode = stored;
    // For example, a stored 7 is logged and then treated as mode 0.
    if (mode < 0 || mode > 3) {
        debugLog(u"Shipment::readPlanPageFile: route-point mode " + intText(stored, false, 1) +
                 u" is outside 0-3; mode 0 taken");
        mode = 0;
    }
    try {
        routePoints.setMode(static_cast<uint8_t>(mode));
    } catch (const std::out_of_range&) {
        // Modes 0 and 1 derive their sequences from the first key; a plan
        // page read before its order context has none yet.
        routePoints.mode = static_cast<uint8_t>(mode);
        routePoints.sequences.clear();
    }
}

void readPlanPageSheet(Shipment& s, const Exl& exl) {
    s.qHasCtrLoad = exl.getBool(1, 1);
    s.shipmentName = exl.getText(2, 1);
    ShipmentDayFlags(s.pageFlags[0]).read(exl, 3);
    setPlanPageRouteMode(s.routePoints, exl.getInt(4, 1));
    s.setShipmentPage(static_cast<PageId>(exl.getInt(5, 1)));
    std::vector<WStr> texts;
    // The row is read from column 0 up to its first end cell, bounded by column 16383, the last
    // column of an xlsx sheet.
    for (int32_t c = 0; c <= 16383 && !exl.isEnd(6, c); ++c) texts.push_back(exl.getText(6, c));
    s.pagesByDay = parseDayPages(texts);
    ShipmentHeader::read(s.headerBlock, exl);
}

void readPlanPageFile(Shipment& shipment) {
    // The base path as it stands, no extension added.
    Exl exl(ExlRef::fromSheetName(basePath(shipment), u"装箱图"));
    // The reading that follows always uses sheet index 3.
    exl.selectSheetIndex(3);
    readPlanPageSheet(shipment, exl);
}
