#pragma once
// Legacy .xls workbooks, read only. libgsf opens the OLE2 compound file from
// memory, the BIFF5/BIFF8 records of its workbook stream are read by
// xls_biff, and the result is delivered as the records the .xlsx reader
// fills, so that everything above reads both kinds of workbook alike.
// Nothing throws and nothing is logged: failures are ok false and an error
// text; every call opens, reads and releases the whole file.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "workbook/xls_biff.h"
#include "workbook/xlsx/xlsx_probe.h"

// The working record of one read: the workbook stream taken out of the
// compound file, and its globals.
struct XlsWorkbookHolder {
    std::vector<uint8_t> stream;
    XlsBiffBook book;
};

// The sheet names in workbook order.
XlsxProbeBook readXlsBook(const WStr& path);
// One sheet's non-empty cells and its merged areas.
XlsxProbeSheet readXlsSheet(const WStr& path, int32_t index);

// Reads the whole file: "failed to open xls file: ", "empty xls file: " or
// (a read breaking off) "failed to read xls file: " + path on failure.
bool readXlsBytes(const WStr& path, std::vector<uint8_t>& bytes, WStr& error);
// Reads the file, takes its workbook stream out of the compound file and
// reads the globals.
bool openXlsWorkbook(const WStr& path, XlsWorkbookHolder& holder, WStr& error);
// The probe cell of one cell record; number texts carry two decimals.
XlsxProbeCell xlsCellToProbeCell(const XlsCell& cell);
