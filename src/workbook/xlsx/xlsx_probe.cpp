#include "workbook/xlsx/xlsx_probe.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/text.h"

namespace {

using Cells = std::map<uint64_t, XlsxProbeCell>;

// The first stored cell that may lie on row or below it. Keys hold rows as
// unsigned numbers, so negative rows sort after all others.
Cells::iterator firstRowCell(Cells& cells, int32_t row) {
    return row >= 0 ? cells.lower_bound(XlsxProbeSheet::cellKey(row, 0)) : cells.begin();
}

// Moves every cell on a row >= fromRow by delta rows.
void shiftRowsFrom(Cells& cells, int32_t fromRow, int32_t delta) {
    Cells moved;
    for (auto it = firstRowCell(cells, fromRow); it != cells.end();) {
        const int32_t row = XlsxProbeSheet::keyRow(it->first);
        if (row < fromRow) {
            ++it;
            continue;
        }
        auto node = cells.extract(it++);
        node.key() = XlsxProbeSheet::cellKey(row + delta, XlsxProbeSheet::keyCol(node.key()));
        moved.insert(std::move(node));
    }
    cells.merge(moved);
}

// Empties a cell's value; its style stays.
void emptyCell(XlsxProbeCell& c) {
    c.empty = true;
    c.isNumber = false;
    c.isBool = false;
    c.boolValue = false;
    c.number = 0;
    c.text.clear();
}

}  // namespace

XlsxProbeCell XlsxProbeSheet::cell(int32_t row, int32_t col) const {
    const auto it = cells.find(cellKey(row, col));
    return it == cells.end() ? XlsxProbeCell() : it->second;
}

void XlsxProbeSheet::setCell(int32_t row, int32_t col, const XlsxProbeCell& value) {
    cells.insert_or_assign(cellKey(row, col), value);
}

void XlsxProbeSheet::setBool(int32_t row, int32_t col, bool value) {
    XlsxProbeCell& c = cells[cellKey(row, col)];  // a new cell starts as the default one
    c.empty = false;
    c.isNumber = false;
    c.isBool = true;
    c.boolValue = value;
    c.number = 0;
    c.text = value ? u"TRUE" : u"FALSE";
}

void XlsxProbeSheet::setNumber(int32_t row, int32_t col, double value) {
    XlsxProbeCell& c = cells[cellKey(row, col)];  // a new cell starts as the default one
    c.empty = false;
    c.isNumber = true;
    c.isBool = false;
    c.boolValue = false;
    c.number = value;
    c.text = doubleText(value, false, 1, 2);
}

void XlsxProbeSheet::setNumberText(int32_t row, int32_t col, const WStr& text) {
    XlsxProbeCell& c = cells[cellKey(row, col)];  // a new cell starts as the default one
    c.empty = false;
    c.isNumber = true;
    c.isBool = false;
    c.boolValue = false;
    c.number = std::strtod(wstrToUtf8(text).c_str(), nullptr);
    c.text = text;
}

void XlsxProbeSheet::setText(int32_t row, int32_t col, const WStr& text) {
    XlsxProbeCell& c = cells[cellKey(row, col)];  // a new cell starts as the default one
    c.empty = text.empty();
    c.isNumber = false;
    c.isBool = false;
    c.boolValue = false;
    c.number = 0;
    c.text = text;
}

void XlsxProbeSheet::clearCell(int32_t row, int32_t col) {
    const auto it = cells.find(cellKey(row, col));
    if (it != cells.end()) emptyCell(it->second);
}

void XlsxProbeSheet::clearRange(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    if (firstRow > lastRow || firstCol > lastCol) return;
    // Only stored cells can change, so walk the map rather than the rectangle.
    for (auto it = firstRowCell(cells, firstRow); it != cells.end(); ++it) {
        const int32_t row = keyRow(it->first);
        const int32_t col = keyCol(it->first);
        if (firstRow >= 0 && (row < 0 || row > lastRow)) break;
        if (row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol) emptyCell(it->second);
    }
}

void XlsxProbeSheet::clear() {
    cells.clear();
    merges.clear();
}

void XlsxProbeSheet::insertRows(int32_t firstRow, int32_t lastRow) {
    if (firstRow < 0 || lastRow < firstRow) return;
    const int64_t n = int64_t{lastRow} - firstRow + 1;
    // Nothing is pushed past the largest row number: such a shift is refused.
    const int64_t maxRow = std::numeric_limits<int32_t>::max();
    for (auto it = firstRowCell(cells, firstRow); it != cells.end(); ++it) {
        if (keyRow(it->first) >= firstRow && keyRow(it->first) + n > maxRow) return;
    }
    for (const XlsxMerge& m : merges) {
        if (m.lastRow >= firstRow && m.lastRow + n > maxRow) return;
    }
    shiftRowsFrom(cells, firstRow, static_cast<int32_t>(n));
    for (XlsxMerge& m : merges) {
        if (m.firstRow >= firstRow) m.firstRow += static_cast<int32_t>(n);
        if (m.lastRow >= firstRow) m.lastRow += static_cast<int32_t>(n);
    }
}

void XlsxProbeSheet::deleteRow(int32_t row) {
    for (auto it = firstRowCell(cells, row); it != cells.end();) {
        if (keyRow(it->first) == row) {
            it = cells.erase(it);
        } else if (row >= 0) {
            break;  // the cells of a row lie together
        } else {
            ++it;
        }
    }
    if (row < std::numeric_limits<int32_t>::max()) shiftRowsFrom(cells, row + 1, -1);
    std::vector<XlsxMerge> kept;
    kept.reserve(merges.size());
    for (XlsxMerge m : merges) {
        if (m.firstRow > row) {
            --m.firstRow;
            --m.lastRow;
        } else if (m.lastRow >= row) {
            // A merge over the deleted row loses that row, as the writer
            // shortens it in the file; one of that row alone goes.
            if (m.firstRow == m.lastRow) continue;
            --m.lastRow;
        }
        kept.push_back(m);
    }
    merges = std::move(kept);
}

bool XlsxProbeSheet::findMerge(int32_t row, int32_t col, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol,
                               int32_t& lastCol) const {
    for (const XlsxMerge& m : merges) {
        if (m.firstRow <= row && row <= m.lastRow && m.firstCol <= col && col <= m.lastCol) {
            firstRow = m.firstRow;
            lastRow = m.lastRow;
            firstCol = m.firstCol;
            lastCol = m.lastCol;
            return true;
        }
    }
    return false;
}

void XlsxProbeSheet::removeMerge(const XlsxMerge& merge) {
    const auto it = std::find(merges.begin(), merges.end(), merge);
    if (it != merges.end()) merges.erase(it);
}

void XlsxProbeSheet::addMerge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    const XlsxMerge merge{firstRow, lastRow, firstCol, lastCol};
    for (const XlsxMerge& m : merges) {
        if (m == merge) return;
    }
    merges.push_back(merge);
}
