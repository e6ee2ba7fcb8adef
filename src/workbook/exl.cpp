/*
 * Wraps one sheet of a workbook for reading and editing. An .xlsx path opens through the native
 * reader and an XlsxPatchWriter that collects edits for saving; an .xls path opens through the
 * legacy reader, with no writer. Each edit goes first to the writer, and only when its sheet
 * selection held, then to the loaded sheet, so that what the object reads matches what the file
 * will hold. Sheets once read stay in sheetCache_ by index, and selecting a sheet moves the writer
 * and swaps in the cached or newly read sheet. Failures are written to the debug log and leave the
 * object unopened or the edit undone.
 */
#include "workbook/exl.h"

#include <algorithm>
#include <utility>

#include "core/debug_log.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/xls_reader.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_probe.h"
#include "workbook/xlsx/xlsx_reader.h"

namespace {

// Extensions are compared as written: "xlsx" or "XLSX", never "Xlsx".
bool isXlsxPath(const WStr& path) {
    const WStr ext = extAfterLastDot(path);
    return ext == u"xlsx" || ext == u"XLSX";
}

bool isXlsPath(const WStr& path) {
    const WStr ext = extAfterLastDot(path);
    return ext == u"xls" || ext == u"XLS";
}

// Rows run from 0 to kXlsxMaxRows - 1.
bool rowInGrid(int32_t row) { return row >= 0 && row < kXlsxMaxRows; }

// The last column Exl::clearRow clears.
constexpr int32_t kClearRowLastCol = 500;

}  // namespace

// ---- References and positions -----------------------------------------------

ExlRef ExlRef::fromSheetName(const WStr& path, const WStr& name) {
    // The probe opens at sheet 0 only to search the sheet list. When no sheet name contains the
    // name, sheetIndexOf adds one to the probe and its index, one past the last sheet, comes back;
    // the probe is never saved.
    Exl probe(ExlRef(path, 0));
    if (probe.isOpen()) return ExlRef(path, probe.sheetIndexOf(name));
    // The first sheet may be the damaged one: a sheet found in the workbook's
    // list keeps its own index, so that the sheet that fails is the one a
    // reader reports.
    const XlsxProbeBook book = isXlsxPath(path) ? probeXlsxBook(pathFromText(path))
                               : isXlsPath(path) ? readXlsBook(path)
                                                 : XlsxProbeBook();
    // The match is by substring, and the first sheet whose name contains the name wins.
    if (book.ok) {
        for (size_t i = 0; i < book.sheetNames.size(); ++i)
            if (containsSub(book.sheetNames[i], name)) return ExlRef(path, static_cast<int32_t>(i));
    }
    // kExlUnset comes back when the workbook cannot be read or no sheet matches.
    return ExlRef(path, kExlUnset);
}

WStr ExlRef::describe() const {
    if (sheet == kExlUnset) return path;
    // Sheets are shown counted from 1, so index 0 reads as 表1.
    return path + u", 表" + intText(sheet + 1, false, 0);
}

ExlPos exlPosAdd(ExlPos a, ExlPos b) { return ExlPos(a.row + b.row, a.col + b.col); }

ExlPos exlPosRightOf(ExlPos pos) {
    // An unset position stays unset instead of moving one column.
    if (pos.isUnset()) return ExlPos();
    return ExlPos(pos.row, pos.col + 1);
}

// ---- Opening ------------------------------------------------------------------

Exl::Exl(const ExlRef& ref) : path_(ref.path), sheetIndex_(ref.sheet) {
    const bool xlsx = isXlsxPath(path_);
    const bool xls = isXlsPath(path_);
    // The extension picks one backend and a failed open is not retried with the other; the object
    // then stays unopened and isOpen is false.
    if (xlsx && openNative(sheetIndex_)) return;
    if (xls && openLegacy(sheetIndex_)) return;
    if (xlsx) {
        debugLog(u"ERROR: native XLSX backend failed: " + path_);
    } else if (xls) {
        debugLog(u"ERROR: legacy XLS backend failed: " + path_);
    } else {
        debugLog(u"ERROR: only .xlsx workbooks are supported: " + path_);
    }
}

Exl::~Exl() = default;

