// XlsxPatchWriter: the package, its parts and sheets.
#include "workbook/xlsx/xlsx_patch_writer.h"

#include <algorithm>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/xlsx/xlsx_content_types.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/xlsx/xlsx_writer_state.h"
#include "workbook/xlsx/xlsx_xml_part.h"

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelsPart = "xl/_rels/workbook.xml.rels";
// sheetNameProblem compares this limit with the name's length in UTF-16 code units.
constexpr size_t kMaxSheetNameLength = 31;

// The empty worksheet of a new workbook and of addSheet.
void makeEmptyWorksheet(pugi::xml_document& doc) {
    // Resetting first lets one document be reused; the dimension "A1" stays until the sheet is
    // selected and flushed, when recomputeDimension replaces it.
    doc.reset();
    ensureXmlDeclaration(doc);
    pugi::xml_node ws = doc.append_child("worksheet");
    ws.append_attribute("xmlns") = xlsxns::kMain;
    ws.append_attribute("xmlns:r") = xlsxns::kOfficeRels;
    ws.append_child("dimension").append_attribute("ref") = "A1";
    ws.append_child("sheetViews").append_child("sheetView").append_attribute("workbookViewId") = 0;
    ws.append_child("sheetFormatPr").append_attribute("defaultRowHeight") = "15";
    ws.append_child("sheetData");
    appendDefaultPageMargins(ws.append_child("pageMargins"));
}

void makeMinimalStyleSheet(pugi::xml_document& doc) {
    // There is no reset here, so the document must be empty; each "count" matches the number of
    // children appended after it, and the single cellXfs entry is style index 0.
    ensureXmlDeclaration(doc);
    pugi::xml_node ss = doc.append_child("styleSheet");
    ss.append_attribute("xmlns") = xlsxns::kMain;

    pugi::xml_node fonts = ss.append_child("fonts");
    fonts.append_attribute("count") = 1;
    pugi::xml_node font = fonts.append_child("font");
    font.append_child("sz").append_attribute("val") = 11;
    font.append_child("name").append_attribute("val") = "Calibri";
    font.append_child("family").append_attribute("val") = 2;

    pugi::xml_node fills = ss.append_child("fills");
    fills.append_attribute("count") = 2;
    fills.append_child("fill").append_child("patternFill").append_attribute("patternType") = "none";
    fills.append_child("fill").append_child("patternFill").append_attribute("patternType") = "gray125";

    pugi::xml_node borders = ss.append_child("borders");
    borders.append_attribute("count") = 1;
    pugi::xml_node border = borders.append_child("border");
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"}) border.append_child(side);

    pugi::xml_node styleXfs = ss.append_child("cellStyleXfs");
    styleXfs.append_attribute("count") = 1;
    pugi::xml_node styleXf = styleXfs.append_child("xf");
    for (const char* id : {"numFmtId", "fontId", "fillId", "borderId"}) styleXf.append_attribute(id) = 0;

    pugi::xml_node cellXfs = ss.append_child("cellXfs");
    cellXfs.append_attribute("count") = 1;
    pugi::xml_node xf = cellXfs.append_child("xf");
    for (const char* id : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) xf.append_attribute(id) = 0;

    pugi::xml_node cellStyles = ss.append_child("cellStyles");
    cellStyles.append_attribute("count") = 1;
    pugi::xml_node normal = cellStyles.append_child("cellStyle");
    normal.append_attribute("name") = "Normal";
    normal.append_attribute("xfId") = 0;
    normal.append_attribute("builtinId") = 0;

    ss.append_child("dxfs").append_attribute("count") = 0;
    pugi::xml_node tableStyles = ss.append_child("tableStyles");
    tableStyles.append_attribute("count") = 0;
    tableStyles.append_attribute("defaultTableStyle") = "TableStyleMedium2";
    tableStyles.append_attribute("defaultPivotStyle") = "PivotStyleLight16";
}

