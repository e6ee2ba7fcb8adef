// Saving master data back: the H7 and G7 families rewrite the article and
// container sheets of the selected masterdata workbook or of a fresh one;
// the unit-load family only saves a copy of its workbook in which the cells
// the planner owns are rewritten in the rows that already exist, after
// making sure that the file on disk is the one that was loaded.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masterdata/boot.h"
#include "masterdata/error_texts.h"
#include "masterdata/file_state.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/masterdata_manifest.h"
#include "masterdata/masterdata_save.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "session/replay_record_log.h"
#include "workbook/exl.h"
#include "workbook/zip/atomic_save.h"

namespace {

// The language is read from the profile at call time, so each message is built in the UI language
// active when it is thrown.
WStr pick(const char16_t* chinese, const char16_t* english) {
    return theAccountProfile.chineseUi ? WStr(chinese) : WStr(english);
}

// Upper bound for rowWithKey's scan from row 1, so a key column whose end is never reported still
// stops after row 99,999.
constexpr int32_t kLastSearchRow = 99999;

// Only these five account flags pass the first gate of requireSingleWorkbookMasterdata; any other
// account is refused before any path is compared.
bool copyGateAccount() {
    const AccountProfile& p = theAccountProfile;
    return p.isVamo0 || p.isQuav || p.isForp || p.isBenk || p.isWadu;
}

// Everything before the last "/" or "\", trailing separators removed.
WStr folderPart(const WStr& path) {
    // Both separator kinds count, so "C:\a/b.xlsx" cuts at the "/" and gives "C:\a". A bare file
    // name gives an empty folder.
    const size_t cut = path.find_last_of(u"/\\");
    if (cut == WStr::npos) return WStr();
    WStr folder = path.substr(0, cut);
    while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
    return folder;
}

void createFolderOf(const WStr& path) {
    const WStr folder = folderPart(path);
    // With an empty folder part nothing is created. create_directories makes each missing level
    // and leaves existing ones as they are.
    if (!folder.empty()) std::filesystem::create_directories(pathFromText(folder));
}

// Copies the file through the atomic save: a failed copy keeps the old
// target. Failures throw the standard filesystem error "copy_file".
void copyFileAtomic(const WStr& source, const WStr& target) {
    const std::filesystem::path from = pathFromText(source);
    const std::filesystem::path to = pathFromText(target);
    // The whole source is read into memory first, so the target is handed to saveFileAtomic only
    // once every byte is in hand.
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::filesystem::filesystem_error("copy_file", from, to, std::make_error_code(std::errc::io_error));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a hard read error (badbit) counts as a failure here; reaching end of file is how the
    // read normally ends.
    if (in.bad()) throw std::filesystem::filesystem_error("copy_file", from, to, std::make_error_code(std::errc::io_error));
    WStr error;
    // The error text saveFileAtomic fills is not passed on; every failure here reports io_error
    // with both paths.
    if (!saveFileAtomic(to, bytes.data(), bytes.size(), error))
        throw std::filesystem::filesystem_error("copy_file", from, to, std::make_error_code(std::errc::io_error));
}

void requireNoProblem(const WStr& problem) {
    // An empty text means the check passed; any other text is thrown unchanged as the runtime
    // error.
    if (!problem.empty()) throwRuntimeError(problem);
}

void requireH7OrG7() {
    // Called by both the fresh-workbook path and the in-place path, so no other edition gets past
    // either one.
    if (!theAccountProfile.isH7 && !theAccountProfile.isG7)
        throwRuntimeError(pick(u"当前阶段仅支持 H7/G7 保存指定 masterdata.xlsx 文件。",
                               u"Saving a selected masterdata.xlsx file is currently supported for H7/G7 only."));
}

// The first header of row 0 (100 texts) containing one of the texts; -1.
int32_t firstHeaderContaining(const std::vector<WStr>& headers, const std::vector<WStr>& texts) {
    for (size_t c = 0; c < headers.size(); ++c)
        for (const WStr& t : texts)
            if (!t.empty() && headers[c].find(t) != WStr::npos) return static_cast<int32_t>(c);
    return -1;
}

// The first row from row 1 whose cell in the column, read as cellText reads
// it, is the key; the search ends at the column's end or kLastSearchRow. -1
// without a column or a match.
int32_t rowWithKey(const Exl& book, int32_t col, const WStr& key,
                   WStr (Exl::*cellText)(int32_t, int32_t) const) {
    if (col < 0) return -1;
    // isEnd is tested before each read, so the first row past the column's data ends the search
    // even if later rows hold the key.
    for (int32_t r = 1; r <= kLastSearchRow && !book.isEnd(r, col); ++r)
        if ((book.*cellText)(r, col) == key) return r;
    return -1;
}

}  // namespace

