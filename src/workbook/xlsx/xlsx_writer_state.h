#pragma once
// The private state of XlsxPatchWriter and the internal operations its parts
// (package and sheets, cells, pictures, formats) share.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <pugixml.hpp>

#include "workbook/exl_ref.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_probe.h"
#include "workbook/zip/xlsx_package.h"
#include "workbook/zip/zip_archive.h"

// Key of a new cell format: number format, horizontal code, vertical code,
// border flag, font size, compared in that order.
using CellFormatKey = std::tuple<int32_t, int32_t, int32_t, bool, int32_t>;
// Key of a format with another alignment: base format, horizontal, vertical.
using AlignedFormatKey = std::tuple<int32_t, int32_t, int32_t>;

// The mergeCell elements of the current sheet, indexed so that adding,
// finding and removing one costs no walk over all of them. Built from the
// document on first use; the writer drops it when the sheet changes or its
// merges move (row edits, clearing the sheet).
struct XlsxSheetMerges {
    struct Entry {
        pugi::xml_node node;
        XlsxMerge range;
        bool parsed = false;  // the ref reads as a range
        bool gone = false;    // removed from the document
        // The next entry over several columns with the same first cell, in
        // document order; -1 for none.
        int32_t nextAtFirstCell = -1;
    };
    // In document order (merge() appends at the end of mergeCells).
    std::vector<Entry> entries;
    // The mergeCell elements in the document, and how many carry each ref.
    int32_t count = 0;
    absl::flat_hash_map<std::string, int32_t> refCount;
    // Per first cell (XlsxProbeSheet::cellKey), the first entry over several
    // columns that starts there; the others follow by nextAtFirstCell.
    absl::flat_hash_map<uint64_t, int32_t> wideAt;
    // Finds the entries that were there when the index was built; those
    // merge() adds later are made merges, which clearCell keeps anyway.
    XlsxMergeLookup lookup;

    explicit XlsxSheetMerges(pugi::xml_node mergeCells);
    void add(pugi::xml_node node);
    // Marks the entry gone and removes its element.
    void remove(int32_t entry);
};

struct XlsxPatchWriter::State {
    WStr lastErrorText;
    WStr packagePath;
    std::unique_ptr<ZipArchive> source;
    std::vector<XlsxSheetEntry> sheets;
    // Every XML part created or changed since open, its last stored version.
    ZipPartMap patchedParts;
    // Non-XML parts (picture media) added since open.
    ZipRawPartMap addedParts;
    std::map<int32_t, int32_t> noBorderXfCache;
    std::map<int32_t, int32_t> noRightBorderXfCache;
    std::map<CellFormatKey, int32_t> cellFormatCache;
    std::map<AlignedFormatKey, int32_t> alignedXfCache;
    // Merges made by merge() since open: sheet part path + "\n" + range.
    std::set<std::string> madeMerges;

    // The current sheet.
    pugi::xml_document sheetDoc;
    std::string sheetPath;
    int32_t sheetIndex = kExlUnset;
    bool sheetPending = false;
    // Row lookup aid: true while the sheet's rows have strictly ascending
    // numbers, and the row found last (reset whenever a row is removed).
    bool rowsAscending = false;
    pugi::xml_node rowHint;
    // The current sheet's merges, indexed (see sheetMerges).
    std::unique_ptr<XlsxSheetMerges> mergeIndex;

    // Sets the error text; always false.
    bool fail(const WStr& message);

    // Parts of the package.
    bool loadPart(const std::string& partPath, pugi::xml_document& doc);
    void storePart(const std::string& partPath, const pugi::xml_document& doc);
    bool partExists(const std::string& partPath) const;
    // Loads the part when it exists, else gives a new relationships document.
    bool loadRelationships(const std::string& partPath, pugi::xml_document& doc);
    std::string allocatePartName(const std::string& prefix, const std::string& suffix) const;
    bool flushSheet();

    // The worksheet element of the current sheet for an edit: marks the sheet
    // pending. Empty (and nothing marked) when no sheet is selected.
    pugi::xml_node editSheet();
    pugi::xml_node sheetData(pugi::xml_node worksheet);

    // Rows and cells of the current sheet (cells).
    pugi::xml_node rowNode(pugi::xml_node worksheet, int32_t row);
    pugi::xml_node findRow(pugi::xml_node worksheet, int32_t row);
    pugi::xml_node cellNode(pugi::xml_node worksheet, int32_t row, int32_t col);
    pugi::xml_node findCell(pugi::xml_node worksheet, int32_t row, int32_t col);
    void removeRowElement(pugi::xml_node row);
    void resetRowIndex(pugi::xml_node worksheet);
    bool findMergeAt(pugi::xml_node worksheet, int32_t row, int32_t col, int32_t& lastRow, int32_t& lastCol);
    // The index of the worksheet's merges, built when missing.
    XlsxSheetMerges& sheetMerges(pugi::xml_node worksheet);

    // Cell formats (formats).
    int32_t findOrAddCellFormat(int32_t numFmtId, int32_t horizontal, int32_t vertical, bool border,
                                int32_t fontSize);
    // The xf at index in cellXfs, or an empty node after recording why not.
    pugi::xml_node styleXf(pugi::xml_node cellXfs, int32_t xf);
    int32_t alignedXf(int32_t baseXf, int32_t horizontal, int32_t vertical);
    int32_t xfWithoutBorder(int32_t xf);
    int32_t xfWithoutRightBorder(int32_t xf);
};

// Small DOM helpers shared by the writer's parts.
void setAttrText(pugi::xml_node element, const char* name, const char* value);
void setAttrInt(pugi::xml_node element, const char* name, int64_t value);
void setAttrDouble(pugi::xml_node element, const char* name, double value);
pugi::xml_node nthChild(pugi::xml_node element, const char* name, int32_t n);
int32_t countChildren(pugi::xml_node element, const char* name);
// Sets the element's count attribute to the number of its children of that name.
void setCountAttr(pugi::xml_node element, const char* childName);
// Sets count and manualBreakCount of rowBreaks to the number of its breaks.
void setBreakCounts(pugi::xml_node rowBreaks);
