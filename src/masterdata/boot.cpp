// initSolver and the boot's own steps.
#include "masterdata/boot.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/article_master_check.h"
#include "masterdata/container_master_check.h"
#include "masterdata/receiver_master_check.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/file_state.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/error_texts.h"
#include "masterdata/milk_run_master.h"
#include "masterdata/replay_notes.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "platform/path_text.h"
#include "session/replay_capture.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

Boot::PlanShipmentSource thePlanShipmentSource = nullptr;

// The readers' notes (duplicate headers, duplicate container IDs) go to the
// replay log of the session the boot opens.
const bool kMasterdataNotesToReplayLog = (setMasterdataNoteWriter(replayNote), true);

WStr foldAsciiLower(WStr text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// Creates the folder (with its missing parents) when it does not exist, then
// appends "/" to its text, also when it already ends in one.
void makeFolderAndTerminate(WStr& folder) {
    const fs::path p = pathFromText(folder);
    if (!fs::exists(p)) fs::create_directories(p);
    folder += u"/";
}

void logAndNote(const WStr& text) {
    debugLog(text);
    replayNote(u"Boot", text);
}

// The save-template check of one template (sheet 0), thrown when it finds a
// problem.
void checkTemplate(const WStr& path, const WStr& chinese, const WStr& english) {
    const WStr problem = saveTemplateProblem(ExlRef(path, 0), chinese, english);
    if (!problem.empty()) throwRuntimeError(problem);
}

}  // namespace

WStr programFileName(const WStr& fullPath) {
    const size_t cut = fullPath.find_last_of(u"/\\");
    return foldAsciiLower(cut == WStr::npos ? fullPath : fullPath.substr(cut + 1));
}

WStr executableFileName() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return WStr();
    return programFileName(utf8ToWStr(std::string(buffer, static_cast<size_t>(n))));
}

bool englishSwitchFor(uint32_t accountId, const WStr& programName) {
    WStr name = programName;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, u".exe") == 0) name.resize(name.size() - 4);
    if (accountId == 1) return name == u"quillstackh7" || name == u"halvoranh7";
    if (accountId == 2) return name == u"quillstackg7" || name == u"halvorang7";
    return false;
}

std::vector<BootCapture> bootCaptures(const AccountProfile& p) {
    std::vector<BootCapture> captures = {
        {p.masterdataPath, u"masterdata"},
        {p.articleSheet.path, u"article_master"},
        {p.containerSheet.path, u"container_master"},
    };
    if (p.isUnitLoad) captures.push_back({p.receiverSheet.path, u"receiver_master"});
    return captures;
}

namespace {

// A fresh profile for the id, stamped with the run's time and its UI
// language; the user's masterdata selection is the one thing an earlier
// profile hands on.
void setUpFreshProfile(uint32_t accountId) {
    const WStr runStamp = utf8ToWStr(nowCompactStamp());
    const bool english = englishSwitchFor(accountId, executableFileName());
    AccountProfile profile;
    profile.selectedMasterdataFile = theAccountProfile.selectedMasterdataFile;
    profile.runStamp = runStamp;
    profile.setUp(static_cast<int32_t>(accountId), english);
    theAccountProfile = std::move(profile);
}

// The working folders, the settings, then the replay session; debug.log
// writes from here on.
void openWorkingSession(AccountProfile& p) {
    makeFolderAndTerminate(p.outputDir);
    makeFolderAndTerminate(p.tmpDir);
    theSettings.load(p.dataDir);
    beginReplaySession(p.tmpDir + p.runStamp);
}

// The workbook list, its readiness, the manifest routing, the reader mode
// and the output templates, each logged or thrown by its Boot step.
void checkWorkbooks() {
    Boot::ExcelFiles();
    Boot::requireWorkbooksReady();
    Boot::applyMasterdataManifest();
    Boot::MasterdataReader();
    Boot::checkOutputTemplates();
}

// The boot's inputs copied into the bundle; the masterdata copy is the
// SessionStart record's source.
void captureBootInputs(const AccountProfile& p) {
    const std::vector<BootCapture> captures = bootCaptures(p);
    const WStr source = captureReplayInput(captures[0].path, captures[0].kind);
    logSessionStart(u"Boot", source);
    for (size_t i = 1; i < captures.size(); ++i) captureReplayInput(captures[i].path, captures[i].kind);
}

void noteVersion(const AccountProfile& p) {
    replayNote(u"Boot", p.chineseUi ? u"版本：" + p.title + u", 产品表：" + p.articleSheet.path + u", 集装箱表：" +
                                 p.containerSheet.path
                           : u"Version: " + p.title + u", Article Master: " + p.articleSheet.path +
                                 u", Container Master: " + p.containerSheet.path);
}

// Receivers and milk-run routes (unit-load family), containers, articles,
// then the gap-fill masters while gap fill is on; each sheet is checked
// before it is read, and a failure of either names the sheet's workbook
// (readNamingWorkbook).
void loadMasters(const AccountProfile& p) {
    if (p.isUnitLoad) {
        readNamingWorkbook(p.receiverSheet, u"收货方表", u"receiver master", [&p] {
            Boot::ReceiverMaster(p.receiverSheet);
            theRcvMaster.load(p.receiverSheet);
        });
        Boot::loadMilkRunRoutes();
    }
    readNamingWorkbook(p.containerSheet, u"集装箱表", u"container master", [&p] {
        Boot::ContainerMaster(p.containerSheet);
        theCtrMaster.import(p.containerSheet);
    });
    noteDuplicateContainerIds();
    theCtrSpecMaster.rebuild();
    readNamingWorkbook(p.articleSheet, u"产品表", u"article master", [&p] {
        Boot::ArticleMaster(p.articleSheet);
        loadArticlesAndCook(p.articleSheet);
    });
    if (theSettings.gapFill.enabled) {
        theDunnageMaster.import(ExlRef::fromSheetName(p.masterdataPath, u"充气袋"));
        theHoneycombMaster.import(ExlRef::fromSheetName(p.masterdataPath, u"蜂窝块"));
        const WStr warning = Boot::gapFillWarning();
        if (!warning.empty()) debugLog(warning);
    }
}

}  // namespace

