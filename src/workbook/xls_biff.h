#pragma once
// The BIFF5 and BIFF8 records of a legacy workbook stream (the "Workbook" or
// "Book" stream of the OLE2 file): the workbook globals (code page, sheet
// list, shared strings) and the cell values and merged areas of one sheet.
// Every length and offset in the stream is checked; a damaged stream gives
// false (or Damaged) and an English text, never a read outside the stream.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/wstr.h"
#include "workbook/xlsx/xlsx_probe.h"

// Record numbers read here.
namespace biff {
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kCodepage = 0x0042;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kMergedCells = 0x00E5;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kFormulaBiff4 = 0x0406;
constexpr uint16_t kBof = 0x0809;
}  // namespace biff

// One entry of the sheet list (BOUNDSHEET).
struct XlsBoundSheet {
    uint32_t offset = 0;  // stream position of the sheet's BOF record
    uint8_t type = 0;     // 0 worksheet, 1 macro sheet, 2 chart, 6 module
    WStr name;
};

// The workbook globals.
struct XlsBiffBook {
    int version = 8;           // 5 (BIFF5/BIFF7) or 8
    uint16_t codepage = 1252;  // of the 8-bit texts of BIFF5
    std::vector<XlsBoundSheet> sheets;
    std::vector<WStr> sst;     // shared strings (BIFF8)
};

// What a cell record holds. None: a formula whose string result is missing or
// a shared-string index outside the table.
enum class XlsValue : uint8_t { None, Number, Text, Bool, Error };

struct XlsCell {
    uint16_t id = 0;  // the record that gave the value (MULRK cells: RK)
    uint16_t xf = 0;  // index of the cell's XF record
    XlsValue value = XlsValue::None;
    bool boolValue = false;
    double number = 0;
    WStr text;
};

// One sheet's cells, the last record at a position winning (a blank record
// removes an earlier value), and its merged areas of more than one cell.
struct XlsBiffSheet {
    std::map<uint32_t, XlsCell> cells;  // key: row << 16 | column
    std::vector<XlsxMerge> merges;  // in the order of the file

    static uint32_t key(uint32_t row, uint32_t col) { return row << 16 | col; }
};

// Reads the workbook globals at the start of the stream.
bool parseXlsGlobals(std::span<const uint8_t> stream, XlsBiffBook& book, WStr& error);

enum class XlsSheetParse { Ok, NoSubstream, Damaged };

// Reads the substream of sheet `index` (below book.sheets.size()).
// NoSubstream: the sheet list points at no BOF record.
XlsSheetParse parseXlsSheet(std::span<const uint8_t> stream, const XlsBiffBook& book,
                            size_t index, XlsBiffSheet& sheet, WStr& error);

// The number of an RK value (a 30-bit integer or the high bits of a double,
// optionally divided by 100).
double xlsRkNumber(uint32_t rk);
