// XlsxPatchWriter: cells, rows and merges of the current sheet.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/text.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_probe.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/xlsx/xlsx_writer_state.h"
#include "workbook/xlsx/xlsx_xml_part.h"

namespace {

// A row without a numeric "r" reads as 0.
int32_t rowNumber(pugi::xml_node row) { return row.attribute("r").as_int(0); }

bool isElement(pugi::xml_node node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

pugi::xml_node lastRowOf(pugi::xml_node sheetData) {
    pugi::xml_node node = sheetData.last_child();
    while (node && !isElement(node, "row")) node = node.previous_sibling();
    return node;
}

// Cells beyond the last row or column of a worksheet make a package that
// spreadsheet programs refuse; the writer leaves them alone.
bool cellInSheet(int32_t row, int32_t col) {
    // Indices are 0-based, so the last valid row is kXlsxMaxRows - 1 and the last valid column is
    // kXlsxMaxColumns - 1.
    return row >= 0 && col >= 0 && row < kXlsxMaxRows && col < kXlsxMaxColumns;
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether text[i] starts an "_xHHHH_" escape as readers decode it.
bool startsEscape(const WStr& text, size_t i) {
    // This is the same pattern decodeEscapes accepts, so an underscore is escaped exactly when a
    // reader would otherwise consume it.
    if (i + 6 >= text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return false;
    for (size_t k = i + 2; k < i + 6; ++k) {
        if (!isHexDigit(text[k])) return false;
    }
    return true;
}

// Cell text as stored: characters XML cannot hold become "_xHHHH_", and an
// underscore that would start such an escape is itself escaped, so the text
// reads back as written. A carriage return is stored as the line feed that
// XML reads it as.
std::string storedCellText(const WStr& written) {
    // Carriage returns are normalised first, so none reaches the loop below as '\r'.
    const WStr text = xlsxReadBackText(written);
    WStr out;
    out.reserve(text.size());
    // Eight bytes hold "_xHHHH_" and its terminator, since a UTF-16 unit has at most four hex
    // digits.
    char buffer[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool unrepresentable = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE ||
                                     c == 0xFFFF;
        // For example, a literal "_x0041_" is stored as "_x005F_x0041_". The reader decodes
        // "_x005F_" to '_' and copies "x0041_" as it is, giving back the original.
        if (unrepresentable || (c == u'_' && startsEscape(text, i))) {
            std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
            for (const char* p = buffer; *p; ++p) out.push_back(static_cast<char16_t>(*p));
        } else {
            out.push_back(c);
        }
    }
    return wstrToUtf8(out);
}

// A number as a cell value may hold it: sign, digits, optional fraction and
// exponent (no blanks, no hexadecimal, no infinity).
bool isCellNumberText(const std::string& text) {
    // Accepts "-1.5e3", ".5" and "5.", because fraction digits count toward the required digits.
    // Rejects "", " 1", "1e" and "1,5".
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

// Keeps r and s, drops every other attribute and all content.
void clearCellContent(pugi::xml_node c) {
    // The values are copied into strings before remove_attributes, because the attributes that own
    // them are about to be destroyed.
    const std::string ref = c.attribute("r").value();
    const std::string style = c.attribute("s").value();
    c.remove_attributes();
    c.append_attribute("r") = ref.c_str();
    // A cell without a style stays without an "s" attribute.
    if (!style.empty()) c.append_attribute("s") = style.c_str();
    removeXmlChildren(c);
}

void setInlineText(pugi::xml_node c, const std::string& utf8) {
    c.append_attribute("t") = "inlineStr";
    // The whole text goes into one "t" inside "is". The cell must have no "t" attribute yet, which
    // clearCellContent guarantees.
    c.append_child("is").append_child("t").text().set(utf8.c_str());
}

std::string shiftRef(const std::string& ref, int32_t first, int32_t n) {
    int32_t row = 0, col = 0;
    // Only references at 0-based row first or below move. For example, "B5" with first 2 and n 3
    // becomes "B8". Unparseable text is returned unchanged.
    if (parseA1Ref(ref, row, col) && row >= first) return cellRef(row + n, col);
    return ref;
}

std::string shiftRange(const std::string& ref, int32_t first, int32_t n) {
    const size_t colon = ref.find(':');
    if (colon == std::string::npos) return shiftRef(ref, first, n);
    // Each side is shifted on its own. For example, "A1:A10" with first 4 and n 2 becomes
    // "A1:A12": the range grows when the insert falls inside it.
    return shiftRef(ref.substr(0, colon), first, n) + ":" + shiftRef(ref.substr(colon + 1), first, n);
}

// Removes mergeCells when no merge is left in it, else sets its count.
void tidyMergeCells(pugi::xml_node worksheet) {
    pugi::xml_node merges = worksheet.child("mergeCells");
    if (!merges) return;
    if (!merges.child("mergeCell")) {
        removeXmlNode(merges);
    } else {
        setCountAttr(merges, "mergeCell");
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Rows and cells of the current sheet.

void XlsxPatchWriter::State::resetRowIndex(pugi::xml_node worksheet) {
    // Any cached row is forgotten, since it may belong to another sheet or be gone.
    rowHint = pugi::xml_node();
    rowsAscending = true;
    int32_t previous = 0;
    bool first = true;
    for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        const int32_t n = rowNumber(row);
        // Rows must rise strictly. A repeated number, or two rows without "r" (both read as 0),
        // switches to the unordered lookups.
        if (!first && n <= previous) {
            rowsAscending = false;
            return;
        }
        previous = n;
        first = false;
    }
}

void XlsxPatchWriter::State::removeRowElement(pugi::xml_node row) {
    // The hint is cleared before the node is detached, so it never points at a removed row.
    if (row == rowHint) rowHint = pugi::xml_node();
    removeXmlNode(row);
}

pugi::xml_node XlsxPatchWriter::State::rowNode(pugi::xml_node worksheet, int32_t row) {
    pugi::xml_node data = sheetData(worksheet);
    // target is the 1-based number stored in "r".
    const int32_t target = row + 1;
    pugi::xml_node start = data.child("row");
    if (rowsAscending) {
        // Rows in strictly ascending order: the last row and the row found
        // last let sequential writes skip the scan.
        pugi::xml_node last = lastRowOf(data);
        // A target past the last row is appended at once. This is the common case when rows are
        // written top to bottom.
        if (!last || rowNumber(last) < target) {
            pugi::xml_node made = data.append_child("row");
            made.append_attribute("r") = target;
            return rowHint = made;
        }
        if (rowNumber(last) == target) return rowHint = last;
        // The scan only moves forward, so the hint can start it only when the hint's number does
        // not pass the target.
        if (rowHint && rowNumber(rowHint) <= target) start = rowHint;
    } else {
        // Rows out of order: a row of that number anywhere is the row, so
        // that no number is ever given to two rows.
        for (pugi::xml_node r = start; r; r = r.next_sibling("row")) {
            // When no row has the number, control falls through to the ordered scan below, which
            // inserts before the first larger number or appends.
            if (rowNumber(r) == target) return r;
        }
    }
    for (pugi::xml_node r = start; r; r = r.next_sibling("row")) {
        const int32_t n = rowNumber(r);
        // For example, rows 1, 3 and 7 with target 5: the scan passes 1 and 3, meets 7, and
        // inserts 5 before it. Ascending order is therefore kept.
        if (n == target) return rowHint = r;
        if (n > target) {
            pugi::xml_node made = data.insert_child_before("row", r);
            made.append_attribute("r") = target;
            return rowHint = made;
        }
    }
    pugi::xml_node made = data.append_child("row");
    made.append_attribute("r") = target;
    return rowHint = made;
}

// Unlike rowNode, this never creates a row. Null means that no row with that number exists.
pugi::xml_node XlsxPatchWriter::State::findRow(pugi::xml_node worksheet, int32_t row) {
    pugi::xml_node data = worksheet.child("sheetData");
    const int32_t target = row + 1;
    pugi::xml_node start = data.child("row");
    if (rowsAscending) {
        pugi::xml_node last = lastRowOf(data);
        // In ascending mode a target past the last row cannot exist, and a row larger than the
        // target ends the scan early.
        if (!last || rowNumber(last) < target) return pugi::xml_node();
        if (rowHint && rowNumber(rowHint) <= target) start = rowHint;
        for (pugi::xml_node r = start; r; r = r.next_sibling("row")) {
            const int32_t n = rowNumber(r);
            if (n == target) return rowHint = r;
            if (n > target) break;
        }
        return pugi::xml_node();
    }
    // In unordered mode every row is checked, and the hint is left as it is.
    for (pugi::xml_node r = start; r; r = r.next_sibling("row")) {
        if (rowNumber(r) == target) return r;
    }
    return pugi::xml_node();
}

// The row is created if it is missing. The cell is matched by exact "r" text; otherwise it is
// inserted before the first cell of a greater column, so "B3" goes between "A3" and "C3".
pugi::xml_node XlsxPatchWriter::State::cellNode(pugi::xml_node worksheet, int32_t row, int32_t col) {
    pugi::xml_node r = rowNode(worksheet, row);
    const std::string ref = cellRef(row, col);
    for (pugi::xml_node c = r.child("c"); c; c = c.next_sibling("c")) {
        const char* text = c.attribute("r").value();
        if (ref == text) return c;
        int32_t cRow = 0, cCol = 0;
        // Cells whose reference does not parse are passed over when choosing the place.
        if (parseA1Ref(text, cRow, cCol) && cCol > col) {
            pugi::xml_node made = r.insert_child_before("c", c);
            made.append_attribute("r") = ref.c_str();
            return made;
        }
    }
    pugi::xml_node made = r.append_child("c");
    made.append_attribute("r") = ref.c_str();
    return made;
}

pugi::xml_node XlsxPatchWriter::State::findCell(pugi::xml_node worksheet, int32_t row, int32_t col) {
    pugi::xml_node r = findRow(worksheet, row);
    if (!r) return pugi::xml_node();
    const std::string ref = cellRef(row, col);
    for (pugi::xml_node c = r.child("c"); c; c = c.next_sibling("c")) {
        // Matching is by exact reference text, as in cellNode.
        if (ref == c.attribute("r").value()) return c;
    }
    return pugi::xml_node();
}

bool XlsxPatchWriter::State::findMergeAt(pugi::xml_node worksheet, int32_t row, int32_t col, int32_t& lastRow,
                                         int32_t& lastCol) {
    // Without a mergeCells element there is nothing to find, and the index is not built.
    if (!worksheet.child("mergeCells")) return false;
    const XlsxSheetMerges& merges = sheetMerges(worksheet);
    // Only merges spanning more than one column are indexed, by their top-left cell. The range
    // returned is the first such merge added at that cell.
    const auto at = merges.wideAt.find(XlsxProbeSheet::cellKey(row, col));
    if (at == merges.wideAt.end()) return false;
    const XlsxMerge& m = merges.entries[static_cast<size_t>(at->second)].range;
    lastRow = m.lastRow;
    lastCol = m.lastCol;
    return true;
}

XlsxSheetMerges& XlsxPatchWriter::State::sheetMerges(pugi::xml_node worksheet) {
    // The index is built on first use from the current mergeCells. Code that rewrites merges in
    // place resets mergeIndex so that it is rebuilt.
    if (!mergeIndex) mergeIndex = std::make_unique<XlsxSheetMerges>(worksheet.child("mergeCells"));
    return *mergeIndex;
}

// ---------------------------------------------------------------------------
// The index of a sheet's merges.

XlsxSheetMerges::XlsxSheetMerges(pugi::xml_node mergeCells) {
    for (pugi::xml_node m : mergeCells.children("mergeCell")) add(m);
    // An entry whose ref does not parse gets a range with last before first. It matches no cell,
    // yet keeps lookup positions aligned with entries.
    std::vector<XlsxMerge> ranges(entries.size(), XlsxMerge{0, -1, 0, -1});  // one that holds no cell
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].parsed) ranges[i] = entries[i].range;
    }
    // lookup covers the entries present at construction. Later calls to add() update entries,
    // wideAt and refCount, but not lookup.
    lookup = XlsxMergeLookup(ranges);
}

void XlsxSheetMerges::add(pugi::xml_node node) {
    Entry e;
    e.node = node;
    const char* ref = node.attribute("ref").value();
    e.parsed = parseA1Range(ref, e.range.firstRow, e.range.lastRow, e.range.firstCol, e.range.lastCol);
    const int32_t index = static_cast<int32_t>(entries.size());
    // Merges with the same top-left cell form a chain through nextAtFirstCell, in the order they
    // were added. wideAt points at the head of the chain, and the new entry is linked at the tail.
    if (e.parsed && e.range.firstCol < e.range.lastCol) {
        const auto [at, first] = wideAt.try_emplace(XlsxProbeSheet::cellKey(e.range.firstRow, e.range.firstCol), index);
        if (!first) {
            int32_t last = at->second;
            while (entries[static_cast<size_t>(last)].nextAtFirstCell >= 0)
                last = entries[static_cast<size_t>(last)].nextAtFirstCell;
            entries[static_cast<size_t>(last)].nextAtFirstCell = index;
        }
    }
    // refCount counts entries per ref text, so duplicate merges are tracked and merge() can see
    // whether a ref is present.
    ++refCount[ref];
    ++count;
    entries.push_back(e);
}

void XlsxSheetMerges::remove(int32_t entry) {
    Entry& e = entries[static_cast<size_t>(entry)];
    // A second removal does nothing. Entries stay in the vector, so the indices held by wideAt,
    // chains and lookup stay valid.
    if (e.gone) return;
    e.gone = true;
    if (const auto it = refCount.find(e.node.attribute("ref").value()); it != refCount.end() && --it->second == 0)
        refCount.erase(it);
    --count;
    if (e.parsed && e.range.firstCol < e.range.lastCol) {
        const auto at = wideAt.find(XlsxProbeSheet::cellKey(e.range.firstRow, e.range.firstCol));
        // The head is replaced by its successor, or the key is dropped when the chain ends.
        // Otherwise the walk finds the predecessor and links past the entry.
        if (at->second == entry) {
            if (e.nextAtFirstCell >= 0) {
                at->second = e.nextAtFirstCell;
            } else {
                wideAt.erase(at);
            }
        } else {
            int32_t before = at->second;
            while (entries[static_cast<size_t>(before)].nextAtFirstCell != entry)
                before = entries[static_cast<size_t>(before)].nextAtFirstCell;
            entries[static_cast<size_t>(before)].nextAtFirstCell = e.nextAtFirstCell;
        }
    }
    removeXmlNode(e.node);
}

// ---------------------------------------------------------------------------
// Values.

namespace {

// The cell to write a value into, emptied; empty when nothing is written.
pugi::xml_node cellForValue(XlsxPatchWriter::State& s, int32_t row, int32_t col, pugi::xml_node& worksheet) {
    // The bounds check comes first, so a write outside the sheet never opens the sheet for
    // editing.
    if (!cellInSheet(row, col)) return pugi::xml_node();
    worksheet = s.editSheet();
    if (!worksheet) return pugi::xml_node();
    pugi::xml_node c = s.cellNode(worksheet, row, col);
    // Only "r" and "s" survive, so a new value keeps the cell's style but not its old type or
    // content.
    clearCellContent(c);
    return c;
}

}  // namespace

void XlsxPatchWriter::setText(int32_t row, int32_t col, const WStr& text) {
    pugi::xml_node ws;
    pugi::xml_node c = cellForValue(*state_, row, col, ws);
    if (!c) return;
    // Stored as an inline string, so no shared-string table has to change.
    setInlineText(c, storedCellText(text));
    // Only a new cell can widen the box, so widening is enough here.
    extendDimension(ws, row, row, col, col);
}

void XlsxPatchWriter::setNumber(int32_t row, int32_t col, double value) {
    pugi::xml_node ws;
    pugi::xml_node c = cellForValue(*state_, row, col, ws);
    if (!c) return;
    if (std::isfinite(value)) {
        char buffer[32];
        // 15 significant digits, so 0.1 + 0.2 is written "0.3" and 1e20 is written "1e+20".
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        c.append_child("v").text().set(buffer);
    } else {
        // A cell value cannot hold an infinity or NaN: the cell shows #NUM!.
        c.append_attribute("t") = "e";
        c.append_child("v").text().set("#NUM!");
    }
    extendDimension(ws, row, row, col, col);
}

void XlsxPatchWriter::setNumberText(int32_t row, int32_t col, const WStr& text) {
    pugi::xml_node ws;
    pugi::xml_node c = cellForValue(*state_, row, col, ws);
    if (!c) return;
    const std::string utf8 = wstrToUtf8(text);
    // Text that passes is stored exactly as given, without going through a double. So "0.10" keeps
    // its trailing zero, while "1,5" is stored as text.
    if (isCellNumberText(utf8)) {
        c.append_child("v").text().set(utf8.c_str());
    } else {
        // Not a number a cell can hold: kept as text rather than spoiling
        // the package.
        setInlineText(c, storedCellText(text));
    }
    extendDimension(ws, row, row, col, col);
}

void XlsxPatchWriter::setBool(int32_t row, int32_t col, bool value) {
    pugi::xml_node ws;
    pugi::xml_node c = cellForValue(*state_, row, col, ws);
    if (!c) return;
    c.append_attribute("t") = "b";
    // Written as "1" or "0", two of the forms readXlsxCell reads back as a boolean.
    c.append_child("v").text().set(value ? "1" : "0");
    extendDimension(ws, row, row, col, col);
}

// ---------------------------------------------------------------------------
// Clearing.

void XlsxPatchWriter::clearCell(int32_t row, int32_t col, std::vector<XlsxMerge>* removedMerges) {
    // Clearing removes package merges that hold the cell first. Then it either empties the cell
    // while keeping a border-less style, or removes the cell, and with it a row left bare, and
    // rebuilds the dimension.
    State& s = *state_;
    if (!cellInSheet(row, col)) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;

    // Merges that came with the package and hold the cell go, in document
    // order; merges made since open stay.
    if (pugi::xml_node mergeCells = ws.child("mergeCells")) {
        XlsxSheetMerges& merges = s.sheetMerges(ws);
        std::vector<int32_t> holders;
        merges.lookup.allHolding(row, col, holders);
        // Entry indices follow mergeCells document order, so the sort turns the lookup's result
        // into that order.
        std::sort(holders.begin(), holders.end());
        for (const int32_t i : holders) {
            const XlsxSheetMerges::Entry& e = merges.entries[static_cast<size_t>(i)];
            // The key is built as merge() builds it, sheet path and ref joined by a line feed, so
            // merges recorded there are skipped.
            if (e.gone || s.madeMerges.count(s.sheetPath + "\n" + e.node.attribute("ref").value()) != 0) continue;
            if (removedMerges) removedMerges->push_back(e.range);
            merges.remove(i);
        }
        if (merges.count == 0) {
            removeXmlNode(mergeCells);
            s.mergeIndex.reset();  // another mergeCells element may follow
        } else {
            setAttrInt(mergeCells, "count", merges.count);
        }
    }

    pugi::xml_node c = s.findCell(ws, row, col);
    if (!c) return;
    if (pugi::xml_attribute style = c.attribute("s")) {
        // When a border-less copy of the style exists, the cell stays as an empty styled cell. The
        // dimension is then unchanged, since the cell still exists.
        const int32_t plain = s.xfWithoutBorder(style.as_int(0));
        if (plain != kExlUnset) {
            clearCellContent(c);
            setAttrInt(c, "s", plain);
            return;
        }
    }
    // No style, or no border-less copy of it: the cell goes.
    pugi::xml_node r = c.parent();
    removeXmlNode(c);
    // The row goes only when no element is left in it and it has no attribute besides "r". A row
    // that keeps a height or style stays.
    bool onlyR = !r.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    for (pugi::xml_attribute a : r.attributes()) {
        if (std::strcmp(a.name(), "r") != 0) onlyR = false;
    }
    if (onlyR) s.removeRowElement(r);
    // The removed cell may have been on the edge of the box, so the dimension is rebuilt rather
    // than widened.
    recomputeDimension(ws);
}

void XlsxPatchWriter::clearSheet() {
    State& s = *state_;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    removeXmlChildren(ws.child("sheetData"));
    removeXmlNode(ws.child("mergeCells"));
    s.mergeIndex.reset();
    // sheetData is empty now, so the row index becomes ascending with no hint, and the dimension
    // below becomes "A1".
    s.resetRowIndex(ws);
    recomputeDimension(ws);
}

// ---------------------------------------------------------------------------
// Rows.

bool XlsxPatchWriter::insertRows(int32_t firstRow, int32_t lastRow) {
    State& s = *state_;
    // Rows, cells, the dimension, merges and row breaks at or below firstRow all move down by n.
    if (firstRow < 0 || lastRow < firstRow || lastRow >= kXlsxMaxRows) return s.fail(u"row range outside the sheet");
    pugi::xml_node ws = s.editSheet();
    if (!ws) return false;
    const int32_t n = lastRow - firstRow + 1;

    // The lowest 0-based row that moves: a row, a merge's last row or a break.
    int64_t lowest = -1;
    pugi::xml_node data = ws.child("sheetData");
    for (pugi::xml_node r : data.children("row")) lowest = std::max<int64_t>(lowest, rowNumber(r) - 1);
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
        int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        if (parseA1Range(m.attribute("ref").value(), r1, r2, c1, c2)) lowest = std::max<int64_t>(lowest, r2);
    }
    for (pugi::xml_node brk : ws.child("rowBreaks").children("brk")) {
        lowest = std::max<int64_t>(lowest, brk.attribute("id").as_llong(0) - 1);
    }
    // The check runs before anything changes, so a refused insert leaves the sheet untouched. For
    // example, with the last row at index 1048570, inserting 10 rows at 100 reaches 1048580 and
    // fails.
    if (lowest >= firstRow && lowest + n >= kXlsxMaxRows) {
        return s.fail(u"inserting rows would push rows past the last row of the sheet");
    }

    for (pugi::xml_node r = lastRowOf(data); r; r = r.previous_sibling("row")) {
        const int32_t number = rowNumber(r);
        // Only rows at 0-based index firstRow or more move. Each moves by the same n, so the order
        // of rows stays as it was.
        if (number - 1 < firstRow) continue;
        r.attribute("r").set_value(static_cast<long long>(number) + n);
        for (pugi::xml_node c : r.children("c")) {
            pugi::xml_attribute ref = c.attribute("r");
            // A cell without "r" is left as it is.
            if (ref) ref.set_value(shiftRef(ref.value(), firstRow, n).c_str());
        }
    }
    if (pugi::xml_node dimension = ws.child("dimension")) {
        pugi::xml_attribute ref = dimension.attribute("ref");
        if (ref) ref.set_value(shiftRange(ref.value(), firstRow, n).c_str());
    }
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
        pugi::xml_attribute ref = m.attribute("ref");
        if (ref) ref.set_value(shiftRange(ref.value(), firstRow, n).c_str());
    }
    // Merge refs were rewritten in place, so the cached index no longer matches them.
    s.mergeIndex.reset();
    for (pugi::xml_node brk : ws.child("rowBreaks").children("brk")) {
        pugi::xml_attribute id = brk.attribute("id");
        // A break id is a 1-based row number, tested like the rows above.
        if (id.as_int(0) - 1 >= firstRow) id.set_value(static_cast<long long>(id.as_int(0)) + n);
    }
    return true;
}

void XlsxPatchWriter::deleteRow(int32_t row) {
    // Deleting a row removes its row element, moves every later row, cell, merge and row break up
    // by one, and shrinks or drops the merges that cover it.
    State& s = *state_;
    if (row < 0 || row >= kXlsxMaxRows) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;

    pugi::xml_node data = ws.child("sheetData");
    for (pugi::xml_node r = data.child("row"); r;) {
        // The next row is taken before the current one may be removed.
        pugi::xml_node next = r.next_sibling("row");
        const int32_t number = rowNumber(r);
        if (number == row + 1) {
            // This goes through removeRowElement, so the row hint cannot be left on a detached
            // row.
            s.removeRowElement(r);
        } else if (number - 1 > row) {
            r.attribute("r").set_value(number - 1);
            for (pugi::xml_node c : r.children("c")) {
                pugi::xml_attribute ref = c.attribute("r");
                int32_t cRow = 0, cCol = 0;
                if (parseA1Ref(ref.value(), cRow, cCol) && cRow >= row + 1) {
                    ref.set_value(cellRef(cRow - 1, cCol).c_str());
                }
            }
        }
        r = next;
    }
    // The dimension is rebuilt from the remaining cells rather than shifted.
    recomputeDimension(ws);

    s.mergeIndex.reset();
    if (pugi::xml_node merges = ws.child("mergeCells")) {
        for (pugi::xml_node m = merges.child("mergeCell"); m;) {
            pugi::xml_node next = m.next_sibling("mergeCell");
            int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
            if (parseA1Range(m.attribute("ref").value(), r1, r2, c1, c2)) {
                bool keep = true;
                // A merge below the row moves up. One that covers it shrinks by a row, or goes
                // when it was one row high. One above it is unchanged. For example, A3:B5 (rows
                // 2..4) with row 3 deleted becomes A3:B4.
                if (row < r1) {
                    --r1;
                    --r2;
                } else if (row <= r2) {
                    if (r1 == r2) {
                        keep = false;
                    } else {
                        --r2;
                    }
                }
                if (keep) {
                    // Written in the two-sided form even when only one cell is left.
                    setAttrText(m, "ref", rangeRefAlways(r1, r2, c1, c2).c_str());
                } else {
                    removeXmlNode(m);
                }
            }
            m = next;
        }
        // The element is dropped when no merge is left in it; otherwise its count is updated.
        tidyMergeCells(ws);
    }

    if (pugi::xml_node rowBreaks = ws.child("rowBreaks")) {
        for (pugi::xml_node brk = rowBreaks.child("brk"); brk;) {
            pugi::xml_node next = brk.next_sibling("brk");
            const int32_t id = brk.attribute("id").as_int(0);
            // A break on the deleted row is removed, and later breaks move up by one.
            if (id == row + 1) {
                removeXmlNode(brk);
            } else if (id > row + 1) {
                brk.attribute("id").set_value(id - 1);
            }
            brk = next;
        }
        setBreakCounts(rowBreaks);
    }
}

// ---------------------------------------------------------------------------
// Merges.

void XlsxPatchWriter::merge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    State& s = *state_;
    // Both corners must lie inside the sheet. Their order is fixed afterwards, so reversed corners
    // are accepted.
    if (!cellInSheet(firstRow, firstCol) || !cellInSheet(lastRow, lastCol)) return;
    if (lastRow < firstRow) std::swap(firstRow, lastRow);
    if (lastCol < firstCol) std::swap(firstCol, lastCol);
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    s.sheetData(ws);
    pugi::xml_node mergeCells = ensureWorksheetChild(ws, "mergeCells");
    XlsxSheetMerges& merges = s.sheetMerges(ws);
    const std::string ref = rangeRefAlways(firstRow, lastRow, firstCol, lastCol);
    // The ref is recorded even when it already exists, so clearCell keeps this merge from then on.
    s.madeMerges.insert(s.sheetPath + "\n" + ref);

    // A ref already present adds no duplicate element. The borders below are still adjusted, but
    // the count and dimension stay as they were.
    const bool known = merges.refCount.contains(ref);
    if (!known) {
        pugi::xml_node m = mergeCells.append_child("mergeCell");
        m.append_attribute("ref") = ref.c_str();
        merges.add(m);
    }

    // Cells inside a merge over several columns lose their right border.
    if (lastCol > firstCol) {
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            for (int32_t col = firstCol; col <= lastCol; ++col) {
                // Only cells that exist and carry a style are changed, and no cells are created.
                pugi::xml_node c = s.findCell(ws, r, col);
                if (!c || !c.attribute("s")) continue;
                const int32_t xf = s.xfWithoutRightBorder(c.attribute("s").as_int(0));
                if (xf != kExlUnset) setAttrInt(c, "s", xf);
            }
        }
    }
    if (known) return;
    // The count is taken from the index, which includes the merge just added.
    setAttrInt(mergeCells, "count", merges.count);
    extendDimension(ws, firstRow, lastRow, firstCol, lastCol);
}