bool Exl::inGrid(int32_t row, int32_t col) { return rowInGrid(row) && col >= 0 && col < kXlsxMaxColumns; }

bool Exl::openNative(int32_t index) {
    const std::filesystem::path file = pathFromText(path_);
    // The book, the sheet and the writer are all loaded before any member is set, so a failure at
    // any step leaves the object as it was.
    auto book = std::make_shared<XlsxProbeBook>(probeXlsxBook(file));
    if (!book->ok) {
        debugLog(u"ERROR: native XLSX backend failed to load workbook: " + path_ + u" Message: " + book->error);
        return false;
    }
    // The shared strings filled here are kept in sharedStrings_ and handed to every later sheet
    // load of the same workbook.
    XlsxSharedStrings sharedStrings;
    auto sheet = std::make_shared<XlsxProbeSheet>(probeXlsxSheet(file, index, sharedStrings));
    if (!sheet->ok) {
        debugLog(u"ERROR: native XLSX backend failed to load sheet: " + path_ + u" Message: " + sheet->error);
        return false;
    }
    auto writer = std::make_unique<XlsxPatchWriter>();
    if (!writer->open(path_) || !writer->selectSheet(index)) {
        debugLog(u"ERROR: native XLSX backend failed to open patch workbook: " + path_ + u" Message: " +
                 writer->lastError());
        return false;
    }
    book_ = std::move(book);
    sheet_ = sheet;
    sheetCache_[index] = std::move(sheet);
    sharedStrings_ = std::move(sharedStrings);
    writer_ = std::move(writer);
    loadedPath_ = path_;
    // native_ lets editSheet mirror cell edits into the loaded sheet; legacy_ never does.
    native_ = true;
    writerOnSheet_ = true;
    sheetIsCurrent_ = true;
    return true;
}

bool Exl::openLegacy(int32_t index) {
    // A legacy workbook gets no writer: isOpen holds through legacy_, and every edit that goes
    // through editWriter does nothing.
    auto book = std::make_shared<XlsxProbeBook>(readXlsBook(path_));
    if (!book->ok) {
        debugLog(u"ERROR: legacy XLS backend failed to load workbook: " + path_ + u" Message: " + book->error);
        return false;
    }
    auto sheet = std::make_shared<XlsxProbeSheet>(readXlsSheet(path_, index));
    if (!sheet->ok) {
        debugLog(u"ERROR: legacy XLS backend failed to load sheet: " + path_ + u" Message: " + sheet->error);
        return false;
    }
    book_ = std::move(book);
    sheet_ = sheet;
    sheetCache_[index] = std::move(sheet);
    loadedPath_ = path_;
    legacy_ = true;
    sheetIsCurrent_ = true;
    return true;
}

// ---- Files and state ------------------------------------------------------------

bool Exl::createNew(const WStr& path, const WStr& firstSheetName) {
    // .xls files are not created; only .xlsx files are.
    if (isXlsPath(path)) {
        debugLog(u".xls CreateNew is retired; use .xlsx instead: " + path);
        return false;
    }
    WStr error;
    if (!createXlsxFile(path, firstSheetName, error)) {
        debugLog(u"Failed to create xlsx file: " + path + u" Message: " + error);
        return false;
    }
    return true;
}

bool Exl::save() {
    if (!writer_) {
        debugLog(u"ERROR: no XLSX patch writer active for save: " + path_);
        return false;
    }
    if (!writer_->save(path_)) {
        debugLog(u"ERROR: XLSX patch write backend failed to save file: " + path_ + u" Message: " +
                 writer_->lastError());
        return false;
    }
    return true;
}

bool Exl::saveAs(const WStr& newBase) {
    if (!writer_) {
        debugLog(u"ERROR: no XLSX patch writer active for save: " + newBase);
        return false;
    }
    // The new file keeps the current extension. Example: path a.xlsx and base out/plan give
    // out/plan.xlsx. path_ stays as it was.
    const WStr target = newBase + u"." + extAfterLastDot(path_);
    if (!writer_->save(target)) {
        debugLog(u"ERROR: XLSX patch write backend failed to save file: " + target + u" Message: " +
                 writer_->lastError());
        return false;
    }
    return true;
}