WStr g7CargoSheetName() { return u"货物Cargo"; }

void writeArticleRowsInPlace(Exl& book, const WStr& target) {
    // readSplitPalletColumns binds the unit columns to this header row before any row is written,
    // so writePalletRow below writes into this sheet's columns.
    const std::vector<WStr> headers = book.getTexts(0, 0);
    readSplitPalletColumns(headers);
    // The key is matched as a substring, so a header such as "VAMO货号" is already caught by "货号",
    // which is tested first.
    const int32_t keyCol = firstHeaderContaining(headers, {u"货号", u"artno", u"Art_No", u"VAMO货号"});
    const int32_t splitCol = firstHeaderContaining(headers, splitRuleHeaders());
    for (int32_t ja = 0; ja < static_cast<int32_t>(theArtMaster.arts.size()); ++ja) {
        // Articles outside the current catalog are skipped, and their rows stay exactly as copied.
        if (!theArtMaster.isCurrentCatalogRow(ja)) continue;
        const Art& art = theArtMaster.at(ja);
        // Keys are compared through the cell's integer text, unlike container IDs, which are
        // compared as plain text.
        const int32_t found = rowWithKey(book, keyCol, art.codeText, &Exl::getIntText);
        // Throws before book.save() is reached, so no row of this sheet is saved by this call.
        if (found < 0)
            throwRuntimeRowError(target, u"产品表", u"article master", art.codeText, u"Art_No",
                                 u"existing workbook row required for copy-preserving save");
        // The split cell is written only when the profile keeps split columns and the header row
        // has a split-rule column.
        if (theAccountProfile.needSplitColumns && splitCol >= 0) book.setText(found, splitCol, art.unitSplitText());
        // An article without an E record (je below 0) keeps its copied unit cells.
        if (art.je >= 0) gArtE(art).writePalletRow(book, found, 0, true);
    }
    book.save();
}

void writeContainerRowsInPlace(Exl& book, const WStr& target) {
    CtrRow scratch;
    // The scratch row only binds column indexes from the header row; its own cell values are never
    // used.
    scratch.readCells(book.getTexts(0, 0));
    const int32_t idCol = scratch.cols[kCtrColId];
    for (const CtrRow& row : theCtrMaster.rows) {
        if (!row.isActive()) continue;
        const int32_t found = rowWithKey(book, idCol, row.id, &Exl::getText);
        if (found < 0)
            throwRuntimeRowError(target, u"集装箱表", u"container master", row.id, u"ID",
                                 u"existing workbook row required for copy-preserving save");
        // The sheet's length, width and height columns take lz, lx and ly in that order.
        const int32_t cols[] = {scratch.cols[kCtrColLength], scratch.cols[kCtrColWidth], scratch.cols[kCtrColHeight]};
        const Len values[] = {row.lz, row.lx, row.ly};
        for (int i = 0; i < 3; ++i)
            if (cols[i] >= 0) book.setShort(found, cols[i], static_cast<int16_t>(values[i]));
        // The capacity is written from wv through setThousandths, and only when the header has a
        // capacity column.
        if (scratch.cols[kCtrColCapacity] >= 0) book.setThousandths(found, scratch.cols[kCtrColCapacity], row.wv);
    }
    book.save();
}

