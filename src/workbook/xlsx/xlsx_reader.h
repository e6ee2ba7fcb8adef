#pragma once
// The native .xlsx reader: sheet names, and one sheet's cells and merges.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/wstr.h"
#include "workbook/xlsx/xlsx_probe.h"
#include "workbook/zip/zip_archive.h"

// The workbook's sheet names; ok false with the failure text of the open or
// the sheet list.
XlsxProbeBook probeXlsxBook(const std::filesystem::path& path);

// A workbook's shared-string table, inflated and converted once per opened
// book and shared by every sheet read from it.
using XlsxSharedStrings = std::shared_ptr<const std::vector<WStr>>;

// The most cells ("c" elements) a worksheet part may hold to be read. A
// sheet's cells take several hundred bytes each while they are read, so a
// sheet far larger than any order, master data or shipment sheet of this
// system could take gigabytes: it is refused before it is parsed.
constexpr int32_t kXlsxMaxSheetCells = 1000000;

// One sheet (0-based index): its cells with valid references and its merges.
// A part past kXlsxMaxSheetCells fails with "xlsx worksheet holds more than
// 1,000,000 cells: " + the sheet name; that and a part refused for its size
// or nesting set refused.
// With sharedStrings: a table already there is used as the book's, and an
// empty one receives the table read for this sheet, for the next probe of the
// same book.
XlsxProbeSheet probeXlsxSheet(const std::filesystem::path& path, int32_t sheetIndex);
XlsxProbeSheet probeXlsxSheet(const std::filesystem::path& path, int32_t sheetIndex, XlsxSharedStrings& sharedStrings);

// The name and worksheet part of a sheet; "sheet index out of range: " + index.
bool xlsxSheetAt(const ZipArchive& archive, int32_t sheetIndex, WStr& name, std::string& partPath, WStr& error);

// The shared-string table; empty when the part is missing or damaged. A part
// refused for its size or nesting fails with that text instead, since every
// string cell would read as empty.
bool readSharedStrings(const ZipArchive& archive, std::vector<WStr>& table, WStr& error);

// Text as every reader gives it back from a cell: XML reads a carriage
// return, alone or before a line feed, as one line feed.
WStr xlsxReadBackText(const WStr& text);

// The value of one "c" element.
XlsxProbeCell readXlsxCell(const pugi::xml_node& cell, const std::vector<WStr>& sharedStrings);

// The text of an "si" or "is" element: every "t" below it in document order
// (rich-text and phonetic runs included), with "_xHHHH_" escapes decoded.
WStr xlsxRichText(const pugi::xml_node& element);
void collectTextRuns(const pugi::xml_node& element, std::string& text);

// The largest column (XFD) and row count of a worksheet.
constexpr int32_t kXlsxMaxColumns = 16384;
constexpr int32_t kXlsxMaxRows = 1048576;

// "B7" -> row 6, column 1. Letters, then digits; what follows is ignored.
// Fails without letters or a row above 0, and past column XFD or row 1,048,576.
bool parseA1Ref(std::string_view text, int32_t& row, int32_t& col);
// "C5:A1" -> rows 0..4, columns 0..2 (ordered); one reference is a 1x1 range.
bool parseA1Range(std::string_view text, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol, int32_t& lastCol);