// Upper-cases only a–z, so names differing in ASCII case alone are the same sheet ("Data" and
// "DATA"), while non-ASCII letters must match exactly.
char16_t foldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool sameSheetName(const WStr& a, const WStr& b) {
    // Comparing sizes first also keeps std::equal within `b`.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
}

// Why spreadsheet programs would refuse the name as a new sheet's; empty when
// they accept it.
WStr sheetNameProblem(const WStr& name, const std::vector<XlsxSheetEntry>& sheets) {
    // The checks run in order and the first one that fails decides the text; an empty result means
    // the name can be used.
    if (name.empty()) return u"sheet name is empty";
    if (name.size() > kMaxSheetNameLength) return u"sheet name is longer than 31 characters: " + name;
    for (char16_t c : name) {
        // Every code unit below 0x20 counts as a control character, tab and newline included.
        if (c < 0x20) return u"sheet name contains a control character: " + name;
        if (WStr(u"[]:*?/\\").find(c) != WStr::npos) {
            return u"sheet name contains a character that is not allowed ([]:*?/\\): " + name;
        }
    }
    if (name.front() == u'\'' || name.back() == u'\'') {
        return u"sheet name begins or ends with an apostrophe: " + name;
    }
    for (const XlsxSheetEntry& sheet : sheets) {
        if (sameSheetName(sheet.name, name)) return u"a sheet with this name already exists: " + name;
    }
    return WStr();
}

}  // namespace

// ---------------------------------------------------------------------------
// Small DOM helpers.

void setAttrText(pugi::xml_node element, const char* name, const char* value) {
    // An existing attribute is overwritten where it stands; a missing one is appended after the
    // element's other attributes.
    pugi::xml_attribute attr = element.attribute(name);
    if (!attr) attr = element.append_attribute(name);
    attr.set_value(value);
}

void setAttrInt(pugi::xml_node element, const char* name, int64_t value) {
    pugi::xml_attribute attr = element.attribute(name);
    if (!attr) attr = element.append_attribute(name);
    attr.set_value(static_cast<long long>(value));
}

void setAttrDouble(pugi::xml_node element, const char* name, double value) {
    pugi::xml_attribute attr = element.attribute(name);
    if (!attr) attr = element.append_attribute(name);
    attr.set_value(value);  // %.17g
}

pugi::xml_node nthChild(pugi::xml_node element, const char* name, int32_t n) {
    // Zero-based; a negative `n` or fewer children than n+1 gives a null node, e.g. n = 2 gives
    // the third child with that name.
    if (n < 0) return pugi::xml_node();
    for (pugi::xml_node child : element.children(name)) {
        if (n-- == 0) return child;
    }
    return pugi::xml_node();
}

int32_t countChildren(pugi::xml_node element, const char* name) {
    int32_t n = 0;
    // Counts only direct children with exactly this name.
    for (pugi::xml_node child = element.child(name); child; child = child.next_sibling(name)) ++n;
    return n;
}

void setCountAttr(pugi::xml_node element, const char* childName) {
    setAttrInt(element, "count", countChildren(element, childName));
}

void setBreakCounts(pugi::xml_node rowBreaks) {
    const int32_t n = countChildren(rowBreaks, "brk");
    // Every break is counted as a manual one, so both attributes carry the same number.
    setAttrInt(rowBreaks, "count", n);
    setAttrInt(rowBreaks, "manualBreakCount", n);
}

// ---------------------------------------------------------------------------
// State: parts of the package.

bool XlsxPatchWriter::State::fail(const WStr& message) {
    // Returning false lets callers write `return s.fail(...)`; the message stays until the next
    // failure replaces it.
    lastErrorText = message;
    return false;
}

bool XlsxPatchWriter::State::loadPart(const std::string& partPath, pugi::xml_document& doc) {
    // A patched copy takes precedence over the source package; parts held only in addedParts are
    // not read here.
    const auto patched = patchedParts.find(partPath);
    if (patched != patchedParts.end()) {
        if (parseXmlText(patched->second, doc)) return true;
        return fail(u"failed to parse xlsx XML part: " + utf8ToWStr(partPath));
    }
    if (!source) return fail(u"no xlsx package is open");
    return parseXlsxPart(*source, partPath, doc, lastErrorText);
}