WStr Exl::writerError() const { return writer_ ? writer_->lastError() : WStr(); }

// The object counts as open when a sheet is loaded and there is either a writer or a legacy
// workbook.
bool Exl::isOpen() const { return sheet_ && (writer_ || legacy_); }

// After this a native Exl no longer counts as open, because it has neither a writer nor legacy_.
void Exl::dropWriter() {
    writer_.reset();
    writerOnSheet_ = false;
}

// This is null when the writer's last selectSheet failed, so edits never reach a sheet other than
// the one asked for.
XlsxPatchWriter* Exl::editWriter() const { return writer_ && writerOnSheet_ ? writer_.get() : nullptr; }

// Cell and merge edits are mirrored only into a native sheet that loaded; after a failed sheet
// switch the previous sheet is left untouched.
XlsxProbeSheet* Exl::editSheet() const { return native_ && sheetIsCurrent_ ? sheet_.get() : nullptr; }

// Row and whole-sheet changes are also mirrored into a legacy sheet, as long as it is the current
// one.
XlsxProbeSheet* Exl::structureSheet() const { return sheetIsCurrent_ ? sheet_.get() : nullptr; }

void Exl::logWriterFailure(const WStr& what, const WStr& subject) const {
    // Reads writer_ without a check; every caller reaches it only where a writer is present.
    debugLog(u"ERROR: XLSX patch write backend failed to " + what + u": " + subject + u" Message: " +
             writer_->lastError());
}

// ---- Sheets ------------------------------------------------------------------------

int32_t Exl::sheetCount() const {
    // An unopened or unreadable book has no sheets.
    return book_ && book_->ok ? static_cast<int32_t>(book_->sheetNames.size()) : 0;
}

WStr Exl::sheetName(int32_t index) const {
    if (index < 0 || index >= sheetCount()) return WStr();
    return book_->sheetNames[static_cast<size_t>(index)];
}

WStr Exl::currentSheetName() const { return isOpen() ? sheetName(sheetIndex_) : WStr(); }

// When no sheet contains the text, a sheet named by it is added: in the writer when there is one,
// otherwise only in memory. An empty loaded sheet is cached at the new index so that loadSheet
// finds it without reading the file. With neither a writer nor a book, nothing is added and
// kExlUnset comes back.
int32_t Exl::sheetIndexOf(const WStr& text) {
    const int32_t n = sheetCount();
    for (int32_t i = 0; i < n; ++i) {
        if (containsSub(book_->sheetNames[static_cast<size_t>(i)], text)) return i;
    }
    if (writer_) {
        if (!writer_->addSheet(text)) {
            logWriterFailure(u"add sheet", text);
            return kExlUnset;
        }
    } else if (!book_) {
        return kExlUnset;
    }
    // The new sheet's index is the old count n.
    auto added = std::make_shared<XlsxProbeSheet>();
    added->ok = true;
    added->name = text;
    sheetCache_[n] = std::move(added);
    book_->sheetNames.push_back(text);
    return n;
}

std::vector<int32_t> Exl::sheetsNamed(const WStr& text) const {
    std::vector<int32_t> found;
    const int32_t n = sheetCount();
    for (int32_t i = 0; i < n; ++i) {
        if (containsSub(book_->sheetNames[static_cast<size_t>(i)], text)) found.push_back(i);
    }
    return found;
}

void Exl::selectSheet(const WStr& text) { selectSheetIndex(sheetIndexOf(text)); }

// sheetIndex_ takes the index even when it is kExlUnset. writerOnSheet_ follows the writer's
// answer and so decides whether later edits are written.
void Exl::selectSheetIndex(int32_t index) {
    sheetIndex_ = index;
    if (writer_) {
        writerOnSheet_ = writer_->selectSheet(index);
        if (!writerOnSheet_) logWriterFailure(u"select sheet", path_);
    }
    loadSheet(index);
}

