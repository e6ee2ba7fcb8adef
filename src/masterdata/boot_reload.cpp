// The masterdata workbook's manifest routing and reader mode, the reload
// paths and the checks of a user-selected masterdata workbook.
#include <exception>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/article_master_check.h"
#include "masterdata/container_master_check.h"
#include "masterdata/receiver_master_check.h"
#include "masterdata/error_texts.h"
#include "masterdata/milk_run_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "session/replay_capture.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace {

// A manifest role of a unit-load masterdata workbook, the sheet used when the
// manifest names none, and the profile reference it sets.
struct SheetRole {
    const char16_t* key;
    const char16_t* fallback;
    // Pointer to the AccountProfile member that applyMasterdataManifest assigns through p.*ref
    // once the role's sheet index is resolved.
    ExlRef AccountProfile::*ref;
};

// The order matters: index 0 is articles, 1 is containers and 2 is receivers.
// requireVamoMasterdataWorkbook reads sheets[2], sheets[1] and sheets[0] by these positions.
constexpr SheetRole kSheetRoles[] = {
    {u"ArticlesSheet", u"产品表", &AccountProfile::articleSheet},
    {u"ContainersSheet", u"集装箱", &AccountProfile::containerSheet},
    {u"ReceiversSheet", u"收货方", &AccountProfile::receiverSheet},
};

bool isUnitLoadKind(const WorkbookManifest& m) { return m.isKind(u"Masterdata", u"VAMO", u"UnitLoad"); }

// Returns the Chinese text when the profile's UI is Chinese, else the English one. The choice is
// made at each call.
WStr pick(const char16_t* chinese, const char16_t* english) {
    return theAccountProfile.chineseUi ? chinese : english;
}

[[noreturn]] void throwNotUnitLoadManifest(const WStr& path) {
    throwMasterdataWorkbookError(path, u"_mrwd_meta does not describe an VAMO unit-load masterdata workbook.");
}

// workbookOpenProblem of sheet 0 under the masterdata workbook's names,
// thrown when there is one.
void requireOpenMasterdata(const WStr& path) {
    const WStr problem = workbookOpenProblem(ExlRef(path, 0), u"主数据文件", u"masterdata workbook");
    if (!problem.empty()) throwRuntimeError(problem);
}

// The receiver, milk-run steps that the unit-load family runs before a
// container reload.
void reloadReceivers() {
    AccountProfile& p = theAccountProfile;
    p.initWorkbookList();
    Boot::requireWorkbooksReady();
    // Applied before the receiver read, so p.receiverSheet below is the manifest's receiver sheet
    // whenever the workbook carries a unit-load manifest.
    Boot::applyMasterdataManifest();
    // The check and the load share one readNamingWorkbook call. A failure in either whose text
    // does not already end in a file line gets the receiver-master frame naming p.receiverSheet.
    readNamingWorkbook(p.receiverSheet, u"收货方表", u"receiver master", [&p] {
        Boot::ReceiverMaster(p.receiverSheet);
        theRcvMaster.load(p.receiverSheet);
    });
    Boot::loadMilkRunRoutes();
}

}  // namespace

// Sheet 0 is opened only to reach the workbook. A file that does not open yields a
// default-constructed manifest, which callers then test through found.
WorkbookManifest readWorkbookManifest(const WStr& path) {
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return WorkbookManifest();
    return WorkbookManifest::read(book);
}

// Without a manifest the text stops after the mode, e.g. "Masterdata reader mode: LegacyFallback".
// A manifest of another kind stops after PackingModel. A unit-load one adds the articles and
// containers sheets even when they are empty, and adds ReceiversSheet only when it is set.
WStr masterdataReaderModeText(const WorkbookManifest& m) {
    WStr text = u"Masterdata reader mode: ";
    text += m.found ? u"Manifest" : u"LegacyFallback";
    if (!m.found) return text;
    text += u", FileKind=" + m.value(u"FileKind") + u", CargoKind=" + m.value(u"CargoKind") + u", PackingModel=" +
            m.value(u"PackingModel");
    if (!isUnitLoadKind(m)) return text;
    text += u", ArticlesSheet=" + m.value(u"ArticlesSheet") + u", ContainersSheet=" + m.value(u"ContainersSheet");
    const WStr receivers = m.value(u"ReceiversSheet");
    if (!receivers.empty()) text += u", ReceiversSheet=" + receivers;
    return text;
}

