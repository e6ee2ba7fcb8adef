/*
 * Reads and writes the saved container sheet of a shipment workbook for the H7 family. It compares
 * the saved spec with the current container master and binds a saved row to a container spec.
 * readSavedCtrRows feeds ContainerCheck::fromFile, which compares only the first saved row with
 * the active master row of the same id. bindSavedCtrRow reuses a matching master row, or else
 * appends a runtime row and syncs the master.
 */
#include "masters/saved_ctr.h"

#include <algorithm>

#include "config/account_profile.h"
#include "masters/ctr_master.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

std::vector<WStr> savedCtrSheetNames() {
    // A Chinese interface tries its own name first and then the English one, so a workbook saved
    // under either interface is found.
    if (theAccountProfile.chineseUi) return {u"集装箱规格", u"containers"};
    return {u"containers"};
}

bool selectCtrSheet(Exl& book) {
    for (const WStr& name : savedCtrSheetNames()) {
        const std::vector<int32_t> found = book.sheetsNamed(name);
        if (!found.empty()) {
            // When several sheets share the name, the first is taken.
            book.selectSheetIndex(found.front());
            return true;
        }
    }
    return false;
}

bool writeCtrSheet(Exl& book, const CtrRow& source) {
    // Outside H7, nothing is written and the answer is false.
    if (!theAccountProfile.isH7) return false;
    book.selectSheet(theAccountProfile.chineseUi ? u"集装箱规格" : u"containers");
    CtrRow row = source;
    // Only the copy has its runtime and deleted flags cleared; the source keeps them.
    row.qRuntimeOnly = 0;
    row.qDeleted = 0;
    // Both counts are taken before writing, so they describe the sheet as an earlier save left it.
    const int32_t n = countCtrSheetRows(book);
    const size_t oldRcvs = readCtrRcvCells(book, 1, row.cols[kCtrColRcvs]).size();
    row.writeCells(book, 0, true, kUnitMm);
    // Rows an earlier, longer save wrote past the new data are cleared, up to the count taken
    // before writing.
    clearCtrSheetLeftovers(book, 2, n, row.headers);
    if (theAccountProfile.isQuav || theAccountProfile.isBenk)
        row.writeRcvCells(book, 1, row.rcvs, std::max(row.rcvs.size(), oldRcvs));
    return book.save();
}

bool readSavedCtrRows(const WStr& path, std::vector<CtrRow>& out) {
    out.clear();
    // out is cleared before the family check, so non-H7 callers get an empty vector.
    if (!theAccountProfile.isH7) return false;
    Exl book(ExlRef(path, 0));
    if (!book.isOpen() || !selectCtrSheet(book)) return false;
    const std::vector<WStr> headers = book.getTexts(0, 0);
    // Reading stops at the first row whose first cell holds no data.
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        CtrRow row;
        // Skipped comment rows still use up an index, so jRow always equals the sheet row minus 1.
        row.jRow = r - 1;
        row.readCells(headers);
        // The columns are located first, because telling a comment row apart needs the id column.
        if (row.cols[kCtrColId] >= 0 && isCommentId(book.getText(r, row.cols[kCtrColId]))) continue;
        row.readRow(book, r, false, kUnitMm);
        out.push_back(std::move(row));
    }
    // A sheet with no data rows answers false even when it was found.
    return !out.empty();
}

ContainerCheck ContainerCheck::fromFile(const WStr& path) {
    ContainerCheck check;
    std::vector<CtrRow> saved;
    // An unreadable file, or one with no saved rows, leaves found at 0.
    if (!readSavedCtrRows(path, saved)) return check;
    check.found = 1;
    check.savedId = saved.front().id;
    for (uint32_t i = 0; i < theCtrMaster.count; ++i) {
        const CtrRow& current = theCtrMaster.rows[i];
        // Inactive rows of the same id are ignored, and the first active match decides the
        // difference.
        if (current.isActive() && current.id == check.savedId) {
            check.difference = ctrRowDiffText(saved.front(), current);
            return check;
        }
    }
    // No active master row carries the saved id.
    check.difference = u"missing current masterdata";
    return check;
}

WStr ContainerCheck::reportText() const {
    if (!qDiffers()) return WStr();
    return u"Saved shipment container differs from current masterdata: " + savedId + u" (" + difference + u")";
}

WStr ContainerCheck::warningText() const {
    if (!qDiffers()) return WStr();
    // The warning follows the interface language, while the report text is always English.
    if (theAccountProfile.chineseUi)
        return u"打开装箱文件警告：保存文件中的集装箱规格与当前 masterdata 不同：" + savedId + u"\uFF08" + difference +
               u"），本装箱使用保存文件中的规格。";
    return u"Open shipment warning: saved container spec differs from current masterdata for " + savedId + u" (" +
           difference + u"); this shipment uses the saved spec.";
}

int32_t bindSavedCtrRow(const CtrRow& saved) {
    // A row of -1 means no master row matches, so the saved row is appended as a runtime row.
    int32_t r = theCtrMaster.findSameRow(saved);
    if (r == -1) {
        r = theCtrMaster.appendRuntimeRow(saved);
        // The sync runs only after an append; a matching row that already exists needs none.
        ctrMasterSync();
    }
    return theCtrMaster.row(r).jCtrSpec;
}
