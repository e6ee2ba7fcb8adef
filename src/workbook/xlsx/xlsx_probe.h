#pragma once
// One workbook sheet in memory: cell values keyed by row and column, with
// their value flags, number, style index and text, and the merged ranges.
// The .xlsx reader and the legacy .xls reader fill it; the workbook facade
// keeps it in step with its writes.
#include <cstdint>
#include <map>
#include <vector>

#include "core/wstr.h"

struct XlsxProbeCell {
    bool empty = true;
    bool isNumber = false;
    bool isBool = false;
    bool boolValue = false;
    double number = 0;
    int32_t style = 0;  // the cell's "s" attribute, an index into the cell formats
    WStr text;
};

// A merged range, 0-based, both ends included.
struct XlsxMerge {
    int32_t firstRow = 0;
    int32_t lastRow = 0;
    int32_t firstCol = 0;
    int32_t lastCol = 0;

    bool operator==(const XlsxMerge&) const = default;
};

// The sheet names of a workbook, in workbook order.
struct XlsxProbeBook {
    bool ok = false;
    WStr error;
    std::vector<WStr> sheetNames;
};

struct XlsxProbeSheet {
    bool ok = false;
    WStr error;
    // Not read because it passes a limit this system keeps for its own
    // safety (a part's size, nesting or cell count); error says which.
    bool refused = false;
    WStr name;
    // Row in the high 32 bits, column in the low: the map runs row by row.
    std::map<uint64_t, XlsxProbeCell> cells;
    std::vector<XlsxMerge> merges;

    static uint64_t cellKey(int32_t row, int32_t col) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
    }
    static int32_t keyRow(uint64_t key) { return static_cast<int32_t>(key >> 32); }
    static int32_t keyCol(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }

    // A copy of the stored cell, or the default (empty) cell.
    XlsxProbeCell cell(int32_t row, int32_t col) const;
    // Stores every field, style included.
    void setCell(int32_t row, int32_t col, const XlsxProbeCell& value);
    // The value setters keep the style index of a cell already there.
    void setBool(int32_t row, int32_t col, bool value);
    void setNumber(int32_t row, int32_t col, double value);
    void setNumberText(int32_t row, int32_t col, const WStr& text);
    void setText(int32_t row, int32_t col, const WStr& text);
    // Empties an existing cell (its style stays); an absent cell stays absent.
    void clearCell(int32_t row, int32_t col);
    void clearRange(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
    // Removes all cells and merges.
    void clear();
    // Moves every cell and merge edge on a row >= firstRow down by
    // lastRow - firstRow + 1 rows.
    void insertRows(int32_t firstRow, int32_t lastRow);
    // Drops the row's cells; later rows move up. A merge over the row loses
    // that row (a merge of that row alone goes), as in the written file.
    void deleteRow(int32_t row);
    // The first merge holding the cell.
    bool findMerge(int32_t row, int32_t col, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol,
                   int32_t& lastCol) const;
    // Removes the first merge equal to the given one.
    void removeMerge(const XlsxMerge& merge);
    // Appends the merge unless an identical one is there.
    void addMerge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
};
