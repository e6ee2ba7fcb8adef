#pragma once
// The workbook facade: one workbook file and its current sheet. Reading goes
// through the native .xlsx reader or, for ".xls" files, the legacy reader;
// both deliver the same in-memory sheet. Writing goes only through the .xlsx
// patch writer, and every write is made in the loaded sheet too, so later
// reads through the same object see it before any save.
//
// Nothing here throws for a bad file, sheet or write: failures are written to
// the debug log and answered with false, empty texts, 0 or kExlUnset. The
// exceptions are Exl::readLen (std::runtime_error) and the stoi-rule getters
// Exl::getTextAsInt and Exl::getCodeAndNumber.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/length.h"
#include "core/wstr.h"
#include "workbook/exl_ref.h"

struct XlsxProbeBook;
struct XlsxProbeCell;
struct XlsxProbeSheet;
class XlsxPatchWriter;

// A request for a cell format.
struct ExlStyle {
    int32_t styleIndex = kExlUnset;  // an existing cell-format index, or none
    int32_t numFmtId = 0;            // 14 is the built-in short date; 0 none
    int32_t horizontal = 0;          // 1 left, 2 center, 3 right, else none
    int32_t vertical = 0;            // 0 top, 1 center, 2 bottom, else none
    bool border = false;             // thin border on all four sides
    int32_t fontSize = 0;            // 0 none
    // With a style index: put the two alignments on top of that format
    // instead of using it unchanged.
    bool alignOverIndex = false;
};

ExlStyle exlDateStyle();
ExlStyle exlBorderStyle();
ExlStyle exlCenteredFontStyle(int32_t fontSize);
// Centres horizontally and vertically; the other fields stay.
void exlCenterAlign(ExlStyle& style);

// One column of a sheet's header row.
struct ExlColumn {
    WStr name;
    int32_t column = 0;

    bool operator==(const ExlColumn&) const = default;
};

class Exl {
public:
    // Opens the workbook at the reference's sheet. A file that does not open
    // gives an object that is not open (and a debug-log line).
    explicit Exl(const ExlRef& ref);
    ~Exl();
    Exl(const Exl&) = delete;
    Exl& operator=(const Exl&) = delete;

    // ---- Files and state ---------------------------------------------------

    // A new .xlsx file with one empty sheet; ".xls" files are not created.
    static bool createNew(const WStr& path, const WStr& firstSheetName);
    // Writes the workbook back to its own path (atomically).
    bool save();
    // Writes the workbook to newBase + "." + the workbook's extension; the
    // object keeps its own path.
    bool saveAs(const WStr& newBase);

    WStr path() const { return path_; }
    // Later saves write this path; the file the workbook was read from stays
    // as it is (its sheets are still read from there).
    void setPath(const WStr& path) { path_ = path; }
    WStr writerError() const;
    // A sheet is loaded, and a writer is present or the workbook is legacy.
    bool isOpen() const;
    bool hasWriter() const { return writer_ != nullptr; }
    // The workbook can be written back through the .xlsx patch writer: an
    // open .xlsx workbook (its writer always exists); never a legacy .xls.
    bool hasPatchWriter() const { return !legacy_ && writer_ != nullptr; }
    bool hasSheet() const { return sheet_ != nullptr; }
    bool isNative() const { return native_; }
    bool isLegacy() const { return legacy_; }
    // Lets the writer go: from here on nothing reaches a file.
    void dropWriter();

    // ---- Sheets -------------------------------------------------------------

    int32_t sheetCount() const;
    WStr sheetName(int32_t index) const;
    WStr currentSheetName() const;
    // The selected sheet's index; kExlUnset after selecting a name that was
    // neither found nor added.
    int32_t sheetIndex() const { return sheetIndex_; }
    // The first sheet whose name contains the text (an empty text finds the
    // first sheet). When none does, a sheet of that name is appended (not
    // selected) and its index returned; kExlUnset when that fails.
    int32_t sheetIndexOf(const WStr& text);
    // Every sheet whose name contains the text, ascending.
    std::vector<int32_t> sheetsNamed(const WStr& text) const;
    void selectSheet(const WStr& text);
    void selectSheetIndex(int32_t index);

    // ---- Structure of the current sheet ------------------------------------