void XlsxPatchWriter::State::storePart(const std::string& partPath, const pugi::xml_document& doc) {
    // The DOM is serialised at once, so later changes to `doc` need another storePart; a previous
    // patch of the same part is replaced.
    patchedParts[partPath] = serializeXmlPart(doc);
}

bool XlsxPatchWriter::State::partExists(const std::string& partPath) const {
    // A part counts as existing if it is patched, added, or present in the source archive.
    return patchedParts.count(partPath) != 0 || addedParts.count(partPath) != 0 ||
           (source && zipHasPart(*source, partPath));
}

bool XlsxPatchWriter::State::loadRelationships(const std::string& partPath, pugi::xml_document& doc) {
    // A missing relationships part yields a fresh, empty Relationships document; nothing is stored
    // until the caller calls storePart.
    if (partExists(partPath)) return loadPart(partPath, doc);
    makeRelationshipsDocument(doc);
    return true;
}

std::string XlsxPatchWriter::State::allocatePartName(const std::string& prefix, const std::string& suffix) const {
    // Takes the lowest unused number, so gaps are reused: with sheet1 and sheet3 present, this
    // gives sheet2. The empty result after 99999 tries means no name was found.
    for (int32_t n = 1; n <= 99999; ++n) {
        std::string name = prefix + std::to_string(n) + suffix;
        if (!partExists(name)) return name;
    }
    return std::string();
}

// ---------------------------------------------------------------------------
// State: the current sheet.

bool XlsxPatchWriter::State::flushSheet() {
    // Does nothing unless the sheet was marked by editSheet or selectSheet, and always returns
    // true; the cell sort and dimension update happen only when a worksheet root exists.
    if (!sheetPending) return true;
    pugi::xml_node ws = sheetDoc.child("worksheet");
    if (ws) {
        sortRowCells(ws);
        recomputeDimension(ws);
    }
    storePart(sheetPath, sheetDoc);
    sheetPending = false;
    return true;
}

pugi::xml_node XlsxPatchWriter::State::editSheet() {
    // Null when no sheet is selected. Only a worksheet root marks the sheet pending, so edits must
    // go through the node returned here to be written by flushSheet.
    if (sheetIndex == kExlUnset) return pugi::xml_node();
    pugi::xml_node ws = sheetDoc.child("worksheet");
    if (ws) sheetPending = true;
    return ws;
}

pugi::xml_node XlsxPatchWriter::State::sheetData(pugi::xml_node worksheet) {
    return ensureWorksheetChild(worksheet, "sheetData");
}

// ---------------------------------------------------------------------------
// Public operations: package and sheets.

XlsxPatchWriter::XlsxPatchWriter() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because std::unique_ptr needs the full type to delete it.
XlsxPatchWriter::~XlsxPatchWriter() = default;

WStr XlsxPatchWriter::lastError() const { return state_->lastErrorText; }

bool XlsxPatchWriter::open(const WStr& path) {
    // The new state is built aside and then always replaces the old one, so open discards the
    // unsaved patches of any earlier package, even when it fails.
    auto fresh = std::make_unique<State>();
    fresh->packagePath = path;
    fresh->source = ZipArchive::create();
    const bool ok = zipOpenFile(*fresh->source, pathFromText(path), fresh->lastErrorText) &&
                    xlsxSheetPartPath(*fresh->source, fresh->sheets, fresh->lastErrorText);
    if (!ok) {
        // A failed open leaves the writer closed, with the reason.
        const WStr error = fresh->lastErrorText;
        // The replacement keeps only the error text and has no source, so save then fails with "no
        // xlsx package is open".
        fresh = std::make_unique<State>();
        fresh->lastErrorText = error;
    }
    state_ = std::move(fresh);
    return ok;
}