namespace Boot {

void saveActiveMasterdata() {
    const WStr path = theAccountProfile.masterdataPath;
    replayNote(u"Boot", u"Save active masterdata to " + path);
    // The snapshot is taken after the write, so the file just saved becomes the state that the
    // on-disk check in saveVamoMasterdataCopy compares against.
    saveMasterdataTo(path, false);
    snapshotMasterdataFile();
}

void saveMasterdataAsFile(const WStr& path) {
    replayNote(u"Boot", u"Save active masterdata as " + path);
    // The profile switches to the new path only after saveMasterdataTo returns, so a throw leaves
    // the selected file unchanged.
    saveMasterdataTo(path, true);
    AccountProfile& p = theAccountProfile;
    p.setSelectedMasterdataFile(path);
    p.initWorkbookList();
    // The manifest is re-applied from the new file before the snapshot of that file is taken.
    applyMasterdataManifest();
    snapshotMasterdataFile();
}

void saveMasterdataTo(const WStr& path, bool saveAs) {
    // This setting gate comes first, so while writes are disabled no check runs and no file is
    // touched.
    if (!theSettings.dataMgmt.qAllowMasterdataFileWrites.value)
        throwRuntimeError(pick(u"当前设置禁止软件写入主数据文件。请在配置页打开“允许软件写入主数据文件”，或在 Excel 中维护主数据后重载。",
                               u"Current settings prevent the app from writing masterdata files. Enable \"Allow app "
                               u"to write masterdata file\" in Configuration, or maintain masterdata in Excel and "
                               u"reload."));
    // All three article checks run before the account branch, for the plain save and for Save As
    // alike.
    checkH7ArticlesForSave(path);
    checkG7ArticlesForSave(path);
    checkVamoArticlesForSave(path);
    const AccountProfile& p = theAccountProfile;
    // Unit-load accounts leave here and never reach the sheet rewrite below.
    if (p.isUnitLoad) {
        saveVamoMasterdataCopy(path, saveAs);
        return;
    }
    // Save As first creates a fresh workbook at the path; a plain save validates the existing file
    // instead. Both then reopen the file at path.
    if (saveAs)
        createMasterdataWorkbook(path);
    else
        requireSelectedMasterdataSavable(path);
    {
        // Each Exl lives in its own block, so the first sheet's book is closed before the
        // container sheet's book opens the same file.
        Exl book(ExlRef(path, 0));
        if (p.isG7)
            writeMasterCargoSheet(book, saveAs, 0);
        else
            writeMasterArticleSheet(book, 0);
    }
    {
        Exl book(ExlRef(path, 0));
        // A fresh workbook's container sheet is chosen by its edition's name; an existing workbook
        // uses position 1, the sheet requireSelectedMasterdataSavable checked.
        if (saveAs)
            book.selectSheet(p.isG7 ? u"集装箱Container" : u"containers");
        else
            book.selectSheetIndex(1);
        // The second argument is true only for a G7 Save As.
        writeContainerSheet(book, saveAs && p.isG7, 0, true);
    }
    writeH7MasterdataManifest(path);
    writeG7MasterdataManifest(path);
}

void createMasterdataWorkbook(const WStr& path) {
    requireH7OrG7();
    requireXlsxMasterdata(path);
    createFolderOf(path);
    // The first sheet is named for the edition, "货物Cargo" for G7 and "cargos" otherwise. A false
    // result throws with the path appended.
    if (!Exl::createNew(path, theAccountProfile.isG7 ? g7CargoSheetName() : WStr(u"cargos")))
        throwRuntimeError(pick(u"创建 masterdata.xlsx 文件失败：", u"Failed to create masterdata.xlsx workbook: ") + path);
}

void requireSelectedMasterdataSavable(const WStr& path) {
    requireH7OrG7();
    requireXlsxMasterdata(path);
    requireH7MasterdataShape(path);
    requireG7MasterdataShape(path);
    // Sheets 0 and 1 are checked because those are the two the in-place path of saveMasterdataTo
    // rewrites.
    requireNoProblem(saveTemplateProblem(ExlRef(path, 0), u"主数据货物表", u"masterdata cargos sheet"));
    requireNoProblem(saveTemplateProblem(ExlRef(path, 1), u"主数据集装箱表", u"masterdata containers sheet"));
}

void requireSingleWorkbookMasterdata() {
    if (!copyGateAccount())
        throwRuntimeError(pick(u"当前阶段该账号尚未启用主数据另存为。GORT 等多文件主数据账号需先完成专项设计和测试。",
                               u"Masterdata Save As is not enabled for this account yet. Multi-workbook masterdata "
                               u"accounts such as GORT need dedicated design and tests first."));
    const AccountProfile& p = theAccountProfile;
    // Paths are compared after normalisedPath, so two spellings of the same file do not count as
    // separate workbooks.
    const WStr own = normalisedPath(p.masterdataPath);
    for (const ExlRef* ref : {&p.articleSheet, &p.containerSheet, &p.receiverSheet})
        if (normalisedPath(ref->path) != own)
            throwRuntimeError(pick(u"当前主数据来自多个Excel文件，不能使用单文件复制保存流程。",
                                   u"The active masterdata is assembled from multiple Excel workbooks, so the "
                                   u"single-workbook copy-preserving Save As path cannot be used."));
}

void saveVamoMasterdataCopy(const WStr& target, bool saveAs) {
    requireSingleWorkbookMasterdata();
    // Plain save is refused for this family; only a copy to a new target proceeds.
    if (!saveAs)
        throwRuntimeError(pick(u"当前阶段 VAMO 主数据仅支持另存为副本，不支持直接覆盖当前文件。",
                               u"VAMO masterdata currently supports Save As copy only, not direct overwrite."));
    requireXlsxMasterdata(target);
    const AccountProfile& p = theAccountProfile;
    const WStr source = p.masterdataPath;
    // The load-time snapshot must exist before the current state of the file is even read.
    if (!theMasterdataLoadSnapshot.valid)
        throwRuntimeError(pick(u"当前主数据文件缺少载入时的文件状态记录，请先重新载入主数据后再另存为。",
                               u"The active masterdata workbook has no load-time file snapshot; reload masterdata "
                               u"before Save As."));
    const FileStateSnapshot now = fileStateSnapshot(source);
    if (!now.valid)
        throwRuntimeError(pick(u"当前主数据文件已无法读取文件状态，请先重新载入主数据后再另存为：",
                               u"The active masterdata workbook file state cannot be read; reload masterdata before "
                               u"Save As: ") +
                          source);
    // Path, last write time and size must all match. Any one that differs means the file on disk
    // is not the one whose rows were loaded.
    if (now.path != theMasterdataLoadSnapshot.path || now.lastWriteTime != theMasterdataLoadSnapshot.lastWriteTime ||
        now.size != theMasterdataLoadSnapshot.size)
        throwRuntimeError(pick(u"当前主数据文件在载入后已被外部修改，请先重新载入主数据后再另存为：",
                               u"The active masterdata workbook changed on disk after it was loaded; reload "
                               u"masterdata before Save As: ") +
                          source);
    // Both source sheets must open before any folder or file is created at the target.
    requireNoProblem(workbookOpenProblem(p.articleSheet, u"产品表", u"article master"));
    requireNoProblem(workbookOpenProblem(p.containerSheet, u"集装箱表", u"container master"));
    createFolderOf(target);
    // The copy is written before the template checks below, so a failed check leaves the new copy
    // at the target unrewritten.
    copyFileAtomic(source, target);
    // The target is opened at the source's sheet indexes because the copy holds the same bytes.
    const int32_t articleIndex = p.articleSheet.sheet;
    const int32_t containerIndex = p.containerSheet.sheet;
    requireNoProblem(saveTemplateProblem(ExlRef(target, articleIndex), u"产品表", u"article master"));
    requireNoProblem(saveTemplateProblem(ExlRef(target, containerIndex), u"集装箱表", u"container master"));
    {
        Exl book(ExlRef(target, articleIndex));
        writeArticleRowsInPlace(book, target);
    }
    {
        Exl book(ExlRef(target, containerIndex));
        writeContainerRowsInPlace(book, target);
    }
    // The manifest is written only after both sheets have been saved without a throw.
    writeVamoMasterdataManifest(target);
}

}  // namespace Boot
