/*
 * Checks the container master sheet before it is imported. The sheet must open, duplicate headers
 * are noted, the required header groups must be present and the ID column needs a first data row;
 * H7 accounts also check every row. The checks read cells and fill nothing. geometryReasonText
 * turns a row's geometry code into the text of those row errors, and the duplicate-ID note is
 * built later from the imported theCtrMaster rows.
 */
#include "masterdata/container_master_check.h"

#include <set>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/error_texts.h"
#include "masterdata/replay_notes.h"
#include "masters/ctr_row.h"
#include "workbook/exl.h"
#include "masterdata/article_sheets.h"

namespace {

const WStr kSheetZh = u"集装箱表";
const WStr kSheetEn = u"container master";

const std::vector<WStr>& idHeaders() {
    static const std::vector<WStr> list = {u"型号", u"代码", u"ID", u"Container"};
    return list;
}

}  // namespace

std::vector<HeaderGroup> containerHeaderGroups() {
    std::vector<HeaderGroup> groups = {
        {u"ID/型号", idHeaders()},
        {u"Length/内长", {u"内长", u"Length", u"length", u"L", u"限长"}},
        {u"Width/内宽", {u"内宽", u"Width", u"width", u"W", u"限宽"}},
        {u"Height/内高", {u"内高", u"Height", u"height", u"H", u"限高"}},
    };
    if (theAccountProfile.isQuav || theAccountProfile.isBenk) groups.push_back({u"Rcv", {u"Rcv", u"RCV"}});
    return groups;
}

void Boot::ContainerMaster(const ExlRef& ref) {
    const WStr problem = workbookOpenProblem(ref, kSheetZh, kSheetEn);
    if (!problem.empty()) throwRuntimeError(problem);
    Exl book(ref);
    const std::vector<WStr> headers = book.getTexts(0, 0);
    noteDuplicateHeaders(u"Boot::ContainerMaster", kSheetZh, kSheetEn, headers);
    requireHeaderGroups(ref, kSheetZh, kSheetEn, headers, containerHeaderGroups());
    const int32_t idCol = findColContaining(headers, idHeaders());
    // Row 0 is the header, so an ID column already at its end in row 1 means the sheet has no data
    // rows.
    if (idCol < 0 || book.isEnd(1, idCol)) throwRuntimeError(noDataRowsText(ref, kSheetZh, kSheetEn));
    // The header row already read is passed on, so the row check does not read it again.
    if (theAccountProfile.editionFamily == H7) checkH7ContainerRows(book, ref, headers);
}

void checkH7ContainerRows(Exl& book, const ExlRef& ref, const std::vector<WStr>& headerRow) {
    const int32_t idCol = findColContaining(headerRow, idHeaders());
    // The ID column is found again from the header row; when it is absent, no row is checked.
    if (idCol < 0) return;
    const int32_t unit = workbookLengthUnit(book);
    std::vector<WStr> seen;
    // Checking stops at the first row whose ID cell has no data, so rows below a gap are never
    // checked.
    for (int32_t r = 1; book.hasData(r, idCol); ++r) {
        if (isCommentId(book.getText(r, idCol))) continue;
        // seen collects the IDs checked so far. Comment rows never enter it, so a comment row may
        // repeat a real ID.
        checkUniqueKeyCell(book, ref, kSheetZh, kSheetEn, r, idCol, u"ID", seen);
        CtrRow row;
        row.readCells(headerRow);
        // A size read into 16 bits must not wrap: refuse it before the row
        // is read the way the import reads it.
        const std::pair<int32_t, const char16_t*> sizes[] = {
            {row.cols[kCtrColLength], u"Length"}, {row.cols[kCtrColWidth], u"Width"}, {row.cols[kCtrColHeight], u"Height"}};
        for (const auto& [col, label] : sizes) {
            // A negative column means the header was not found, and that size is not checked.
            if (col >= 0 && book.getInt(r, col) > kMaxSheetSizeMm) {
                throwMasterdataRowError(ref, kSheetZh, kSheetEn, r, label, u"must be at most 32767");
            }
        }
        row.readRow(book, r, false, unit);
        // Any code other than 0 becomes a "Geometry" row error carrying the text from
        // geometryReasonText.
        const int32_t issue = row.geometryIssue(row.lz, row.lx, row.ly);
        if (issue != 0) throwMasterdataRowError(ref, kSheetZh, kSheetEn, r, u"Geometry", geometryReasonText(issue));
        const int32_t capacityCol = row.cols[kCtrColCapacity];
        // Only a cell with data is checked, so an empty capacity cell passes.
        if (capacityCol >= 0 && book.hasData(r, capacityCol) && book.getMmOrUnset(r, capacityCol) < 0) {
            throwMasterdataRowError(ref, kSheetZh, kSheetEn, r, u"Capacity", u"must not be negative");
        }
    }
}

WStr geometryReasonText(int result) {
    switch (result) {
        case 1:
            return u"dimensions must be positive";
        case 2:
            return u"clearance must leave positive usable space";
        case 3:
            return u"nose/door settings must leave positive usable space";
        default:
            return WStr();
    }
}

WStr duplicateContainerIdsNote() {
    std::set<WStr> seen;
    std::set<WStr> duplicates;
    // Scans only rows below count, and never past the end of rows.
    for (uint32_t i = 0; i < theCtrMaster.count && i < theCtrMaster.rows.size(); ++i) {
        const CtrRow& row = theCtrMaster.rows[i];
        if (row.id.empty() || row.qRuntimeOnly != 0 || row.qDeleted != 0) continue;
        // The second sight of an ID puts it in duplicates, and the set holds each ID once. IDs A,
        // B, A, A therefore yield the list "A".
        if (!seen.insert(row.id).second) duplicates.insert(row.id);
    }
    if (duplicates.empty()) return WStr();
    const WStr list = joinWithCommas(std::vector<WStr>(duplicates.begin(), duplicates.end()));
    if (theAccountProfile.chineseUi) return u"集装箱表型号重复（启动继续；保存主数据将被拒绝）：" + list;
    return u"Duplicate container ID(s) (boot continues; masterdata save will be rejected): " + list;
}

void noteDuplicateContainerIds() {
    const WStr note = duplicateContainerIdsNote();
    if (!note.empty()) masterdataNote(u"Boot::ContainerMaster", note);
}
