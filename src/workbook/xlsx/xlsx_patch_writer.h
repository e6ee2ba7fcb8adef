#pragma once
// The only writer of .xlsx packages. It opens a package, changes one sheet at a
// time (cells, rows, merges, formats, page layout, pictures) and saves a new
// package in which only the parts it touched are replaced; every other part is
// carried over unchanged. Parts are edited in place as XML documents, so what
// the writer does not know survives.
//
// Failures are results: false (or kExlUnset for a cell-format index) with the
// message in lastError(). A failed operation stores nothing, and the writer
// stays usable.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/wstr.h"

struct XlsxMerge;

class XlsxPatchWriter {
public:
    XlsxPatchWriter();
    ~XlsxPatchWriter();
    XlsxPatchWriter(const XlsxPatchWriter&) = delete;
    XlsxPatchWriter& operator=(const XlsxPatchWriter&) = delete;

    // Package and sheets.
    bool open(const WStr& path);
    // Appends a new empty sheet (not selected). Names that spreadsheet programs
    // refuse (empty, over 31 characters, any of []:*?/\, a leading or trailing
    // apostrophe, the name of another sheet) are refused.
    bool addSheet(const WStr& name);
    bool selectSheet(int32_t index);
    // Writes the patched package to outPath atomically (outPath may be the
    // opened file itself); the writer keeps its state for later saves.
    bool save(const WStr& outPath);
    WStr lastError() const;

    // Cells, rows and merges of the selected sheet (0-based; a negative row or
    // column does nothing).
    void setText(int32_t row, int32_t col, const WStr& text);
    void setNumber(int32_t row, int32_t col, double value);
    void setNumberText(int32_t row, int32_t col, const WStr& text);
    void setBool(int32_t row, int32_t col, bool value);
    // Empties the cell. A merge that came with the package and holds the cell
    // goes too; each one removed is appended to removedMerges when given.
    void clearCell(int32_t row, int32_t col, std::vector<XlsxMerge>* removedMerges = nullptr);
    void clearSheet();
    // Moves every row from firstRow on down by lastRow - firstRow + 1. Refused
    // (false, nothing moved) when a row, merge or break would pass the last
    // row of a worksheet: the cells there would be lost.
    bool insertRows(int32_t firstRow, int32_t lastRow);
    void deleteRow(int32_t row);
    void merge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);

    // Pictures: scaled into a block of cells (two-cell anchor), or at an exact
    // size in millimetres (one-cell anchor).
    bool insertPicture(int32_t row, int32_t col, const WStr& path, double scale, double heightFactor);
    bool insertPictureMm(int32_t row, int32_t col, const WStr& path, double widthMm, double heightMm);

    // Cell formats. Horizontal codes: 1 left, 2 center, 3 right; vertical
    // codes: 0 top, 1 center, 2 bottom; any other value sets no alignment.
    bool applyNewStyle(int32_t row, int32_t col, int32_t numFmtId, int32_t horizontal, int32_t vertical,
                       bool border, int32_t fontSize);
    void applyStyleIndex(int32_t row, int32_t col, int32_t xf);
    bool applyAlignedStyle(int32_t row, int32_t col, int32_t baseXf, int32_t horizontal, int32_t vertical);
    bool centerCell(int32_t row, int32_t col);

    // Page layout.
    void setColumnWidth(int32_t col, double width);
    void setRowHeight(int32_t row, double height);
    void setRowHidden(int32_t row, bool hidden);
    void fitToPage(int32_t pagesWide, int32_t pagesTall);
    void setLandscape(bool landscape);
    void setMargins(double left, double right, double top, double bottom);
    // A manual page break after row id (1-based); a negative id does nothing.
    void addRowBreak(int32_t id);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Writes a new minimal workbook with one empty sheet; false with the message
// in error.
bool createXlsxFile(const WStr& path, const WStr& firstSheetName, WStr& error);
