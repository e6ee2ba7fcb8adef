#include "workbook/xlsx/xlsx_probe.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <set>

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
    mergesMoved();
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
    mergesMoved();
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
    mergesMoved();
}

bool XlsxProbeSheet::findMerge(int32_t row, int32_t col, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol,
                               int32_t& lastCol) const {
    if (merges.empty()) return false;
    if (!mergeLookup_) mergeLookup_ = std::make_shared<const XlsxMergeLookup>(merges);
    const int32_t i = mergeLookup_->firstHolding(row, col);
    if (i < 0) return false;
    const XlsxMerge& m = merges[static_cast<size_t>(i)];
    firstRow = m.firstRow;
    lastRow = m.lastRow;
    firstCol = m.firstCol;
    lastCol = m.lastCol;
    return true;
}

void XlsxProbeSheet::removeMerges(const std::vector<XlsxMerge>& gone) {
    if (gone.empty()) return;
    // Each one given takes away the first equal merge still there: count
    // them, then drop that many from the front.
    absl::flat_hash_map<XlsxMerge, size_t> left;
    for (const XlsxMerge& m : gone) ++left[m];
    std::vector<XlsxMerge> kept;
    kept.reserve(merges.size());
    for (const XlsxMerge& m : merges) {
        const auto it = left.find(m);
        if (it != left.end() && it->second > 0) {
            --it->second;
            continue;
        }
        kept.push_back(m);
    }
    merges = std::move(kept);
    mergesMoved();
}

void XlsxProbeSheet::addMerge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    const XlsxMerge merge{firstRow, lastRow, firstCol, lastCol};
    if (!mergeCount_.try_emplace(merge, 1).second) return;
    merges.push_back(merge);
    mergeLookup_.reset();
}

void XlsxProbeSheet::mergesMoved() {
    mergeCount_.clear();
    for (const XlsxMerge& m : merges) ++mergeCount_[m];
    mergeLookup_.reset();
}

// ---------------------------------------------------------------------------
// XlsxMergeLookup: a segment tree over the row slices; each node keeps, for
// the merges that cover all its rows, which of them hold each column.

namespace {

bool holdsCells(const XlsxMerge& m) { return m.firstRow <= m.lastRow && m.firstCol <= m.lastCol; }

}  // namespace