bool XlsxPatchWriter::addSheet(const WStr& name) {
    State& s = *state_;
    const WStr problem = sheetNameProblem(name, s.sheets);
    if (!problem.empty()) return s.fail(problem);
    // Stores the current sheet's pending edits before the workbook parts are loaded and patched;
    // its return value is always true.
    s.flushSheet();

    const std::string partPath = s.allocatePartName("xl/worksheets/sheet", ".xml");
    if (partPath.empty()) return s.fail(u"could not allocate new worksheet part");

    pugi::xml_document workbook, rels, types;
    // A failing loadPart has already set lastErrorText.
    if (!s.loadPart(kWorkbookPart, workbook) || !s.loadPart(kWorkbookRelsPart, rels) ||
        !s.loadPart(kContentTypesPart, types)) {
        return false;
    }
    pugi::xml_node root = workbook.child("workbook");
    pugi::xml_node relsRoot = rels.child("Relationships");
    if (!root || !relsRoot) return s.fail(u"workbook part or its relationships lack their root element");
    pugi::xml_node sheetsNode = root.child("sheets");
    if (!sheetsNode) sheetsNode = root.append_child("sheets");
    if (!root.attribute("xmlns:r")) root.append_attribute("xmlns:r") = xlsxns::kOfficeRels;

    // A missing or unreadable sheetId counts as 0, so ids 1, 2 and 5 give the new sheet 6.
    int32_t maxId = 0;
    for (pugi::xml_node sheet : sheetsNode.children("sheet")) {
        maxId = std::max(maxId, sheet.attribute("sheetId").as_int(0));
    }
    const std::string relId = nextRelId(rels);
    // The target is relative to xl/, e.g. "worksheets/sheet3.xml".
    appendRelationship(rels, relId, xlsxns::kRelWorksheet, "worksheets/" + partFileName(partPath));

    pugi::xml_node sheet = sheetsNode.append_child("sheet");
    sheet.append_attribute("name") = wstrToUtf8(name).c_str();
    sheet.append_attribute("sheetId") = static_cast<long long>(maxId) + 1;
    sheet.append_attribute("r:id") = relId.c_str();

    // The workbook, rels and types edits are still only in local documents here, so this failure
    // and the ones above leave every stored part unchanged.
    if (!ensureOverrideContentType(types, "/" + partPath, xlsxns::kTypeWorksheet)) {
        return s.fail(u"[Content_Types].xml lacks its Types element");
    }

    pugi::xml_document worksheet;
    makeEmptyWorksheet(worksheet);
    // All four parts are stored together only after every step has succeeded; the new sheet is
    // listed but not selected.
    s.storePart(kContentTypesPart, types);
    s.storePart(partPath, worksheet);
    s.storePart(kWorkbookPart, workbook);
    s.storePart(kWorkbookRelsPart, rels);
    s.sheets.push_back(XlsxSheetEntry{name, partPath});
    return true;
}

bool XlsxPatchWriter::selectSheet(int32_t index) {
    State& s = *state_;
    // The flush runs before the index check, so pending edits are stored even when the call fails.
    s.flushSheet();
    if (index < 0 || index >= static_cast<int32_t>(s.sheets.size())) {
        return s.fail(u"sheet index out of range: " + intText(index, false, 1));
    }
    const std::string& partPath = s.sheets[index].partPath;
    // Parsed aside, so that a sheet that does not parse leaves the current
    // sheet as it was.
    pugi::xml_document doc;
    // A patched copy is parsed in preference to the source, so earlier edits of this sheet are
    // seen.
    const auto patched = s.patchedParts.find(partPath);
    if (patched != s.patchedParts.end()) {
        if (!parseXmlText(patched->second, doc)) return s.fail(u"failed to parse patched worksheet XML");
    } else if (!parseXlsxPart(*s.source, partPath, doc, s.lastErrorText)) {
        return false;  // (a writer with sheets always has its source package)
    }
    s.sheetDoc = std::move(doc);
    // Merge and row indexes belong to the previous sheet and are rebuilt or dropped for the new
    // document.
    s.mergeIndex.reset();
    s.sheetIndex = index;
    s.sheetPath = partPath;
    s.resetRowIndex(s.sheetDoc.child("worksheet"));
    // Marked pending at once, so the sheet is rewritten, sorted and re-dimensioned on the next
    // flush even if nothing changes.
    s.sheetPending = true;
    return true;
}