bool initSolver(uint32_t accountId) {
    setUpFreshProfile(accountId);
    AccountProfile& p = theAccountProfile;
    openWorkingSession(p);
    checkWorkbooks();
    captureBootInputs(p);
    noteVersion(p);
    // Every master, memo and generator cleared at once.
    resetAllMasters();
    loadMasters(p);
    Boot::flagPlanShipmentLoads();
    Boot::snapshotMasterdataFile();
    return true;
}

namespace Boot {

void ExcelFiles() {
    const AccountProfile& p = theAccountProfile;
    const WStr list = p.workbookSourceText();
    if (list.empty()) return;
    logAndNote((p.chineseUi ? u"Excel文件：\n" : u"Excel files:\n") + list);
}

void requireWorkbooksReady() {
    const WStr text = theAccountProfile.workbookAttentionText();
    if (text.empty()) return;
    debugLog(text);
    throwRuntimeError(text);
}

void checkOutputTemplates() {
    const AccountProfile& p = theAccountProfile;
    if (!p.shipmentTemplatePath.empty()) checkTemplate(p.shipmentTemplatePath, u"装箱图模板", u"shipment template");
    if (p.checkShipmentPlanTemplate) checkTemplate(p.shipmentPlanTemplatePath, u"发货计划模板", u"shipment plan template");
}

WStr gapFillWarning() {
    if (!theSettings.gapFill.enabled) return WStr();
    const bool noDunnage = theDunnageMaster.count() == 0;
    const bool noHoneycomb = theHoneycombMaster.count() == 0;
    if (!noDunnage && !noHoneycomb) return WStr();
    WStr list;
    if (noDunnage) list = u"充气袋";
    if (noHoneycomb) list += WStr(list.empty() ? u"" : u", ") + u"蜂窝块";
    if (theAccountProfile.chineseUi)
        return u"masterdata 缺少或无法读取空隙填充工作表：" + list + u"，本次启动已禁用充气袋/蜂窝块计算与导出。";
    return u"Gap fill disabled for this session: masterdata is missing or cannot read sheet(s): " + list +
           u". Dunnage and honeycomb compute/export will be skipped.";
}

void flagPlanShipmentLoads() {
    if (thePlanShipmentSource == nullptr) return;
    thePlanShipmentSource([](uint8_t& leadingFlag) { leadingFlag = 1; });
}

bool setPlanShipmentSource(PlanShipmentSource source) {
    thePlanShipmentSource = source;
    return true;
}

void snapshotMasterdataFile() { theMasterdataLoadSnapshot = fileStateSnapshot(theAccountProfile.masterdataPath); }

void loadMilkRunRoutes() {
    // The routes' own texts name the receivers' workbook alone.
    readNamingWorkbook(ExlRef(theAccountProfile.receiverSheet.path, kExlUnset), u"主数据文件",
                       u"masterdata workbook", [] { theMilkRunMaster.load(); });
}

}  // namespace Boot
