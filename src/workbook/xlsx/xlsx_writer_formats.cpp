// XlsxPatchWriter: cell formats and page layout.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/text.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/xlsx/xlsx_writer_state.h"
#include "workbook/xlsx/xlsx_xml_part.h"

namespace {

// Edits the workbook's style sheet part and the worksheet being edited so cells get formats,
// columns widths, rows heights or hiding, and pages a layout. Each State style helper loads
// xl/styles.xml into a fresh document, appends border or xf entries (and, for a new size, a font),
// rewrites the collection count attributes and stores the part back; it then records the resulting
// xf index in a cache, so the same request later returns that index without reloading the part.
// The writer's methods check bounds, get the worksheet from editSheet and write the chosen xf
// index into cell "s" attributes, over a whole merge when one covers the cell.
constexpr const char* kStylesPart = "xl/styles.xml";

// Codes 1 to 3 map to alignment names; any other code gives null, so the caller leaves the
// horizontal attribute unset.
const char* horizontalName(int32_t code) {
    switch (code) {
        case 1: return "left";
        case 2: return "center";
        case 3: return "right";
        default: return nullptr;
    }
}

// Here 0 means top, unlike the horizontal codes; any code outside 0 to 2 gives null and leaves the
// vertical attribute unset.
const char* verticalName(int32_t code) {
    switch (code) {
        case 0: return "top";
        case 1: return "center";
        case 2: return "bottom";
        default: return nullptr;
    }
}

WStr indexText(int32_t index) { return intText(index, false, 1); }

// True only for a text node made entirely of spaces, tabs, CR and LF, which includes an empty one;
// sameXml skips such nodes.
bool isWhiteSpaceText(pugi::xml_node node) {
    if (node.type() != pugi::node_pcdata) return false;
    for (const char* p = node.value(); *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    }
    return true;
}

// Equal elements: same name, same attributes (in any order), and equal
// content in the same order (text made only of white space aside).
bool sameXml(pugi::xml_node a, pugi::xml_node b) {
    // Element values are empty, so for elements this compares node type and name; text nodes
    // compare their content here.
    if (a.type() != b.type() || std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0) {
        return false;
    }
    // The counts must match because the loop below only looks up a's names in b, and would miss an
    // extra attribute on b.
    const auto attributesOf = [](pugi::xml_node n) { return std::distance(n.attributes_begin(), n.attributes_end()); };
    if (attributesOf(a) != attributesOf(b)) return false;
    for (pugi::xml_attribute attr : a.attributes()) {
        pugi::xml_attribute other = b.attribute(attr.name());
        if (!other || std::strcmp(attr.value(), other.value()) != 0) return false;
    }
    // Steps past white-space text so that indentation never makes two formats differ.
    auto next = [](pugi::xml_node n) {
        while (n && isWhiteSpaceText(n)) n = n.next_sibling();
        return n;
    };
    pugi::xml_node x = next(a.first_child());
    pugi::xml_node y = next(b.first_child());
    for (; x && y; x = next(x.next_sibling()), y = next(y.next_sibling())) {
        if (!sameXml(x, y)) return false;
    }
    // Both child lists must end together; if a has two children and b has three, the result is
    // false.
    return !x && !y;
}

// Only mapped codes write attributes, so an unmapped code keeps whatever alignment a copied xf
// already had.
void setAlignment(pugi::xml_node alignment, int32_t horizontal, int32_t vertical) {
    if (const char* h = horizontalName(horizontal)) setAttrText(alignment, "horizontal", h);
    if (const char* v = verticalName(vertical)) setAttrText(alignment, "vertical", v);
}

// Creates the pageMargins element, with its defaults, when the sheet has none.
void ensurePageMargins(pugi::xml_node worksheet) {
    if (worksheet.child("pageMargins")) return;
    appendDefaultPageMargins(ensureWorksheetChild(worksheet, "pageMargins"));
}

// Ensures pageMargins exists before pageSetup is found or created.
pugi::xml_node ensurePageSetup(pugi::xml_node worksheet) {
    ensurePageMargins(worksheet);
    return ensureWorksheetChild(worksheet, "pageSetup");
}

// Row and column are zero-based and must lie inside the workbook's limits.
bool inSheet(int32_t row, int32_t col) {
    return row >= 0 && col >= 0 && row < kXlsxMaxRows && col < kXlsxMaxColumns;
}

// Widths, heights and margins a worksheet can hold.
bool usableLength(double value) { return std::isfinite(value) && value >= 0; }

// Adds a col covering only the one-based column number, placed before `before` to keep column
// order, or at the end when `before` is null; customWidth marks the width as set.
void appendSingleColumn(pugi::xml_node cols, pugi::xml_node before, int32_t number, double width) {
    pugi::xml_node col = before ? cols.insert_child_before("col", before) : cols.append_child("col");
    col.append_attribute("min") = number;
    col.append_attribute("max") = number;
    setAttrDouble(col, "width", width);
    col.append_attribute("customWidth") = 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cell formats in the style sheet.

int32_t XlsxPatchWriter::State::findOrAddCellFormat(int32_t numFmtId, int32_t horizontal, int32_t vertical,
                                                    bool border, int32_t fontSize) {
    // All five arguments form the key, so one combination maps to exactly one xf index for the
    // life of this State.
    const CellFormatKey key{numFmtId, horizontal, vertical, border, fontSize};
    const auto cached = cellFormatCache.find(key);
    if (cached != cellFormatCache.end()) return cached->second;

    pugi::xml_document doc;
    // On a load failure nothing is cached, so a later call tries again.
    if (!loadPart(kStylesPart, doc)) return kExlUnset;
    pugi::xml_node ss = doc.child("styleSheet");
    pugi::xml_node fonts = ss.child("fonts"), borders = ss.child("borders"), cellXfs = ss.child("cellXfs");
    // Every collection must exist; new xf entries refer to fill 0 and cell style 0.
    if (!fonts || !ss.child("fills") || !borders || !ss.child("cellStyleXfs") || !cellXfs) {
        fail(u"styles.xml missing required style collections");
        return kExlUnset;
    }
    int32_t fontId = 0;
    // A positive size appends a new font whose id is the count before the append, e.g. 3 fonts
    // give fontId 3; zero or less uses font 0.
    if (fontSize > 0) {
        fontId = countChildren(fonts, "font");
        pugi::xml_node font = fonts.append_child("font");
        font.append_child("sz").append_attribute("val") = fontSize;
        font.append_child("name").append_attribute("val") = "Calibri";
        setCountAttr(fonts, "font");
    }
    int32_t borderId = 0;
    // A bordered format gets a fresh thin border on all four sides with automatic color, plus an
    // empty diagonal; its id is likewise the count before the append.
    if (border) {
        borderId = countChildren(borders, "border");
        pugi::xml_node made = borders.append_child("border");
        for (const char* side : {"left", "right", "top", "bottom"}) {
            pugi::xml_node edge = made.append_child(side);
            edge.append_attribute("style") = "thin";
            edge.append_child("color").append_attribute("auto") = "1";
        }
        made.append_child("diagonal");
        setCountAttr(borders, "border");
    }
    // The count before appending is the new xf's zero-based index.
    const int32_t index = countChildren(cellXfs, "xf");
    pugi::xml_node xf = cellXfs.append_child("xf");
    xf.append_attribute("numFmtId") = numFmtId;
    xf.append_attribute("fontId") = fontId;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = borderId;
    xf.append_attribute("xfId") = 0;
    // Apply flags are set only for the parts this format changes.
    if (numFmtId != 0) xf.append_attribute("applyNumberFormat") = "1";
    if (fontSize > 0) xf.append_attribute("applyFont") = "1";
    if (border) xf.append_attribute("applyBorder") = "1";
    // An alignment element is added only when at least one code maps to a name.
    if (horizontalName(horizontal) || verticalName(vertical)) {
        xf.append_attribute("applyAlignment") = "1";
        setAlignment(xf.append_child("alignment"), horizontal, vertical);
    }
    setCountAttr(cellXfs, "xf");
    storePart(kStylesPart, doc);
    cellFormatCache.emplace(key, index);
    return index;
}

// Returns the xf-th xf node, or a null node after recording a failure when the index is out of
// range.
pugi::xml_node XlsxPatchWriter::State::styleXf(pugi::xml_node cellXfs, int32_t xf) {
    pugi::xml_node node = nthChild(cellXfs, "xf", xf);
    if (!node) fail(u"cell style index out of range: " + indexText(xf));
    return node;
}

int32_t XlsxPatchWriter::State::alignedXf(int32_t baseXf, int32_t horizontal, int32_t vertical) {
    const AlignedFormatKey key{baseXf, horizontal, vertical};
    const auto cached = alignedXfCache.find(key);
    if (cached != alignedXfCache.end()) return cached->second;

    pugi::xml_document doc;
    if (!loadPart(kStylesPart, doc)) return kExlUnset;
    pugi::xml_node cellXfs = doc.child("styleSheet").child("cellXfs");
    if (!cellXfs) {
        fail(u"styles.xml missing cellXfs");
        return kExlUnset;
    }
    pugi::xml_node base = styleXf(cellXfs, baseXf);
    if (!base) return kExlUnset;
    // The count before the copy is appended, which is also the index the copy gets if it is kept.
    const int32_t count = countChildren(cellXfs, "xf");
    pugi::xml_node copy = cellXfs.append_copy(base);
    setAttrText(copy, "applyAlignment", "1");
    pugi::xml_node alignment = copy.child("alignment");
    if (!alignment) alignment = copy.prepend_child("alignment");  // first child of xf by its schema
    setAlignment(alignment, horizontal, vertical);

    // A format equal to one already there is that one: repeated calls on a
    // large sheet must not run the workbook past its format limit.
    int32_t index = 0;
    // Only the first count entries are compared, so the copy is never matched against itself; the
    // earliest equal xf wins, e.g. a base already centered matches itself and its own index
    // returns.
    for (pugi::xml_node xf = cellXfs.child("xf"); index < count; xf = xf.next_sibling("xf"), ++index) {
        if (sameXml(xf, copy)) break;
    }
    // No match means the copy stays at index count and the part is stored; on a match the document
    // is dropped, so the appended copy never reaches styles.xml.
    if (index == count) {
        setCountAttr(cellXfs, "xf");
        storePart(kStylesPart, doc);
    }
    alignedXfCache.emplace(key, index);
    return index;
}

// Returns an xf like the given one but with border 0, reusing the xf itself when it already has
// none.
int32_t XlsxPatchWriter::State::xfWithoutBorder(int32_t xf) {
    const auto cached = noBorderXfCache.find(xf);
    if (cached != noBorderXfCache.end()) return cached->second;

    pugi::xml_document doc;
    if (!loadPart(kStylesPart, doc)) return kExlUnset;
    pugi::xml_node cellXfs = doc.child("styleSheet").child("cellXfs");
    if (!cellXfs) {
        fail(u"styles.xml missing cellXfs");
        return kExlUnset;
    }
    pugi::xml_node node = styleXf(cellXfs, xf);
    if (!node) return kExlUnset;
    if (node.attribute("borderId").as_int(0) == 0) {
        noBorderXfCache.emplace(xf, xf);
        return xf;
    }
    // The copy keeps every other attribute and child of the original, and without applyBorder.
    const int32_t index = countChildren(cellXfs, "xf");
    pugi::xml_node copy = cellXfs.append_copy(node);
    setAttrInt(copy, "borderId", 0);
    copy.remove_attribute("applyBorder");
    setCountAttr(cellXfs, "xf");
    storePart(kStylesPart, doc);
    noBorderXfCache.emplace(xf, index);
    return index;
}

// Returns an xf whose border lacks a right edge; an xf with border 0 or no styled right edge is
// returned unchanged and cached as its own answer.
int32_t XlsxPatchWriter::State::xfWithoutRightBorder(int32_t xf) {
    const auto cached = noRightBorderXfCache.find(xf);
    if (cached != noRightBorderXfCache.end()) return cached->second;

    pugi::xml_document doc;
    if (!loadPart(kStylesPart, doc)) return kExlUnset;
    pugi::xml_node ss = doc.child("styleSheet");
    pugi::xml_node borders = ss.child("borders"), cellXfs = ss.child("cellXfs");
    if (!borders || !cellXfs) {
        fail(u"styles.xml missing borders/cellXfs");
        return kExlUnset;
    }
    pugi::xml_node node = styleXf(cellXfs, xf);
    if (!node) return kExlUnset;
    const int32_t borderId = node.attribute("borderId").as_int(0);
    if (borderId == 0) {
        noRightBorderXfCache.emplace(xf, xf);
        return xf;
    }
    // borderId is taken as a zero-based index into the borders collection.
    pugi::xml_node border = nthChild(borders, "border", borderId);
    if (!border) {
        fail(u"cell border index out of range: " + indexText(borderId));
        return kExlUnset;
    }
    pugi::xml_node right = border.child("right");
    if (!right || !right.attribute("style")) {
        noRightBorderXfCache.emplace(xf, xf);
        return xf;
    }
    // The border is copied and only its right edge is emptied, so the left, top and bottom edges
    // stay as they were.
    const int32_t newBorder = countChildren(borders, "border");
    pugi::xml_node borderCopy = borders.append_copy(border);
    pugi::xml_node copiedRight = borderCopy.child("right");
    copiedRight.remove_attributes();
    removeXmlChildren(copiedRight);
    setCountAttr(borders, "border");

    // The xf copy points at the new border; nothing here looks for an equal existing border or xf,
    // but the cache stops a second copy for the same input.
    const int32_t index = countChildren(cellXfs, "xf");
    pugi::xml_node copy = cellXfs.append_copy(node);
    setAttrInt(copy, "borderId", newBorder);
    setAttrText(copy, "applyBorder", "1");
    setCountAttr(cellXfs, "xf");
    storePart(kStylesPart, doc);
    noRightBorderXfCache.emplace(xf, index);
    return index;
}

// ---------------------------------------------------------------------------
// Formats of cells.

bool XlsxPatchWriter::applyNewStyle(int32_t row, int32_t col, int32_t numFmtId, int32_t horizontal,
                                    int32_t vertical, bool border, int32_t fontSize) {
    // A cell outside the sheet counts as success with no change; false means only that the format
    // could not be made.
    if (!inSheet(row, col)) return true;
    const int32_t xf = state_->findOrAddCellFormat(numFmtId, horizontal, vertical, border, fontSize);
    if (xf == kExlUnset) return false;
    applyStyleIndex(row, col, xf);
    return true;
}

void XlsxPatchWriter::applyStyleIndex(int32_t row, int32_t col, int32_t xf) {
    State& s = *state_;
    if (!inSheet(row, col) || xf == kExlUnset) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    int32_t lastRow = row, lastCol = col;
    // When a merge covers the cell, lastRow and lastCol become its last row and column; otherwise
    // they stay at row and col and only one cell is set, e.g. a merge ending at (2, 3) from (1, 1)
    // covers six cells.
    const bool merged = s.findMergeAt(ws, row, col, lastRow, lastCol);
    if (merged) {
        // Every cell of a merge over several columns, the rightmost too,
        // carries the format without right border.
        xf = s.xfWithoutRightBorder(xf);
        if (xf == kExlUnset) return;
        // Clamping keeps a merge reaching past the sheet's limits from looping over nonexistent
        // cells.
        lastRow = std::min(lastRow, kXlsxMaxRows - 1);
        lastCol = std::min(lastCol, kXlsxMaxColumns - 1);
    }
    for (int32_t r = row; r <= lastRow; ++r) {
        for (int32_t c = col; c <= lastCol; ++c) setAttrInt(s.cellNode(ws, r, c), "s", xf);
    }
    // The sheet's dimension is widened to cover every cell just written.
    extendDimension(ws, row, lastRow, col, lastCol);
}

bool XlsxPatchWriter::applyAlignedStyle(int32_t row, int32_t col, int32_t baseXf, int32_t horizontal,
                                        int32_t vertical) {
    if (!inSheet(row, col)) return true;
    const int32_t xf = state_->alignedXf(baseXf, horizontal, vertical);
    if (xf == kExlUnset) return false;
    applyStyleIndex(row, col, xf);
    return true;
}

bool XlsxPatchWriter::centerCell(int32_t row, int32_t col) {
    State& s = *state_;
    if (!inSheet(row, col)) return true;
    pugi::xml_node ws = s.editSheet();
    // Unlike a failed format, a missing sheet returns true.
    if (!ws) return true;
    pugi::xml_node cell = s.findCell(ws, row, col);
    // A cell without an "s" attribute, or with no cell at all, starts from xf 0; horizontal code 2
    // is center.
    const int32_t xf = s.alignedXf(cell ? cell.attribute("s").as_int(0) : 0, 2, kExlUnset);
    if (xf == kExlUnset) return false;
    // The cell node is created only when absent, after the format has been made.
    setAttrInt(cell ? cell : s.cellNode(ws, row, col), "s", xf);
    return true;
}

// ---------------------------------------------------------------------------
// Columns and rows.

void XlsxPatchWriter::setColumnWidth(int32_t col, double width) {
    State& s = *state_;
    if (col < 0 || col >= kXlsxMaxColumns || !usableLength(width)) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    s.sheetData(ws);
    pugi::xml_node cols = ensureWorksheetChild(ws, "cols");
    // col entries use one-based column numbers.
    const int32_t number = col + 1;
    for (pugi::xml_node c : cols.children("col")) {
        // An entry covering exactly this column is updated in place.
        if (c.attribute("min").as_int(0) == number && c.attribute("max").as_int(0) == number) {
            setAttrDouble(c, "width", width);
            setAttrInt(c, "customWidth", 1);
            return;
        }
    }
    // A col over several columns is split around this one, so that column
    // ranges never overlap; a new col goes in column order.
    for (pugi::xml_node c : cols.children("col")) {
        const int32_t first = c.attribute("min").as_int(0);
        const int32_t last = c.attribute("max").as_int(0);
        if (first <= number && number <= last) {
            // For a col from 2 to 6 and column 4, copies covering 2 to 3 and 5 to 6 go before and
            // after, and the original becomes column 4 only.
            if (first < number) setAttrInt(cols.insert_copy_before(c, c), "max", number - 1);
            if (number < last) setAttrInt(cols.insert_copy_after(c, c), "min", number + 1);
            setAttrInt(c, "min", number);
            setAttrInt(c, "max", number);
            setAttrDouble(c, "width", width);
            setAttrInt(c, "customWidth", 1);
            return;
        }
        // The first col starting past this column marks where the new one goes, assuming the
        // entries are already in order.
        if (first > number) {
            appendSingleColumn(cols, c, number, width);
            return;
        }
    }
    appendSingleColumn(cols, pugi::xml_node(), number, width);
}

void XlsxPatchWriter::setRowHeight(int32_t row, double height) {
    State& s = *state_;
    if (row < 0 || row >= kXlsxMaxRows || !usableLength(height)) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    // rowNode gives the row element, which the height then marks as custom.
    pugi::xml_node r = s.rowNode(ws, row);
    setAttrDouble(r, "ht", height);
    setAttrInt(r, "customHeight", 1);
}

void XlsxPatchWriter::setRowHidden(int32_t row, bool hidden) {
    State& s = *state_;
    if (row < 0 || row >= kXlsxMaxRows) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    // Showing a row writes hidden="0" rather than removing the attribute.
    setAttrInt(s.rowNode(ws, row), "hidden", hidden ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Page layout.

void XlsxPatchWriter::fitToPage(int32_t pagesWide, int32_t pagesTall) {
    State& s = *state_;
    // Zero is allowed for either count; only negative values are ignored.
    if (pagesWide < 0 || pagesTall < 0) return;
    pugi::xml_node ws = s.editSheet();
    if (!ws) return;
    pugi::xml_node setup = ensurePageSetup(ws);
    // scale is removed so that it and the fit counts are never both set.
    setup.remove_attribute("scale");
    setAttrInt(setup, "fitToWidth", pagesWide);
    setAttrInt(setup, "fitToHeight", pagesTall);
    // The fit counts take effect only when sheetPr's pageSetUpPr carries fitToPage="1".
    pugi::xml_node sheetPr = ensureWorksheetChild(ws, "sheetPr");
    pugi::xml_node pageSetUpPr = sheetPr.child("pageSetUpPr");
    if (!pageSetUpPr) pageSetUpPr = sheetPr.append_child("pageSetUpPr");
    setAttrInt(pageSetUpPr, "fitToPage", 1);
}

void XlsxPatchWriter::setLandscape(bool landscape) {
    pugi::xml_node ws = state_->editSheet();
    if (!ws) return;
    setAttrText(ensurePageSetup(ws), "orientation", landscape ? "landscape" : "portrait");
}

void XlsxPatchWriter::setMargins(double left, double right, double top, double bottom) {
    // One unusable value leaves all four margins unchanged.
    if (!usableLength(left) || !usableLength(right) || !usableLength(top) || !usableLength(bottom)) return;
    pugi::xml_node ws = state_->editSheet();
    if (!ws) return;
    // Margins are made with defaults first, so attributes not set here keep their defaults.
    ensurePageMargins(ws);
    pugi::xml_node margins = ws.child("pageMargins");
    setAttrDouble(margins, "left", left);
    setAttrDouble(margins, "right", right);
    setAttrDouble(margins, "top", top);
    setAttrDouble(margins, "bottom", bottom);
}

void XlsxPatchWriter::addRowBreak(int32_t id) {
    // A break id is an unsigned row number: a negative one would spoil the
    // package.
    if (id < 0) return;
    pugi::xml_node ws = state_->editSheet();
    if (!ws) return;
    pugi::xml_node rowBreaks = ensureWorksheetChild(ws, "rowBreaks");
    // An id already present is not added twice.
    for (pugi::xml_node brk : rowBreaks.children("brk")) {
        if (brk.attribute("id").as_int(0) == id) return;
    }
    pugi::xml_node brk = rowBreaks.append_child("brk");
    brk.append_attribute("id") = id;
    brk.append_attribute("max") = 16383;
    brk.append_attribute("man") = 1;
    // setBreakCounts refreshes the count attributes of rowBreaks after the new brk.
    setBreakCounts(rowBreaks);
}