void Exl::loadSheet(int32_t index) {
    // Nothing was ever opened, so there is nothing to load.
    if (!native_ && !legacy_) return;
    if (const auto cached = sheetCache_.find(index); cached != sheetCache_.end()) {
        sheet_ = cached->second;
        sheetIsCurrent_ = true;
        return;
    }
    // A sheet is read from the file opened at the start, or from path_ when no file was recorded.
    const WStr& file = loadedPath_.empty() ? path_ : loadedPath_;
    auto sheet = std::make_shared<XlsxProbeSheet>(legacy_ ? readXlsSheet(file, index)
                                                          : probeXlsxSheet(pathFromText(file), index, sharedStrings_));
    if (!sheet->ok) {
        debugLog(u"ERROR: native XLSX backend failed to switch sheet: " + file + u" Message: " + sheet->error);
        // sheet_ still points at the previous sheet, but editSheet and structureSheet now return
        // null, so no edit lands on it.
        sheetIsCurrent_ = false;
        return;
    }
    sheet_ = sheet;
    sheetCache_[index] = std::move(sheet);
    sheetIsCurrent_ = true;
}

// ---- Structure ------------------------------------------------------------------

void Exl::clearCell(int32_t row, int32_t col) {
    // A cell outside the grid exists in neither the file nor the loaded sheet.
    if (!inGrid(row, col)) return;
    // The writer drops a template merge that holds the cell; the loaded sheet
    // follows it.
    std::vector<XlsxMerge> removed;
    // removed collects the merges the writer dropped, and the loaded sheet drops the same merges.
    if (XlsxPatchWriter* w = editWriter()) w->clearCell(row, col, &removed);
    if (XlsxProbeSheet* s = editSheet()) {
        s->clearCell(row, col);
        s->removeMerges(removed);
    }
}

void Exl::clearRange(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    // Only cells of the grid exist in either place.
    firstRow = std::max(firstRow, 0);
    firstCol = std::max(firstCol, 0);
    // Example: clearRange(-3, 2, 0, 10) clears rows 0 to 2 in columns 0 to 10.
    lastRow = std::min(lastRow, kXlsxMaxRows - 1);
    lastCol = std::min(lastCol, kXlsxMaxColumns - 1);
    if (firstRow > lastRow || firstCol > lastCol) return;
    std::vector<XlsxMerge> removed;
    if (XlsxPatchWriter* w = editWriter()) {
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            // The writer clears cell by cell and gathers every merge it drops; the loaded sheet
            // clears the range in one call.
            for (int32_t col = firstCol; col <= lastCol; ++col) w->clearCell(row, col, &removed);
        }
    }
    if (XlsxProbeSheet* s = editSheet()) {
        s->clearRange(firstRow, lastRow, firstCol, lastCol);
        s->removeMerges(removed);
    }
}

// Columns past kClearRowLastCol keep their contents.
void Exl::clearRow(int32_t row) { clearRange(row, row, 0, kClearRowLastCol); }

void Exl::clearSheet() {
    if (XlsxPatchWriter* w = editWriter()) w->clearSheet();
    // The loaded sheet is emptied through structureSheet, so a legacy sheet is cleared as well.
    if (XlsxProbeSheet* s = structureSheet()) s->clear();
}

void Exl::insertRows(int32_t firstRow, int32_t lastRow) {
    // A reversed or out-of-grid range does nothing here, unlike merge, which reorders its ends.
    if (!rowInGrid(firstRow) || !rowInGrid(lastRow) || lastRow < firstRow) return;
    if (XlsxPatchWriter* w = editWriter(); w && !w->insertRows(firstRow, lastRow)) {
        // Refused as a whole, so the loaded sheet stays as the file will be.
        logWriterFailure(u"insert rows", path_);
        return;
    }
    if (XlsxProbeSheet* s = structureSheet()) s->insertRows(firstRow, lastRow);
}

void Exl::deleteRow(int32_t row) {
    if (!rowInGrid(row)) return;
    // The writer's answer is not checked, so the loaded sheet drops the row in either case.
    if (XlsxPatchWriter* w = editWriter()) w->deleteRow(row);
    if (XlsxProbeSheet* s = structureSheet()) s->deleteRow(row);
}