XlsxMergeLookup::XlsxMergeLookup(const std::vector<XlsxMerge>& merges) {
    rowBounds_.reserve(merges.size() * 2);
    for (const XlsxMerge& m : merges) {
        if (!holdsCells(m)) continue;
        rowBounds_.push_back(m.firstRow);
        rowBounds_.push_back(int64_t{m.lastRow} + 1);
    }
    std::sort(rowBounds_.begin(), rowBounds_.end());
    rowBounds_.erase(std::unique(rowBounds_.begin(), rowBounds_.end()), rowBounds_.end());
    if (rowBounds_.size() < 2) return;
    leaves_ = rowBounds_.size() - 1;
    const auto boundIndex = [&](int64_t row) {
        return static_cast<size_t>(std::lower_bound(rowBounds_.begin(), rowBounds_.end(), row) - rowBounds_.begin());
    };

    // Each merge goes to the few nodes whose rows together are its rows.
    std::vector<std::pair<uint32_t, int32_t>> placed;  // node, merge index
    placed.reserve(merges.size() * 2);
    for (size_t i = 0; i < merges.size(); ++i) {
        const XlsxMerge& m = merges[i];
        if (!holdsCells(m)) continue;
        size_t lo = boundIndex(m.firstRow) + leaves_;
        size_t hi = boundIndex(int64_t{m.lastRow} + 1) + leaves_;
        for (; lo < hi; lo >>= 1, hi >>= 1) {
            if (lo & 1) placed.emplace_back(static_cast<uint32_t>(lo++), static_cast<int32_t>(i));
            if (hi & 1) placed.emplace_back(static_cast<uint32_t>(--hi), static_cast<int32_t>(i));
        }
    }
    std::sort(placed.begin(), placed.end());

    sliceStart_.assign(2 * leaves_ + 1, 0);
    spanStart_.assign(2 * leaves_ + 1, 0);
    slices_.reserve(placed.size() * 2);
    spans_.reserve(placed.size());
    std::vector<std::pair<int64_t, int32_t>> edges;  // column; merge index, or -1 - index where it ends
    std::set<int32_t> open;
    size_t p = 0;
    for (uint32_t node = 1; node < 2 * leaves_; ++node) {
        sliceStart_[node] = static_cast<uint32_t>(slices_.size());
        spanStart_[node] = static_cast<uint32_t>(spans_.size());
        edges.clear();
        for (; p < placed.size() && placed[p].first == node; ++p) {
            const int32_t i = placed[p].second;
            const XlsxMerge& m = merges[static_cast<size_t>(i)];
            edges.emplace_back(m.firstCol, i);
            edges.emplace_back(int64_t{m.lastCol} + 1, -1 - i);
            spans_.push_back(ColumnSpan{m.firstCol, m.lastCol, m.lastCol, i});
        }
        // The spans by first column, each with the greatest last column so far.
        const auto first = spans_.begin() + spanStart_[node];
        std::sort(first, spans_.end(),
                  [](const ColumnSpan& a, const ColumnSpan& b) { return a.firstCol < b.firstCol; });
        for (auto it = first; it != spans_.end(); ++it) {
            if (it != first) it->lastColSoFar = std::max(it->lastCol, std::prev(it)->lastColSoFar);
        }
        // A sweep over the column edges: the least index among the merges
        // open gives each slice its merge.
        std::sort(edges.begin(), edges.end());
        open.clear();
        for (size_t e = 0; e < edges.size();) {
            const int64_t col = edges[e].first;
            for (; e < edges.size() && edges[e].first == col; ++e) {
                if (edges[e].second >= 0) {
                    open.insert(edges[e].second);
                } else {
                    open.erase(-1 - edges[e].second);
                }
            }
            const int32_t holder = open.empty() ? -1 : *open.begin();
            if (slices_.size() > sliceStart_[node] && slices_.back().merge == holder) continue;
            slices_.push_back(ColumnSlice{col, holder});
        }
    }
    sliceStart_[2 * leaves_] = static_cast<uint32_t>(slices_.size());
    spanStart_[2 * leaves_] = static_cast<uint32_t>(spans_.size());
}

bool XlsxMergeLookup::leafOf(int32_t row, size_t& leaf) const {
    if (leaves_ == 0) return false;
    const auto above = std::upper_bound(rowBounds_.begin(), rowBounds_.end(), int64_t{row});
    if (above == rowBounds_.begin() || above == rowBounds_.end()) return false;
    leaf = static_cast<size_t>(above - rowBounds_.begin()) - 1;
    return true;
}

int32_t XlsxMergeLookup::firstHolding(int32_t row, int32_t col) const {
    size_t leaf = 0;
    if (!leafOf(row, leaf)) return -1;
    int32_t best = -1;
    // The nodes that hold the row: the leaf and every node above it.
    for (size_t node = leaf + leaves_; node >= 1; node >>= 1) {
        const auto first = slices_.begin() + sliceStart_[node];
        const auto last = slices_.begin() + sliceStart_[node + 1];
        const auto after = std::upper_bound(first, last, int64_t{col},
                                            [](int64_t c, const ColumnSlice& s) { return c < s.firstCol; });
        if (after == first) continue;
        const int32_t holder = std::prev(after)->merge;
        if (holder >= 0 && (best < 0 || holder < best)) best = holder;
    }
    return best;
}

void XlsxMergeLookup::allHolding(int32_t row, int32_t col, std::vector<int32_t>& out) const {
    size_t leaf = 0;
    if (!leafOf(row, leaf)) return;
    for (size_t node = leaf + leaves_; node >= 1; node >>= 1) {
        const auto first = spans_.begin() + spanStart_[node];
        const auto last = spans_.begin() + spanStart_[node + 1];
        auto it = std::upper_bound(first, last, col, [](int32_t c, const ColumnSpan& s) { return c < s.firstCol; });
        // Back from the last merge starting at or before the column, as
        // long as one of those left could still reach it.
        while (it != first) {
            --it;
            if (it->lastColSoFar < col) break;
            if (it->lastCol >= col) out.push_back(it->merge);
        }
    }
}