    void clearCell(int32_t row, int32_t col);
    void clearRange(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
    void clearRow(int32_t row);  // columns 0..500
    void clearSheet();
    void insertRows(int32_t firstRow, int32_t lastRow);
    void deleteRow(int32_t row);
    void merge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
    // The merged range holding the cell, from the loaded sheet.
    bool mergedRangeAt(int32_t row, int32_t col, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol,
                       int32_t& lastCol) const;

    // ---- Page layout and formats (written only; the loaded sheet keeps no
    // formats) ---------------------------------------------------------------

    void setColumnWidth(int32_t col, double width);
    void setRowHeight(int32_t row, double height);
    void hideRow(int32_t row, bool hidden);
    void fitToPage(int32_t pagesWide, int32_t pagesTall);
    void addRowBreak(int32_t row);
    void setLandscape(bool landscape);
    void setPageMargins(double left, double right, double top, double bottom);
    bool centerCell(int32_t row, int32_t col);

    // ---- Pictures ------------------------------------------------------------

    // Scaled into a block of cells from (row, col).
    bool insertPicture(int32_t row, int32_t col, const WStr& file, float scale, double rowFactor);
    // At an exact size in millimetres.
    bool insertPictureMm(int32_t row, int32_t col, const WStr& file, double widthMm, double heightMm);

    // ---- Cell getters (never fail; a missing sheet reads as empty) ---------

    // Number cells: the integer part of number + 0.1; boolean cells: empty.
    WStr getText(int32_t row, int32_t col) const;
    // The stored text of number and text cells.
    WStr getRawText(int32_t row, int32_t col) const;
    // Number cells: the rounded integer padded with "0" to 8 places (every
    // digit of one beyond 32 bits).
    WStr getIntText(int32_t row, int32_t col) const;
    // 100 consecutive cell texts from the column on.
    std::vector<WStr> getTexts(int32_t row, int32_t firstCol) const;
    WStr getTextAt(ExlPos pos) const;
    // The text in a list, or an empty list at the end of the data.
    std::vector<WStr> getTextIfData(int32_t row, int32_t col) const;
    // The text under the stoi rules (throws their invalid_argument and
    // out_of_range).
    int32_t getTextAsInt(int32_t row, int32_t col) const;
    // «20250101-7»: code «20250101», number 7. The code is stored before a
    // too short text throws.
    void getCodeAndNumber(int32_t row, int32_t col, WStr& code, int32_t& number) const;

    double getNumber(int32_t row, int32_t col) const;
    int32_t getInt(int32_t row, int32_t col) const;  // rounded half away from zero
    int32_t getShort(int32_t row, int32_t col) const;
    int32_t getUInt(int32_t row, int32_t col) const;
    int32_t getRounded(int32_t row, int32_t col) const;
    int64_t getInt64(int32_t row, int32_t col) const;
    int32_t getHundredths(int32_t row, int32_t col) const;
    int64_t getMillionths(int32_t row, int32_t col) const;
    int64_t getInt64E9(int32_t row, int32_t col) const;
    // A length in metres as millimetres; an unset column gives 0.
    int32_t getMm(int32_t row, int32_t col) const;
    // ... and kExlUnset for an unset column.
    int32_t getMmOrUnset(int32_t row, int32_t col) const;
    void getShort4(int32_t row, int32_t col, int16_t& a, int16_t& b, int16_t& c, int16_t& d) const;
    std::array<int16_t, 5> getShort5(int32_t row, int32_t col) const;
    // The value at the first cell of the merged range holding the cell.
    int32_t getIntMerged(int32_t row, int32_t col) const;

    // A day number: date serials, yyyymmdd numbers and date texts; 0 for none.
    int32_t getDate(int32_t row, int32_t col) const;
    int32_t getDateAt(ExlPos pos) const;
    int32_t getDateMerged(int32_t row, int32_t col) const;
    bool getBool(int32_t row, int32_t col) const;

    // The cell ends a column's data: empty, -1, FALSE, an empty text or END.
    bool isEnd(int32_t row, int32_t col) const;
    bool hasData(int32_t row, int32_t col) const { return !isEnd(row, col); }
    bool isEmpty(int32_t row, int32_t col) const;
    // The cell holds a text (not a number, boolean or nothing).
    bool isTextCell(int32_t row, int32_t col) const;
    // Every cell of columns 0..n-1 of the row is empty or ends data.
    bool rowIsEnd(int32_t row, int32_t n) const;
    // The row of the last stored cell of the current sheet; -1 for an empty
    // or unloaded sheet.
    int32_t lastRow() const;
    // The cell's format index as a style (index only).
    ExlStyle cellStyle(int32_t row, int32_t col) const;

    // ---- Cell setters ---------------------------------------------------------

    void setText(int32_t row, int32_t col, const WStr& text);
    void setTextStyled(int32_t row, int32_t col, const WStr& text, const ExlStyle& style);
    void setTextAt(ExlPos pos, const WStr& text);
    void setRowTexts(int32_t row, const std::vector<WStr>& texts);
    // The texts from the column on, then the next 10 cells cleared.
    void setTextsFrom(int32_t row, int32_t firstCol, const std::vector<WStr>& texts);
    void setYesNo(int32_t row, int32_t col, bool value);
    void setNumber(int32_t row, int32_t col, double value);
    // A number cell holding a number already printed by the caller.
    void setNumberText(int32_t row, int32_t col, const WStr& text);
    void setInt(int32_t row, int32_t col, int32_t value);
    void setShort(int32_t row, int32_t col, int16_t value);
    void setUInt(int32_t row, int32_t col, uint32_t value);
    void setUInt64(int32_t row, int32_t col, uint64_t value);
    void setShort5(int32_t row, int32_t col, const std::array<int16_t, 5>& values);
    void setMillionths(int32_t row, int32_t col, int64_t value);
    void setHundredths(int32_t row, int32_t col, int32_t value);
    // Millimetres written as metres; nothing for an unset column.
    void setMmAsM(int32_t row, int32_t col, int32_t mm);
    void setThousandths(int32_t row, int32_t col, int32_t value);
    // x rounded to n decimals in 32-bit floating point.
    void setRoundedDecimals(int32_t row, int32_t col, float x, int32_t decimals);
    // The 1900-system serial of a day number.
    void setDateSerial(int32_t row, int32_t col, int32_t day);
    // A non-zero value as number, zero as an empty cell; then the style.
    void setNonZeroStyled(int32_t row, int32_t col, int32_t value, const ExlStyle& style);
    // Columns 0..n-1 of the source row into the target row of another (or the
    // same) workbook; number cells under a source header containing "Date"
    // get the style.
    void copyRow(int32_t sourceRow, int32_t n, Exl& target, const ExlStyle& style, int32_t targetRow);

    void applyStyle(int32_t row, int32_t col, const ExlStyle& style);

    // ---- Finders (bounds inclusive, from row 0, column 0) ------------------

    ExlPos findCell(const WStr& text, int32_t maxRow, int32_t maxCol) const;
    ExlPos findCellAny(const std::vector<WStr>& texts, int32_t maxRow, int32_t maxCol) const;
    ExlPos findCellExact(const WStr& text, int32_t maxRow, int32_t maxCol) const;
    std::optional<int32_t> findCellColumn(const WStr& text, int32_t maxRow, int32_t maxCol) const;
    std::optional<int32_t> findTextColumn(const std::vector<WStr>& texts, int32_t maxRow, int32_t maxCol) const;
    std::optional<int32_t> findExactColumn(const WStr& text, int32_t maxRow, int32_t maxCol) const;

    // Row 0's titles; blank titles between them are skipped and ten blank
    // ones in a row end the header.
    std::vector<ExlColumn> headerColumns() const;
    int32_t headerCount() const;
    std::optional<int32_t> findColumn(const WStr& name) const;
    // The smallest column among the headers equal to one of the names.
    std::optional<int32_t> findColumnAny(const std::vector<WStr>& names) const;

    // ---- Length cells ---------------------------------------------------------

    // The cell's text as a length in the unit under the role; throws
    // std::runtime_error "Invalid workbook length at row R, column C.", or
    // "Unreadable workbook sheet at row R." for no column (negative or
    // kExlUnset: the sheet's header gave none).
    Len readLen(int32_t row, int32_t col, int32_t unit, LenRole role) const;
    // The length text of the value; with keepText a stored text that already
    // reads as exactly this value is kept as written. Nothing for an unset
    // column.
    void writeLen(int32_t row, int32_t col, Len value, int32_t unit, LenRole role, bool keepText);

private:
    bool openNative(int32_t index);
    bool openLegacy(int32_t index);
    void loadSheet(int32_t index);

    // Where an edit of the current sheet goes: the writer while it points at
    // the selected sheet, and the loaded sheet (only for a native workbook)
    // while it is the selected one. Null otherwise.
    XlsxPatchWriter* editWriter() const;
    XlsxProbeSheet* editSheet() const;
    // The loaded sheet for the structural edits that legacy sheets take too.
    XlsxProbeSheet* structureSheet() const;

    // Cells the writer can address; edits elsewhere go nowhere, so the
    // loaded sheet never holds a cell the file cannot.
    static bool inGrid(int32_t row, int32_t col);
    const XlsxProbeCell* storedCell(int32_t row, int32_t col) const;
    void setBool(int32_t row, int32_t col, bool value);
    void setTextsFrom(int32_t row, int32_t firstCol, const std::vector<WStr>& texts, bool clearAfter);
    // A failed writer request: one debug-log line, the writer stays.
    void logWriterFailure(const WStr& what, const WStr& subject) const;
    template <class Match>
    ExlPos findFirst(int32_t maxRow, int32_t maxCol, bool emptyMatches, const Match& match) const;

    WStr path_;
    int32_t sheetIndex_ = 0;
    std::shared_ptr<XlsxProbeBook> book_;
    std::shared_ptr<XlsxProbeSheet> sheet_;
    std::unique_ptr<XlsxPatchWriter> writer_;
    std::map<int32_t, std::shared_ptr<XlsxProbeSheet>> sheetCache_;
    // The native workbook's shared-string table, read with the first sheet
    // and used by every sheet loaded later.
    std::shared_ptr<const std::vector<WStr>> sharedStrings_;
    WStr loadedPath_;
    bool native_ = false;
    bool legacy_ = false;
    // A failed selection leaves the writer on the sheet it had and keeps the
    // sheet loaded before; edits then go nowhere rather than into another
    // sheet.
    bool writerOnSheet_ = false;
    bool sheetIsCurrent_ = false;
};