namespace Boot {

// Returns the index of the first sheet whose name equals the manifest's value for roleKey, or
// fallbackName when that value is empty; e.g. with no ContainersSheet entry it looks for "集装箱". It
// throws the masterdata workbook error when both names are empty or no sheet has the name, so it
// returns only an existing index.
int32_t resolveManifestSheetRole(const WStr& workbookPath, Exl& book, const WorkbookManifest& manifest,
                                 const WStr& roleKey, const WStr& fallbackName) {
    WStr name = manifest.value(roleKey);
    if (name.empty()) name = fallbackName;
    if (name.empty()) throwMasterdataWorkbookError(workbookPath, u"_mrwd_meta missing required sheet role: " + roleKey);
    const int32_t n = book.sheetCount();
    for (int32_t i = 0; i < n; ++i)
        if (book.sheetName(i) == name) return i;
    throwMasterdataWorkbookError(workbookPath, u"_mrwd_meta " + roleKey + u" points to missing sheet: " + name);
}

// Returns false, changing nothing, when the account is not unit-load, the workbook has no manifest
// or the workbook does not open. A manifest of another kind, or a role naming no sheet, throws. On
// true, the article, container and receiver references point at the resolved sheets of
// masterdataPath.
bool applyMasterdataManifest() {
    AccountProfile& p = theAccountProfile;
    if (!p.isUnitLoad) return false;
    const WStr path = p.masterdataPath;
    const WorkbookManifest manifest = readWorkbookManifest(path);
    if (!manifest.found) return false;
    if (!isUnitLoadKind(manifest)) throwNotUnitLoadManifest(path);
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return false;
    // Resolve all three before any reference changes.
    int32_t sheets[3];
    for (int i = 0; i < 3; ++i)
        sheets[i] = resolveManifestSheetRole(path, book, manifest, kSheetRoles[i].key, kSheetRoles[i].fallback);
    // Example: if ReceiversSheet names a missing sheet, the third resolve throws and articleSheet
    // and containerSheet keep their earlier references.
    for (int i = 0; i < 3; ++i) p.*kSheetRoles[i].ref = ExlRef(path, sheets[i]);
    return true;
}

// Reads the manifest again from masterdataPath and writes the same mode text to both the debug log
// and the replay notes.
void MasterdataReader() {
    const WStr text = masterdataReaderModeText(readWorkbookManifest(theAccountProfile.masterdataPath));
    debugLog(text);
    replayNote(u"Boot", text);
}

// Uses the same profile set-up as the receiver reload. The container and article references used
// below are the manifest's whenever applyMasterdataManifest returned true.
void reloadCtrs() {
    AccountProfile& p = theAccountProfile;
    p.initWorkbookList();
    requireWorkbooksReady();
    applyMasterdataManifest();
    replayNote(u"Boot", u"Reload container master data from " + p.containerSheet.path);
    // Both sheets pass their checks before anything is cleared; a failure of
    // a check or a read names the sheet's workbook.
    const auto onContainers = [&p](const std::function<void()>& step) {
        readNamingWorkbook(p.containerSheet, u"集装箱表", u"container master", step);
    };
    const auto onArticles = [&p](const std::function<void()>& step) {
        readNamingWorkbook(p.articleSheet, u"产品表", u"article master", step);
    };
    onContainers([&p] { ContainerMaster(p.containerSheet); });
    onArticles([&p] { ArticleMaster(p.articleSheet); });
    // Only after both checks pass are the masters reset. They are then refilled in this order:
    // containers, duplicate-ID note, spec rebuild, articles.
    resetAllMasters();
    onContainers([&p] { theCtrMaster.import(p.containerSheet); });
    // Runs after the import because the note scans theCtrMaster rows. Duplicates are only noted
    // and do not stop the reload.
    noteDuplicateContainerIds();
    theCtrSpecMaster.rebuild();
    onArticles([&p] { loadArticlesAndCook(p.articleSheet); });
}

// Unit-load accounts reload receivers and milk-run routes first. Every account then reloads
// containers and articles before flagPlanShipmentLoads.
void reloadMasterdata() {
    if (theAccountProfile.isUnitLoad) reloadReceivers();
    reloadCtrs();
    flagPlanShipmentLoads();
}

void requireXlsxMasterdata(const WStr& path) {
    // Only the exact text after the last dot counts: "a.xlsx" and "a.XLSX" pass, while "a.Xlsx",
    // "a.xls" and a path with no dot are rejected.
    const size_t dot = path.rfind(u'.');
    const WStr extension = dot == WStr::npos ? WStr() : path.substr(dot + 1);
    if (extension == u"xlsx" || extension == u"XLSX") return;
    throwRuntimeError(pick(u"主数据文件必须是 .xlsx 文件：", u"Masterdata file must be an .xlsx workbook: ") + path);
}

// Does nothing for accounts that are not unit-load. A unit-load account without one of the listed
// flags is refused before the file is touched.
void requireVamoMasterdataWorkbook(const WStr& path) {
    const AccountProfile& p = theAccountProfile;
    if (!p.isUnitLoad) return;
    if (!(p.isVamo0 || p.isQuav || p.isForp || p.isBenk || p.isWadu)) {
        throwRuntimeError(pick(u"当前阶段该账号尚未启用载入指定主数据文件。GORT 等多文件主数据账号需先完成专项设计和测试。",
                               u"Loading a selected masterdata workbook is not enabled for this account yet. "
                               u"Multi-workbook masterdata accounts such as GORT need dedicated design and tests "
                               u"first."));
    }
    requireOpenMasterdata(path);
    // These are the defaults when the workbook has no manifest: articles on sheet 0, containers on
    // sheet 1, receivers on the sheet named "收货方".
    int32_t sheets[3] = {0, 1, ExlRef::fromSheetName(path, u"收货方").sheet};
    {
        // The book lives only in this block, so it is destroyed before the three checks open the
        // file again.
        Exl book(ExlRef(path, 0));
        const WorkbookManifest manifest = WorkbookManifest::read(book);
        if (manifest.found) {
            if (!isUnitLoadKind(manifest)) throwNotUnitLoadManifest(path);
            for (int i = 0; i < 3; ++i)
                sheets[i] = resolveManifestSheetRole(path, book, manifest, kSheetRoles[i].key, kSheetRoles[i].fallback);
        }
    }
    // All three checks read the same path, receivers first. The first failure throws, and the
    // remaining checks do not run.
    ReceiverMaster(ExlRef(path, sheets[2]));
    ContainerMaster(ExlRef(path, sheets[1]));
    ArticleMaster(ExlRef(path, sheets[0]));
}

// Applies to G7 only. The first two sheets must carry exactly the names below; further sheets are
// allowed.
void requireG7MasterdataShape(const WStr& path) {
    if (!theAccountProfile.isG7) return;
    requireOpenMasterdata(path);
    Exl book(ExlRef(path, 0));
    if (book.sheetCount() < 2) {
        throwMasterdataWorkbookError(
            path, pick(u"必须至少包含货物和集装箱两个数据工作表。", u"must contain at least cargo and container data sheets."));
    }
    if (book.sheetName(0) != u"货物Cargo" || book.sheetName(1) != u"集装箱Container") {
        throwMasterdataWorkbookError(path, pick(u"前两个工作表必须命名为 货物Cargo 和 集装箱Container。",
                                                u"first two sheets must be named 货物Cargo and 集装箱Container."));
    }
}

void requireH7MasterdataShape(const WStr& path) {
    if (!theAccountProfile.isH7) return;
    requireOpenMasterdata(path);
    Exl book(ExlRef(path, 0));
    const int32_t n = book.sheetCount();
    // Fewer than two sheets fails at once. Each sheet from index 2 on must carry one of the two
    // metadata names, so cargos, containers, notes fails on notes.
    bool shaped = n >= 2;
    for (int32_t i = 2; i < n && shaped; ++i) {
        const WStr name = book.sheetName(i);
        shaped = name == u"_mrwd_meta" || name == u"_qx5_meta";
    }
    if (!shaped) {
        throwMasterdataWorkbookError(
            path, pick(u"必须包含两个数据工作表 cargos 和 containers，可选 _mrwd_meta 元数据表。",
                       u"must contain two data sheets, cargos and containers, with optional _mrwd_meta metadata sheet."));
    }
    // Reached only with at least two sheets, so sheetName(0) and sheetName(1) both exist.
    if (book.sheetName(0) != u"cargos" || book.sheetName(1) != u"containers") {
        throwMasterdataWorkbookError(
            path, pick(u"前两个工作表必须命名为 cargos 和 containers。", u"first two sheets must be named cargos and containers."));
    }
}

// Checks a chosen file without loading it. Unit-load accounts go through the VAMO check only. H7
// and G7 check their shape, where each shape check returns early for the other edition, and then
// check articles on sheet 0 and containers on sheet 1.
void checkSelectedMasterdata(const WStr& path) {
    const AccountProfile& p = theAccountProfile;
    if (!(p.isUnitLoad || p.isH7 || p.isG7)) {
        throwRuntimeError(pick(u"当前阶段仅支持 H7/G7/VAMO 试点账号载入指定 masterdata.xlsx 文件。",
                               u"Loading a selected masterdata.xlsx file is currently supported for H7/G7/VAMO pilot "
                               u"accounts only."));
    }
    requireXlsxMasterdata(path);
    if (p.isUnitLoad) {
        requireVamoMasterdataWorkbook(path);
        return;
    }
    requireH7MasterdataShape(path);
    requireG7MasterdataShape(path);
    ArticleMaster(ExlRef(path, 0));
    ContainerMaster(ExlRef(path, 1));
}

void loadSelectedMasterdata(const WStr& path) {
    // The check runs before the profile is touched, so a rejected file leaves the current
    // selection as it was.
    checkSelectedMasterdata(path);
    AccountProfile& p = theAccountProfile;
    const WStr previous = p.selectedMasterdataFile;
    p.setSelectedMasterdataFile(path);
    try {
        if (p.isUnitLoad) reloadReceivers();
        reloadCtrs();
        flagPlanShipmentLoads();
        snapshotMasterdataFile();
    } catch (...) {
        if (previous.empty())
            p.clearSelectedMasterdataFile();
        else
            p.setSelectedMasterdataFile(previous);
        p.initWorkbookList();
        throw;
    }
}

}  // namespace Boot