void Exl::merge(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol) {
    // The file keeps only merges of the grid, and reads a range back in
    // order: the loaded sheet holds the same.
    if (!inGrid(firstRow, firstCol) || !inGrid(lastRow, lastCol)) return;
    // Example: merge(5, 2, 1, 1) merges rows 2 to 5 of column 1.
    if (lastRow < firstRow) std::swap(firstRow, lastRow);
    if (lastCol < firstCol) std::swap(firstCol, lastCol);
    if (XlsxPatchWriter* w = editWriter()) w->merge(firstRow, lastRow, firstCol, lastCol);
    if (XlsxProbeSheet* s = editSheet()) s->addMerge(firstRow, lastRow, firstCol, lastCol);
}

bool Exl::mergedRangeAt(int32_t row, int32_t col, int32_t& firstRow, int32_t& lastRow, int32_t& firstCol,
                        int32_t& lastCol) const {
    // The answer comes from the loaded sheet, not from the writer.
    return sheet_ && sheet_->findMerge(row, col, firstRow, lastRow, firstCol, lastCol);
}

// ---- Page layout ------------------------------------------------------------------

void Exl::setColumnWidth(int32_t col, double width) {
    // Layout settings exist only in the writer, so a legacy sheet, or one the writer failed to
    // select, ignores them.
    if (XlsxPatchWriter* w = editWriter()) w->setColumnWidth(col, width);
}

void Exl::setRowHeight(int32_t row, double height) {
    if (XlsxPatchWriter* w = editWriter()) w->setRowHeight(row, height);
}

void Exl::hideRow(int32_t row, bool hidden) {
    if (XlsxPatchWriter* w = editWriter()) w->setRowHidden(row, hidden);
}

void Exl::fitToPage(int32_t pagesWide, int32_t pagesTall) {
    if (XlsxPatchWriter* w = editWriter()) w->fitToPage(pagesWide, pagesTall);
}

void Exl::addRowBreak(int32_t row) {
    if (XlsxPatchWriter* w = editWriter()) w->addRowBreak(row);
}

void Exl::setLandscape(bool landscape) {
    if (XlsxPatchWriter* w = editWriter()) w->setLandscape(landscape);
}

void Exl::setPageMargins(double left, double right, double top, double bottom) {
    if (XlsxPatchWriter* w = editWriter()) w->setMargins(left, right, top, bottom);
}

// Without a writer on the sheet it returns false without a log entry; only a refusal by the writer
// is logged.
bool Exl::centerCell(int32_t row, int32_t col) {
    XlsxPatchWriter* w = editWriter();
    if (!w) return false;
    if (w->centerCell(row, col)) return true;
    logWriterFailure(u"center cell", path_);
    return false;
}

// ---- Pictures -------------------------------------------------------------------------

bool Exl::insertPicture(int32_t row, int32_t col, const WStr& file, float scale, double rowFactor) {
    // The log tells a missing writer apart from a sheet the writer could not select.
    if (!writer_) {
        debugLog(u"ERROR: no XLSX patch writer active for picture insert: " + file);
        return false;
    }
    if (!writerOnSheet_) {
        debugLog(u"ERROR: XLSX patch write backend failed to insert picture: " + file +
                 u" Message: no sheet selected");
        return false;
    }
    // The float scale is widened to double for the writer.
    if (writer_->insertPicture(row, col, file, static_cast<double>(scale), rowFactor)) return true;
    debugLog(u"ERROR: XLSX patch write backend failed to insert picture: " + file + u" Message: " +
             writer_->lastError());
    return false;
}

// The picture is sized in millimetres instead of by a scale, with the same checks and log entries.
bool Exl::insertPictureMm(int32_t row, int32_t col, const WStr& file, double widthMm, double heightMm) {
    if (!writer_) {
        debugLog(u"ERROR: no XLSX patch writer active for exact-size picture insert: " + file);
        return false;
    }
    if (!writerOnSheet_) {
        debugLog(u"ERROR: XLSX patch write backend failed to insert exact-size picture: " + file +
                 u" Message: no sheet selected");
        return false;
    }
    if (writer_->insertPictureMm(row, col, file, widthMm, heightMm)) return true;
    debugLog(u"ERROR: XLSX patch write backend failed to insert exact-size picture: " + file + u" Message: " +
             writer_->lastError());
    return false;
}