bool XlsxPatchWriter::save(const WStr& outPath) {
    State& s = *state_;
    // The current sheet is flushed first so its edits are saved; the writer stays open afterwards,
    // with its patches kept.
    s.flushSheet();
    if (!s.source) return s.fail(u"no xlsx package is open");
    return xlsxPatchCopy(*s.source, pathFromText(outPath), s.patchedParts, s.addedParts, s.lastErrorText);
}

// ---------------------------------------------------------------------------
// A new workbook file.

bool createXlsxFile(const WStr& path, const WStr& firstSheetName, WStr& error) {
    // Checked against an empty sheet list, so only the form rules apply; an invalid name writes
    // nothing.
    const WStr problem = sheetNameProblem(firstSheetName, {});
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    // All parts are collected in memory and written in one zipWriteParts call at the end.
    ZipPartMap parts;

    pugi::xml_document types;
    ensureXmlDeclaration(types);
    pugi::xml_node typesRoot = types.append_child("Types");
    typesRoot.append_attribute("xmlns") = xlsxns::kContentTypes;
    // The return values are not checked because the Types root was appended just above.
    ensureDefaultContentType(types, "rels", "application/vnd.openxmlformats-package.relationships+xml");
    ensureDefaultContentType(types, "xml", "application/xml");
    ensureOverrideContentType(types, "/xl/workbook.xml",
                              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    ensureOverrideContentType(types, "/xl/worksheets/sheet1.xml", xlsxns::kTypeWorksheet);
    ensureOverrideContentType(types, "/xl/styles.xml",
                              "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    parts[kContentTypesPart] = serializeXmlPart(types);

    pugi::xml_document packageRels;
    makeRelationshipsDocument(packageRels);
    // The package relationships point at xl/workbook.xml; this "rId1" is separate from the "rId1"
    // in the workbook's relationships, which the sheet's r:id uses.
    appendRelationship(packageRels, "rId1", xlsxns::kRelOfficeDocument, kWorkbookPart);
    parts["_rels/.rels"] = serializeXmlPart(packageRels);

    pugi::xml_document workbook;
    ensureXmlDeclaration(workbook);
    pugi::xml_node wb = workbook.append_child("workbook");
    wb.append_attribute("xmlns") = xlsxns::kMain;
    wb.append_attribute("xmlns:r") = xlsxns::kOfficeRels;
    wb.append_child("bookViews").append_child("workbookView");
    pugi::xml_node sheet = wb.append_child("sheets").append_child("sheet");
    sheet.append_attribute("name") = wstrToUtf8(firstSheetName).c_str();
    sheet.append_attribute("sheetId") = 1;
    sheet.append_attribute("r:id") = "rId1";
    parts[kWorkbookPart] = serializeXmlPart(workbook);

    pugi::xml_document workbookRels;
    makeRelationshipsDocument(workbookRels);
    appendRelationship(workbookRels, "rId1", xlsxns::kRelWorksheet, "worksheets/sheet1.xml");
    // rId2 links the styles part; the workbook XML does not refer to it by id.
    appendRelationship(workbookRels, "rId2", xlsxns::kRelStyles, "styles.xml");
    parts[kWorkbookRelsPart] = serializeXmlPart(workbookRels);

    pugi::xml_document styles;
    makeMinimalStyleSheet(styles);
    parts["xl/styles.xml"] = serializeXmlPart(styles);

    pugi::xml_document worksheet;
    makeEmptyWorksheet(worksheet);
    parts["xl/worksheets/sheet1.xml"] = serializeXmlPart(worksheet);

    return zipWriteParts(pathFromText(path), parts, error);
}
