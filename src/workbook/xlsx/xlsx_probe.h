#pragma once
// One workbook sheet in memory: cell values keyed by row and column, with
// their value flags, number, style index and text, and the merged ranges.
// The .xlsx reader and the legacy .xls reader fill it; the workbook facade
// keeps it in step with its writes.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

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
    template <typename H>
    friend H AbslHashValue(H h, const XlsxMerge& m) {
        return H::combine(std::move(h), m.firstRow, m.lastRow, m.firstCol, m.lastCol);
    }
};

// Which of a list of merges hold a cell. firstHolding takes O(log² n) time;
// allHolding as much again and one step per merge it passes over that does
// not hold the cell, which only merges that overlap one another can add.
// Building costs O(n log² n) time and O(n log n) memory at most (a merge of
// one row, or of a few, takes a constant share). The lookup answers for the
// list it was built from; it is not updated.
class XlsxMergeLookup {
public:
    XlsxMergeLookup() = default;
    explicit XlsxMergeLookup(const std::vector<XlsxMerge>& merges);
    // The index of the first merge holding the cell; -1 when none does.
    int32_t firstHolding(int32_t row, int32_t col) const;
    // Appends the index of every merge holding the cell, in no set order.
    void allHolding(int32_t row, int32_t col, std::vector<int32_t>& out) const;

private:
    // Column slices of one node of the row tree: from firstCol to the next
    // slice's, the least index of the node's merges that hold those columns
    // (-1: none).
    struct ColumnSlice {
        int64_t firstCol;
        int32_t merge;
    };
    // One of a node's merges. A node's merges stand in the order of their
    // first columns; lastColSoFar is the greatest last column up to this one.
    struct ColumnSpan {
        int32_t firstCol;
        int32_t lastCol;
        int32_t lastColSoFar;
        int32_t merge;
    };
    // The leaf of the row tree that holds the row; false when no merge does.
    bool leafOf(int32_t row, size_t& leaf) const;

    // The rows where a merge starts or ends (last row + 1), ascending; the
    // tree's leaves are the slices between them.
    std::vector<int64_t> rowBounds_;
    size_t leaves_ = 0;
    // Node n of the tree (1 the root, n / 2 the parent of n, leaves_ + i the
    // leaf i) holds the merges that cover all its rows and not all of its
    // parent's: its column slices are slices_[sliceStart_[n],
    // sliceStart_[n + 1]), its merges spans_[spanStart_[n], spanStart_[n + 1]).
    std::vector<uint32_t> sliceStart_;
    std::vector<ColumnSlice> slices_;
    std::vector<uint32_t> spanStart_;
    std::vector<ColumnSpan> spans_;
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
    // In the order they were added. Change them only through the members
    // below, which keep mergeCount_ and mergeLookup_ in step.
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
    // The first merge holding the cell. The first call after merges change
    // builds the lookup (O(n log² n)), later ones take O(log² n); a sheet
    // is used by one thread at a time.
    bool findMerge(int32_t row, int32_t col, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol,
                   int32_t& lastCol) const;
    // For each merge of the list in turn, removes the first equal one still
    // there; one pass over merges.
    void removeMerges(const std::vector<XlsxMerge>& gone);
    // Appends the merge unless an identical one is there (an overlapping
    // one is kept); constant time.
    void addMerge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);

private:
    // Counts merges again and drops the lookup.
    void mergesMoved();

    // How often each range stands in merges (twice only after a row edit
    // made two of them equal), for addMerge's test.
    absl::flat_hash_map<XlsxMerge, int32_t> mergeCount_;
    // Built by findMerge for merges as they stand; dropped by every change.
    mutable std::shared_ptr<const XlsxMergeLookup> mergeLookup_;
};
