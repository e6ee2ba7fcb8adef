/*
 * Writes A1 reference text from 0-based indices and keeps a worksheet's XML in the shape the
 * schema requires while the patch writer edits it. ensureWorksheetChild uses kWorksheetOrder as a
 * ranking to place a newly created element between the children already present. The dimension's
 * ref is kept by two functions: extendDimension widens it by a range, and recomputeDimension
 * rebuilds it from every cell's "r". sortRowCells puts the cells of each row back into column
 * order after edits.
 */
#include "workbook/xlsx/xlsx_sheet_xml.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/text.h"
#include "workbook/exl_ref.h"
#include "workbook/xlsx/xlsx_reader.h"

namespace {

// Children of worksheet in the order the schema requires.
constexpr const char* kWorksheetOrder[] = {
    "sheetPr",         "dimension",      "sheetViews",       "sheetFormatPr",
    "cols",            "sheetData",      "sheetCalcPr",      "sheetProtection",
    "protectedRanges", "scenarios",      "autoFilter",       "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells",     "phoneticPr",
    "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions",
    "pageMargins",     "pageSetup",      "headerFooter",     "rowBreaks",
    "colBreaks",       "customProperties", "cellWatches",    "ignoredErrors",
    "smartTags",       "drawing",        "legacyDrawing",    "legacyDrawingHF",
    "drawingHF",       "picture",        "oleObjects",       "controls",
    "webPublishItems", "tableParts",     "extLst",
};

// Returns the element's position in kWorksheetOrder, or -1 for a name the table does not know.
int worksheetRank(const char* name) {
    int rank = 0;
    for (const char* known : kWorksheetOrder) {
        if (std::strcmp(known, name) == 0) return rank;
        ++rank;
    }
    return -1;
}

}  // namespace

std::string cellRef(int32_t row, int32_t col) {
    // The row number is formed in 64 bits, so row + 1 cannot overflow. For example, row 0 and
    // column 27 give "AB1".
    return wstrToAscii(excelColLetters(static_cast<uint32_t>(col))) +
           std::to_string(static_cast<int64_t>(row) + 1);
}

std::string rangeRefAlways(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    return cellRef(firstRow, firstCol) + ":" + cellRef(lastRow, lastCol);
}

std::string rangeRef(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    // A single cell gives "B3", and a larger range gives "B3:D4".
    if (firstRow == lastRow && firstCol == lastCol) return cellRef(firstRow, firstCol);
    return rangeRefAlways(firstRow, lastRow, firstCol, lastCol);
}

pugi::xml_node ensureWorksheetChild(pugi::xml_node worksheet, const char* name) {
    pugi::xml_node found = worksheet.child(name);
    // A child that already exists is returned where it stands, even when it is out of schema
    // order.
    if (found) return found;
    const int rank = worksheetRank(name);
    // Because it is overwritten by each lower-ranked child, after ends as the last such child in
    // document order.
    pugi::xml_node after;   // the last child the schema puts before the new one
    pugi::xml_node before;  // the first child the schema puts after it
    for (pugi::xml_node child : worksheet.children()) {
        if (child.type() != pugi::node_element) continue;
        const int childRank = worksheetRank(child.name());
        // Elements the table does not know are ignored when choosing the place.
        if (childRank < 0) continue;
        if (childRank < rank) {
            after = child;
        } else if (!before) {
            before = child;
        }
    }
    // For example, mergeCells (rank 14) among sheetData (5) and pageMargins (20) goes right after
    // sheetData. An unknown name (rank -1) goes before the first known child.
    if (after) return worksheet.insert_child_after(name, after);
    if (before) return worksheet.insert_child_before(name, before);
    return worksheet.append_child(name);
}

void extendDimension(pugi::xml_node worksheet, int32_t firstRow, int32_t lastRow, int32_t firstCol,
                     int32_t lastCol) {
    pugi::xml_node dimension = ensureWorksheetChild(worksheet, "dimension");
    pugi::xml_attribute ref = dimension.attribute("ref");
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    // A readable ref is merged with the new range. For example, "A1:C3" widened by row 4, column 1
    // becomes "A1:C5". A missing or unreadable ref is simply replaced by the given range.
    if (ref && parseA1Range(ref.value(), r1, r2, c1, c2)) {
        firstRow = std::min(firstRow, r1);
        lastRow = std::max(lastRow, r2);
        firstCol = std::min(firstCol, c1);
        lastCol = std::max(lastCol, c2);
    }
    if (!ref) ref = dimension.append_attribute("ref");
    ref.set_value(rangeRef(firstRow, lastRow, firstCol, lastCol).c_str());
}

void recomputeDimension(pugi::xml_node worksheet) {
    bool any = false;
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        for (pugi::xml_node c : row.children("c")) {
            int32_t r = 0, col = 0;
            // Cells whose "r" does not parse do not affect the box.
            if (!parseA1Ref(c.attribute("r").value(), r, col)) continue;
            if (!any) {
                r1 = r2 = r;
                c1 = c2 = col;
                any = true;
            } else {
                r1 = std::min(r1, r);
                r2 = std::max(r2, r);
                c1 = std::min(c1, col);
                c2 = std::max(c2, col);
            }
        }
    }
    pugi::xml_node dimension = ensureWorksheetChild(worksheet, "dimension");
    pugi::xml_attribute ref = dimension.attribute("ref");
    if (!ref) ref = dimension.append_attribute("ref");
    // A worksheet without any cell gets "A1".
    ref.set_value(any ? rangeRef(r1, r2, c1, c2).c_str() : "A1");
}

int32_t cellColumn(pugi::xml_node c) {
    int32_t row = 0, col = 0;
    return parseA1Ref(c.attribute("r").value(), row, col) ? col : kExlUnset;
}

void sortRowCells(pugi::xml_node worksheet) {
    // Both vectors are cleared and reused for each row to avoid a new allocation per row.
    std::vector<std::pair<int32_t, pugi::xml_node>> cells;
    std::vector<pugi::xml_node> others;
    for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        cells.clear();
        bool ordered = true;
        for (pugi::xml_node c : row.children("c")) {
            const int32_t col = cellColumn(c);
            // Equal columns still count as ordered; only a decrease forces a sort.
            if (!cells.empty() && col < cells.back().first) ordered = false;
            cells.emplace_back(col, c);
        }
        // A row already in order is left untouched, so its layout stays byte for byte the same.
        if (ordered) continue;
        others.clear();
        for (pugi::xml_node child : row.children()) {
            // Text, comments and any other non-"c" children are kept aside, so nothing of the row
            // is lost.
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "c") != 0) {
                others.push_back(child);
            }
        }
        // The sort is stable, so cells sharing a column, or unparseable ones that share kExlUnset,
        // keep their relative order.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The row keeps its element and attributes; cells come first, in
        // column order, then the row's other children in their order.
        for (const auto& cell : cells) row.append_move(cell.second);
        // append_move detaches each node and puts it at the end. After both loops the row holds
        // exactly its former children in the new order.
        for (pugi::xml_node other : others) row.append_move(other);
    }
}

void appendDefaultPageMargins(pugi::xml_node margins) {
    // append_attribute adds an attribute rather than replacing one, so this is meant for a freshly
    // created element.
    margins.append_attribute("left") = "0.7";
    margins.append_attribute("right") = "0.7";
    margins.append_attribute("top") = "0.75";
    margins.append_attribute("bottom") = "0.75";
    margins.append_attribute("header") = "0.3";
    margins.append_attribute("footer") = "0.3";
}
