#pragma once
// A workbook described in code: its sheets in order, each with its cells and
// the little formatting a template needs (bordered cells, merges, column
// widths, row heights). The builder writes it with the .xlsx patch writer.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/wstr.h"

struct Cell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    WStr text;
    double number = 0;

    Cell() = default;
    Cell(const char16_t* value) : kind(Kind::Text), text(value) {}
    Cell(WStr value) : kind(Kind::Text), text(std::move(value)) {}
    Cell(double value) : kind(Kind::Number), number(value) {}
    Cell(int value) : kind(Kind::Number), number(value) {}
};

using Row = std::vector<Cell>;

// An inclusive block of cells, 0-based.
struct CellBlock {
    int32_t firstRow;
    int32_t lastRow;
    int32_t firstCol;
    int32_t lastCol;
};

// A cell format the writer adds to the style sheet.
struct CellFormat {
    int32_t horizontal = 0;  // 1 left, 2 centre, 3 right, other: none
    int32_t vertical = 1;    // 0 top, 1 centre, 2 bottom
    bool border = false;
    int32_t fontSize = 0;  // 0: the default font
};

struct SheetSpec {
    WStr name;
    std::map<std::pair<int32_t, int32_t>, Cell> cells;  // (row, column) -> value
    std::vector<std::pair<CellBlock, CellFormat>> formats;
    std::vector<CellBlock> merges;
    std::map<int32_t, double> columnWidths;
    std::map<int32_t, double> rowHeights;
    bool fitToPageWidth = false;

    explicit SheetSpec(WStr sheetName) : name(std::move(sheetName)) {}

    void put(int32_t row, int32_t col, Cell value) { cells[{row, col}] = std::move(value); }
    // Writes the cells across the row from column 0 (empty cells are skipped).
    void putRow(int32_t row, const Row& values) {
        for (size_t c = 0; c < values.size(); ++c) {
            if (values[c].kind != Cell::Kind::Empty) put(row, static_cast<int32_t>(c), values[c]);
        }
    }
    // Writes the rows one below the other, the first at row 0 (a header row).
    void putTable(const std::vector<Row>& rows) {
        for (size_t r = 0; r < rows.size(); ++r) putRow(static_cast<int32_t>(r), rows[r]);
    }
    void format(CellBlock block, CellFormat cellFormat) { formats.emplace_back(block, cellFormat); }
    void merge(CellBlock block) { merges.push_back(block); }
    void width(int32_t col, double value) { columnWidths[col] = value; }
    void height(int32_t row, double value) { rowHeights[row] = value; }
};

struct WorkbookSpec {
    std::vector<SheetSpec> sheets;
};
