/*
 * Implements the container master. import reads sheet rows until column 0 is empty, skipping
 * comment rows, and builds the specifications before replacing any state. writeSheet rewrites the
 * active rows from row 1 and moves each row's receiver cells to its new position. The lookups scan
 * the first count rows in index order, falling back to the first active row. appendRuntimeRow
 * trial-builds the specifications so that a refused row leaves the master unchanged.
 */
#include "masters/ctr_master.h"

#include <algorithm>
#include <map>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/ctr_spec_master.h"
#include "core/debug_log.h"
#include "core/workbook_manifest.h"
#include "workbook/exl.h"

CtrMaster theCtrMaster;

bool isCommentId(const WStr& id) {
    return contains(id, u"注释") || contains(id, u"备注") || contains(id, u"Comment");
}

int32_t countCtrSheetRows(const Exl& book) {
    int32_t n = 0;
    while (book.hasData(n, 0)) ++n;
    return n;
}

void clearCtrSheetLeftovers(Exl& book, int32_t b, int32_t n, const std::vector<WStr>& headers) {
    // m spans both the new and the old extent, so old rows past the new end are cleared too.
    const int32_t m = std::max(b, n);
    book.clearRange(b, m, 0, kCtrClearLastCol);
    const auto count = static_cast<int32_t>(headers.size());
    if (count <= kCtrClearLastCol) book.clearRange(0, m, count, kCtrClearLastCol);
    for (int32_t col = 0; col < count; ++col)
        if (headers[static_cast<size_t>(col)].empty()) book.clearRange(0, m, col, col);
}

bool CtrMaster::import(const ExlRef& ref) {
    Exl book(ref);
    if (!book.isOpen()) {
        debugLog(u"Container sheet not read: the workbook does not open: " + ref.describe());
        return false;
    }
    const int32_t unit = readLengthMeta(WorkbookManifest::read(book)).unit;
    const std::vector<WStr> headers = book.getTexts(0, 0);
    std::vector<CtrRow> read;
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        CtrRow row;
        row.readCells(headers);
        // The ID is read before readRow, so a comment row is skipped before its cells are parsed,
        // and cells that would be refused cannot throw.
        const WStr id = row.cols[kCtrColId] >= 0 ? book.getText(r, row.cols[kCtrColId]) : WStr();
        if (isCommentId(id)) continue;
        // jRow is the position among the kept rows; sheetRow keeps the sheet row, which writeSheet
        // uses to find the row's old receiver cells.
        row.jRow = static_cast<int32_t>(read.size());
        row.sheetRow = r;
        row.readRow(book, r, false, unit);
        read.push_back(std::move(row));
    }
    const auto n = static_cast<uint32_t>(read.size());
    // If buildFrom throws, rows, count and theCtrSpecMaster are still the old ones.
    CtrSpecMaster specs = CtrSpecMaster::buildFrom(read, n);
    rows = std::move(read);
    count = n;
    theCtrSpecMaster = std::move(specs);
    return true;
}

bool CtrMaster::writeSheet(Exl& book, int32_t unit) const {
    const int32_t n = countCtrSheetRows(book);
    const auto firstActive = std::find_if(rows.begin(), rows.begin() + count, [](const CtrRow& r) {
        return r.isActive();
    });
    if (firstActive == rows.begin() + count) {
        book.clearSheet();
        return book.save();
    }
    const CtrRow& first = *firstActive;
    // Every row is written under the first active row's header, and its receiver column is used
    // for all rows.
    const int32_t rcvCol = first.cols[kCtrColRcvs];
    // The receiver cells each old sheet row holds, before anything moves.
    std::map<int32_t, std::vector<WStr>> oldRcvs;
    // The old receiver cells are snapshotted before rows are rewritten, because rows shift up when
    // earlier ones are inactive.
    for (int32_t r = 1; r < n; ++r) oldRcvs[r] = readCtrRcvCells(book, r, rcvCol);
    const auto oldAt = [&](int32_t r) {
        const auto it = oldRcvs.find(r);
        return it == oldRcvs.end() ? std::vector<WStr>() : it->second;
    };

    book.setRowTexts(0, first.headers);
    int32_t b = 1;
    std::vector<std::pair<int32_t, const CtrRow*>> written;
    for (uint32_t i = 0; i < count; ++i) {
        const CtrRow& row = rows[i];
        if (!row.isActive()) continue;
        row.writeCells(book, b, false, unit);
        written.emplace_back(b, &row);
        ++b;
    }
    clearCtrSheetLeftovers(book, b, n, first.headers);

    // For accounts other than these two, a runtime row (sheetRow -1) finds no old cells and gets
    // empty receivers.
    const bool keepsRcvs = theAccountProfile.isQuav || theAccountProfile.isBenk;
    for (const auto& [at, row] : written) {
        const std::vector<WStr> texts = keepsRcvs ? row->rcvs : oldAt(row->sheetRow);
        // The width covers the old cells at the target row, so surplus old receivers there are
        // blanked.
        first.writeRcvCells(book, at, texts, std::max(texts.size(), oldAt(at).size()));
    }
    // Rows that are no longer written get their old receiver cells blanked.
    for (int32_t r = b; r < n; ++r) first.writeRcvCells(book, r, {}, oldAt(r).size());
    return book.save();
}

int32_t CtrMaster::specByCode(const WStr& id) const {
    const CtrRow* firstActive = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const CtrRow& row = rows[i];
        if (!row.isActive()) continue;
        // An exact ID match returns at once; otherwise the first active row is remembered as the
        // fallback.
        if (row.id == id) return row.jCtrSpec;
        if (!firstActive) firstActive = &row;
    }
    return firstActive ? firstActive->jCtrSpec : 0;
}

int32_t CtrMaster::specForReceiver(const WStr& rcv) const {
    const CtrRow* firstActive = nullptr;
    const CtrRow* first40H = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const CtrRow& row = rows[i];
        if (!row.isActive()) continue;
        if (std::find(row.rcvs.begin(), row.rcvs.end(), rcv) != row.rcvs.end()) return row.jCtrSpec;
        if (!firstActive) firstActive = &row;
        if (!first40H && row.id == u"40H") first40H = &row;
    }
    if (first40H) return first40H->jCtrSpec;
    return firstActive ? firstActive->jCtrSpec : 0;
}

int32_t CtrMaster::findSameRow(const CtrRow& other) const {
    for (uint32_t i = 0; i < count; ++i) {
        // Inactive rows are compared as well, so a deleted or runtime row can be reused.
        if (rows[i].id == other.id && ctrRowDiffText(other, rows[i]).empty()) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CtrMaster::appendRuntimeRow(const CtrRow& source) {
    CtrRow row = source;
    row.qRuntimeOnly = 1;
    row.qDeleted = 0;
    row.jRow = static_cast<int32_t>(count);
    row.sheetRow = -1;
    // Refuse a row that would need one specification more than the solver
    // takes, before the master changes (throws the limit message).
    std::vector<CtrRow> trial(rows.begin(), rows.begin() + count);
    trial.push_back(row);
    CtrSpecMaster::buildFrom(trial, static_cast<uint32_t>(trial.size()));
    // Anything past count is dropped before the append, which keeps the new row's index equal to
    // the old count.
    rows.resize(count);
    rows.push_back(std::move(row));
    count = static_cast<uint32_t>(rows.size());
    return rows.back().jRow;
}
