// Which file each workbook of an account comes from, and the lines that
// report it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/workbook_list.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/replay_bundle_input.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

// Short form of pathText for the many paths built with std::filesystem below.
WStr text(const fs::path& p) { return pathText(p); }

// Each test works in a fresh working folder that holds the data folders (and
// the built-in workbook cache); profile, data root, replay input bundle,
// working folder and QX5_EXTERNAL_EXCEL_TEMPLATES are put back afterwards.
class WorkbookListTest : public testing::Test {
protected:
    // The data root override and replay bundle are cleared so setUp looks only at the data folders
    // below the fresh working folder; TearDown puts all three back.
    void SetUp() override {
        savedProfile_ = theAccountProfile;
        savedOverride_ = theDataRootOverride;
        savedBundle_ = gReplayInputBundle;
        clearDataRootOverride();
        gReplayInputBundle.clear();
    }
    void TearDown() override {
        gReplayInputBundle = savedBundle_;
        theDataRootOverride = savedOverride_;
        theAccountProfile = savedProfile_;
    }

    // A new default profile each time, because resolving workbooks appends entries, so reusing a
    // profile would keep those of an earlier setUp.
    static AccountProfile setUpFresh(int32_t id, bool englishUi = false) {
        AccountProfile p;
        p.setUp(id, englishUi);
        return p;
    }

    // A workbook with the given sheets (relative paths are below the working folder).
    static void makeWorkbook(const fs::path& path, const std::vector<WStr>& sheets) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(Exl::createNew(text(path), sheets.front()));
        Exl book(ExlRef(text(path), 0));
        for (size_t i = 1; i < sheets.size(); ++i) ASSERT_EQ(book.sheetIndexOf(sheets[i]), static_cast<int32_t>(i));
        ASSERT_TRUE(book.save());
    }
    // The content is placeholder text, not a workbook; enough where only existence, name and write
    // time matter.
    static void makeFile(const fs::path& path) { writeText(path, "legacy"); }
    // Last-write times counted back from one moment, so equal ages are equal times.
    void setAge(const fs::path& path, int secondsAgo) const {
        fs::last_write_time(path, moment_ - std::chrono::seconds(secondsAgo));
    }

    // Returns the first entry with that English name, or nullptr when the profile has none.
    static const WorkbookEntry* entryOf(const AccountProfile& p, const WStr& englishName) {
        for (const WorkbookEntry& e : p.workbooks)
            if (e.englishName == englishName) return &e;
        return nullptr;
    }
    // The names in list order, so tests can check both which entries exist and in what order.
    static std::vector<WStr> englishNames(const AccountProfile& p) {
        std::vector<WStr> names;
        for (const WorkbookEntry& e : p.workbooks) names.push_back(e.englishName);
        return names;
    }

    // Declared before workingFolder_, so it is built first; member initialisation follows
    // declaration order, whatever the access section.
    TestFolder folder;

private:
    AccountProfile savedProfile_;
    WStr savedOverride_;
    WStr savedBundle_;
    // Keeps the working folder on the test folder for the fixture's life; tests that pass relative
    // paths rely on it.
    WorkingFolderScope workingFolder_{folder.path()};
    // Starts each test with the variable unset; tests that set it with setenv rely on this member
    // to put the old value back.
    ScopedEnv externalTemplates_{"QX5_EXTERNAL_EXCEL_TEMPLATES", nullptr};
    const fs::file_time_type moment_ = fs::file_time_type::clock::now();
};

// Four sheets at indexes 0 to 3; for this layout the article, container and receiver sheets come
// out at 0, 1 and 2.
const std::vector<WStr> kUnitLoadSheets = {u"产品表", u"集装箱", u"收货方", u"Milkrun"};

// The masterdata file exists in the account's data folder, so it is used unchanged and none of its
// entries is blocked.
TEST_F(WorkbookListTest, DataFolderWorkbooksAreUsedAsGiven) {
    makeWorkbook("data/quav/masterdata.xlsx", kUnitLoadSheets);
    const AccountProfile p = setUpFresh(7);
    EXPECT_EQ(p.masterdataPath, u"data/quav/masterdata.xlsx");
    EXPECT_EQ(p.articleSheet, ExlRef(u"data/quav/masterdata.xlsx", 0));
    EXPECT_EQ(p.containerSheet, ExlRef(u"data/quav/masterdata.xlsx", 1));
    EXPECT_EQ(p.receiverSheet, ExlRef(u"data/quav/masterdata.xlsx", 2));
    // Three entries but four source lines: the lines cover masterdata and its three sheets, while
    // the template entries add none.
    ASSERT_EQ(englishNames(p), (std::vector<WStr>{u"masterdata", u"shipment plan template", u"shipment template"}));
    const WorkbookEntry& m = p.workbooks[0];
    EXPECT_EQ(m.chineseName, u"主数据");
    EXPECT_EQ(m.kind, AsGiven);
    EXPECT_EQ(m.requestedPath, u"data/quav/masterdata.xlsx");
    EXPECT_EQ(m.resolvedPath, u"data/quav/masterdata.xlsx");
    EXPECT_EQ(m.legacyPath, u"data/quav/masterdata.xls");
    EXPECT_EQ(p.workbookAttentionText(), u"");
    // Entries used as given add no line of their own.
    EXPECT_EQ(p.workbookSourceLines(), (std::vector<WStr>{
                                           u"主数据: data/quav/masterdata.xlsx",
                                           u"产品表: data/quav/masterdata.xlsx",
                                           u"集装箱表: data/quav/masterdata.xlsx",
                                           u"收货方表: data/quav/masterdata.xlsx",
                                       }));
    // The same lines joined by newlines, with no newline after the last.
    EXPECT_EQ(p.workbookSourceText(),
              u"主数据: data/quav/masterdata.xlsx\n产品表: data/quav/masterdata.xlsx\n"
              u"集装箱表: data/quav/masterdata.xlsx\n收货方表: data/quav/masterdata.xlsx");
}

// dataDir and masterdataPath take the case found on disk, while requestedPath keeps the expected
// file name under the folder that was found.
TEST_F(WorkbookListTest, NamesThatDifferInLetterCaseAreFound) {
    makeWorkbook("data/Quav/MasterData.XLSX", kUnitLoadSheets);
    const AccountProfile p = setUpFresh(7);
    EXPECT_EQ(p.dataDir, u"data/Quav/");
    EXPECT_EQ(p.masterdataPath, u"data/Quav/MasterData.XLSX");
    EXPECT_EQ(p.workbooks[0].requestedPath, u"data/Quav/masterdata.xlsx");
    EXPECT_EQ(p.workbooks[0].kind, AsGiven);
    EXPECT_EQ(p.receiverSheet, ExlRef(u"data/Quav/MasterData.XLSX", 2));

    // Under a data root the account folder's letter case is matched as well.
    makeWorkbook("roots/NIRK/MASTERDATA.xlsx", kUnitLoadSheets);
    makeFile("roots/NIRK/masterdata.xls");
    setAge("roots/NIRK/masterdata.xls", 100);
    // With a data root set, account 13's folder is looked for below roots, again ignoring letter
    // case.
    setDataRootOverride(u"roots");
    const AccountProfile q = setUpFresh(13);
    EXPECT_EQ(q.dataDir, u"roots/NIRK/");
    EXPECT_EQ(q.masterdataPath, u"roots/NIRK/MASTERDATA.xlsx");
    EXPECT_EQ(q.workbooks[0].legacyPath, u"roots/NIRK/masterdata.xls");
    EXPECT_EQ(q.workbooks[0].kind, XlsxOverOlderXls);
    EXPECT_EQ(q.receiverSheet.sheet, 2);
}

// No data files exist here, so both templates are copied out of the built-in workbooks into
// tmp/builtin_workbooks/ below the working folder.
TEST_F(WorkbookListTest, TemplatesComeFromTheBuiltInWorkbooks) {
    const AccountProfile p = setUpFresh(7);
    const WorkbookEntry* plan = entryOf(p, u"shipment plan template");
    const WorkbookEntry* shipment = entryOf(p, u"shipment template");
    ASSERT_TRUE(plan && shipment);
    EXPECT_EQ(plan->requestedPath, materializeBuiltinWorkbook(u"data/quav/DispatchPlan.xlsx"));
    EXPECT_EQ(p.shipmentPlanTemplatePath, plan->resolvedPath);
    EXPECT_EQ(p.shipmentTemplatePath, materializeBuiltinWorkbook(u"data/quav/装箱图.xlsx"));
    // rfind with position 0 is a starts-with check.
    EXPECT_EQ(p.shipmentTemplatePath.rfind(u"tmp/builtin_workbooks/", 0), 0u);
    EXPECT_TRUE(pathExists(p.shipmentPlanTemplatePath));
    EXPECT_TRUE(pathExists(p.shipmentTemplatePath));
    // The entry records the copied path as requested, so its kind stays AsGiven.
    EXPECT_EQ(shipment->kind, AsGiven);

    // With external templates the data folder's files are used.
    ::setenv("QX5_EXTERNAL_EXCEL_TEMPLATES", "1", 1);
    const AccountProfile q = setUpFresh(7);
    // The data folder paths are used even though neither file exists.
    EXPECT_EQ(q.shipmentPlanTemplatePath, u"data/quav/DispatchPlan.xlsx");
    EXPECT_EQ(q.shipmentTemplatePath, u"data/quav/装箱图.xlsx");
}

// An empty literal means the account has no such template: both its path and its list entry must
// be absent.
TEST_F(WorkbookListTest, TemplateCandidatesOfTheAccounts) {
    ::setenv("QX5_EXTERNAL_EXCEL_TEMPLATES", "1", 1);
    struct Case {
        int32_t id;
        bool englishUi;
        const char16_t* plan;
        const char16_t* shipment;
    };
    const Case cases[] = {
        {10, false, u"data/wadu/tplan.xlsx", u"data/wadu/cn.qp.xlsx"},
        {11, false, u"data/gort/DispatchPlan.xlsx", u"data/gort/cn.qp.xlsx"},
        {16, false, u"data/dape/DispatchPlan.xlsx", u"data/dape/cn.qp.xlsx"},
        {0, false, u"data/vamo0/DispatchPlan.xlsx", u"data/vamo0/cn.qp.xlsx"},
        {7, false, u"data/quav/DispatchPlan.xlsx", u"data/quav/装箱图.xlsx"},
        {14, false, u"data/hoba/DispatchPlan.xlsx", u"data/hoba/LoadPlan.xlsx"},  // English UI
        {18, false, u"data/tolvermassin/DispatchPlan.xlsx", u"data/tolvermassin/LoadPlan.xlsx"},
        {6, false, u"data/err/DispatchPlan.xlsx", u"data/err/LoadPlan.xlsx"},
        {2, false, u"", u""},
        {22, false, u"", u""},
        {1, true, u"", u"data/h7/template.mrwd.xlsx"},
        {5, false, u"", u"data/rindo/template.mrwd.xlsx"},
        {3, false, u"", u"data/j7/template.j7.xlsx"},
        {4, false, u"", u"data/teql/template.j7.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const AccountProfile p = setUpFresh(c.id, c.englishUi);
        EXPECT_EQ(p.shipmentPlanTemplatePath, c.plan);
        EXPECT_EQ(p.shipmentTemplatePath, c.shipment);
        // A path whose first character is not zero is non-empty, so an entry must exist exactly
        // when the expected path is non-empty.
        EXPECT_EQ(entryOf(p, u"shipment plan template") != nullptr, *c.plan != u'\0');
        EXPECT_EQ(entryOf(p, u"shipment template") != nullptr, *c.shipment != u'\0');
    }
}

// A default profile with no setUp starts with no entries, so each call below appends one, or none
// for an empty path.
TEST_F(WorkbookListTest, ABuiltInWorkbookStandsInForAMissingFileWhereAllowed) {
    AccountProfile p;
    p.chineseUi = false;
    const WStr used = resolveAndRecordWorkbook(p, u"data/gort/pmsGORT.xlsx", u"产品表", u"article master", false, true,
                                               u"article_master", true);
    // The data folder file is missing, so the built-in copy stands in and is what the call
    // returns.
    EXPECT_EQ(used, materializeBuiltinWorkbook(u"data/gort/pmsGORT.xlsx"));
    EXPECT_NE(used, u"data/gort/pmsGORT.xlsx");
    ASSERT_EQ(p.workbooks.size(), 1u);
    EXPECT_EQ(p.workbooks[0].kind, BuiltIn);
    EXPECT_EQ(p.workbooks[0].requestedPath, u"data/gort/pmsGORT.xlsx");
    EXPECT_EQ(p.workbooks[0].describe(false), u"article master: using built-in workbook " + used);
    // A file of the data folder comes first; a name without a built-in stays.
    makeWorkbook("data/gort/pmsGORT.xlsx", {u"产品表"});
    EXPECT_EQ(resolveAndRecordWorkbook(p, u"data/gort/pmsGORT.xlsx", u"产品表", u"article master", false, true,
                                       u"article_master", true),
              u"data/gort/pmsGORT.xlsx");
    EXPECT_EQ(resolveAndRecordWorkbook(p, u"data/gort/other.xlsx", u"x", u"x", false, true, u"x", false),
              u"data/gort/other.xlsx");
    EXPECT_EQ(p.workbooks[1].kind, AsGiven);
    EXPECT_EQ(p.workbooks[2].kind, AsGiven);
    // An empty path records nothing.
    EXPECT_EQ(resolveAndRecordWorkbook(p, u"", u"x", u"x", true, true, u"x", true), u"");
    EXPECT_EQ(p.workbooks.size(), 3u);
}

// Nothing is created, yet the missing masterdata still gets an AsGiven entry with its requested
// path, and it is not blocked.
TEST_F(WorkbookListTest, AMissingWorkbookIsRecordedAsGiven) {
    const AccountProfile p = setUpFresh(7);
    EXPECT_EQ(p.dataDir, u"data/quav/");
    EXPECT_EQ(p.masterdataPath, u"data/quav/masterdata.xlsx");
    EXPECT_EQ(p.workbooks[0].kind, AsGiven);
    EXPECT_EQ(p.workbooks[0].describe(true), u"主数据: data/quav/masterdata.xlsx");
    // A sheet looked up by name in a workbook that does not open is unset.
    EXPECT_EQ(p.receiverSheet.sheet, kExlUnset);
    EXPECT_EQ(p.articleSheet, ExlRef(u"data/quav/masterdata.xlsx", 0));
    EXPECT_EQ(p.workbookAttentionText(), u"");
}

// A replay bundle with a captured copy of account quav's masterdata.
class ReplayWorkbookListTest : public WorkbookListTest {
protected:
    // The base SetUp runs first because it clears gReplayInputBundle, which is set last here. The
    // bundle holds a four-sheet copy, a manifest mapping the data folder path to that copy with
    // its checksum, and an empty replay log.
    void SetUp() override {
        WorkbookListTest::SetUp();
        makeWorkbook(bundle / "inputs/masterdata_001.xlsx", kUnitLoadSheets);
        nlohmann::json entry = {{"kind", "masterdata"},
                                {"originalPath", "data/quav/masterdata.xlsx"},
                                {"bundlePath", "inputs/masterdata_001.xlsx"},
                                {"sha256", sha256File(bundle / "inputs/masterdata_001.xlsx")}};
        writeText(bundle / "manifest.json", nlohmann::json{{"inputs", {entry}}}.dump());
        writeText(bundle / "replay_log.txt", "");
        // The global gets the absolute path of the replay log, not the bundle folder.
        gReplayInputBundle = text(folder.path() / bundle / "replay_log.txt");
    }

    // Relative to the working folder, so the whole bundle lives inside the test folder.
    const fs::path bundle = "tmp/quav546_20250530_081500";
};

TEST_F(ReplayWorkbookListTest, TheCapturedCopyIsRead) {
    const AccountProfile p = setUpFresh(7);
    // The expected path is the absolute, weakly canonical path of the copy.
    const WStr copy = text(fs::weakly_canonical(folder.path() / bundle / "inputs/masterdata_001.xlsx"));
    EXPECT_EQ(p.masterdataPath, copy);
    const WorkbookEntry& m = p.workbooks[0];
    EXPECT_EQ(m.kind, ReplayInput);
    EXPECT_EQ(m.requestedPath, u"data/quav/masterdata.xlsx");
    EXPECT_EQ(m.legacyPath, u"data/quav/masterdata.xls");
    EXPECT_EQ(m.resolvedPath, copy);
    // The sheets are found in the copy; the templates, not in the bundle,
    // come from where they always do.
    EXPECT_EQ(p.receiverSheet, ExlRef(copy, 2));
    EXPECT_EQ(p.containerSheet, ExlRef(copy, 1));
    // The bundle has no template inputs, so the template path is the same built-in copy as without
    // a bundle.
    EXPECT_EQ(p.shipmentTemplatePath, materializeBuiltinWorkbook(u"data/quav/装箱图.xlsx"));
    const std::vector<WStr> lines = p.workbookSourceLines();
    // Four role lines plus one line for the ReplayInput entry.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"主数据: " + copy);
    EXPECT_EQ(lines[4], u"主数据: 使用回放包输入 " + copy);
    // A copy switched to English shows that the line text follows chineseUi each time the lines
    // are asked for.
    AccountProfile english = p;
    english.chineseUi = false;
    EXPECT_EQ(english.workbookSourceLines()[4], u"masterdata: using replay bundle input " + copy);
}

// Account 11 needs article_master, but the manifest lists only masterdata, so setUp throws; FAIL
// runs only if it returns normally.
TEST_F(ReplayWorkbookListTest, ARequiredInputMissingFromTheBundleStopsTheSetUp) {
    // gort's article master is required but was not captured.
    AccountProfile p;
    try {
        p.setUp(11, false);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Replay bundle missing required input: article_master");
    }
}

// With only the .xls present the entry is refused and blocked, while resolvedPath and
// masterdataPath keep the .xlsx name.
TEST_F(WorkbookListTest, AnXlsAloneIsRefused) {
    makeFile("data/quav/masterdata.xls");
    const AccountProfile p = setUpFresh(7);
    const WorkbookEntry& m = p.workbooks[0];
    EXPECT_EQ(m.kind, XlsOnlyRefused);
    EXPECT_TRUE(m.isBlocked());
    EXPECT_FALSE(m.isXlsNewerBlocked());
    EXPECT_EQ(m.resolvedPath, u"data/quav/masterdata.xlsx");
    EXPECT_EQ(p.masterdataPath, u"data/quav/masterdata.xlsx");
    // A heading, one line per blocked entry, then a closing line, in the account's Chinese
    // interface.
    EXPECT_EQ(p.workbookAttentionText(),
              u"Excel 文件需要处理后才能启动或重载：\n"
              u"- 主数据: 发现 .xls 文件但此文件必须使用 .xlsx：data/quav/masterdata.xls\n"
              u"请将需要使用的 .xls 另存为 .xlsx，或删除/改名其中一个文件。");
    // Where legacy files are allowed the twin is used.
    const WorkbookEntry legacy = resolveWorkbookCandidate(u"data/quav/masterdata.xlsx", u"主数据", u"masterdata", true);
    EXPECT_EQ(legacy.kind, LegacyXls);
    EXPECT_EQ(legacy.resolvedPath, u"data/quav/masterdata.xls");
    EXPECT_EQ(legacy.describe(false), u"masterdata: using legacy .xls fallback data/quav/masterdata.xls");
}

// The .xlsx is 100 seconds old and the .xls 10, so the .xls is newer and the entry is blocked;
// account 18 uses the English interface.
TEST_F(WorkbookListTest, AnXlsTwinNewerThanItsXlsxBlocksOlderOrEqualIsIgnored) {
    makeWorkbook("data/tolvermassin/masterdata.xlsx", kUnitLoadSheets);
    makeFile("data/tolvermassin/masterdata.xls");
    setAge("data/tolvermassin/masterdata.xlsx", 100);
    setAge("data/tolvermassin/masterdata.xls", 10);
    AccountProfile p = setUpFresh(18);
    ASSERT_FALSE(p.chineseUi);
    EXPECT_EQ(p.workbooks[0].kind, XlsNewerBlocked);
    EXPECT_TRUE(p.workbooks[0].isXlsNewerBlocked());
    EXPECT_EQ(p.masterdataPath, u"data/tolvermassin/masterdata.xlsx");
    EXPECT_EQ(p.workbookAttentionText(),
              u"Excel files need attention before startup or reload:\n"
              u"- masterdata: .xls is newer than .xlsx; blocked. xlsx=data/tolvermassin/masterdata.xlsx; "
              u"xls=data/tolvermassin/masterdata.xls\n"
              u"Please save the .xls you want to use as .xlsx, or remove/rename one of the files.");

    // At age 100 the times are equal and at 200 the .xls is older; neither counts as newer, so the
    // .xlsx is used and nothing is blocked.
    for (int xlsAge : {100, 200}) {
        setAge("data/tolvermassin/masterdata.xls", xlsAge);
        p = setUpFresh(18);
        EXPECT_EQ(p.workbooks[0].kind, XlsxOverOlderXls);
        EXPECT_EQ(p.workbookAttentionText(), u"");
        EXPECT_EQ(p.workbookSourceLines().back(),
                  u"masterdata: using .xlsx data/tolvermassin/masterdata.xlsx; older .xls ignored "
                  u"data/tolvermassin/masterdata.xls");
    }
    // p now holds the setUp with the .xls at age 200.
    EXPECT_EQ(p.workbookSourceLines(),
              (std::vector<WStr>{
                  u"masterdata: data/tolvermassin/masterdata.xlsx",
                  u"article master: data/tolvermassin/masterdata.xlsx",
                  u"container master: data/tolvermassin/masterdata.xlsx",
                  u"receiver master: data/tolvermassin/masterdata.xlsx",
                  u"masterdata: using .xlsx data/tolvermassin/masterdata.xlsx; older .xls ignored "
                  u"data/tolvermassin/masterdata.xls",
              }));
    // Switching the flag without rebuilding changes the language of the lines.
    p.chineseUi = true;
    EXPECT_EQ(p.workbookSourceLines().back(),
              u"主数据: 使用 .xlsx data/tolvermassin/masterdata.xlsx，旁边较旧 .xls 已忽略 "
              u"data/tolvermassin/masterdata.xls");
}

// Account 3 finds only .xls files for its article and container masters, so both get lines under a
// single heading; its missing masterdata is not blocked.
TEST_F(WorkbookListTest, EveryBlockedWorkbookGetsALineUnderOneHeading) {
    makeFile("data/j7/cargos.xls");
    makeFile("data/j7/pallets.xls");
    const AccountProfile p = setUpFresh(3);
    EXPECT_EQ(p.workbookAttentionText(),
              u"Excel 文件需要处理后才能启动或重载：\n"
              u"- 产品表: 发现 .xls 文件但此文件必须使用 .xlsx：data/j7/cargos.xls\n"
              u"- 集装箱表: 发现 .xls 文件但此文件必须使用 .xlsx：data/j7/pallets.xls\n"
              u"请将需要使用的 .xls 另存为 .xlsx，或删除/改名其中一个文件。");
}

// A requested .xls is used directly in either spelling, resolving to the file's on-disk case, with
// kind AsGiven.
TEST_F(WorkbookListTest, ARequestForAnXlsLooksForNoTwin) {
    makeFile("data/x/book.XLS");
    for (const char16_t* path : {u"data/x/book.XLS", u"data/x/book.xls"}) {
        const WorkbookEntry e = resolveWorkbookCandidate(path, u"书", u"book", false);
        EXPECT_EQ(e.kind, AsGiven) << wstrToUtf8(path);
        EXPECT_EQ(e.resolvedPath, u"data/x/book.XLS");
        // legacyPath always ends in a lower-case .xls, whatever the case of the request.
        EXPECT_EQ(e.legacyPath, u"data/x/book.xls");
    }
}

// md.xls is written after the .xlsx is aged 100 seconds, so it is newer, yet a selected file
// ignores its twin: kind AsGiven and no legacy path.
TEST_F(WorkbookListTest, ASelectedFileIsUsedAsItIs) {
    makeWorkbook("chosen/md.xlsx", kUnitLoadSheets);
    makeFile("chosen/md.xls");
    setAge("chosen/md.xlsx", 100);
    AccountProfile p;
    p.setSelectedMasterdataFile(u"chosen/md.xlsx");
    p.setUp(18, false);
    const WorkbookEntry& m = p.workbooks[0];
    EXPECT_EQ(m.kind, AsGiven);
    EXPECT_EQ(m.legacyPath, u"");
    EXPECT_EQ(m.requestedPath, u"chosen/md.xlsx");
    EXPECT_EQ(p.masterdataPath, u"chosen/md.xlsx");
    EXPECT_EQ(p.receiverSheet, ExlRef(u"chosen/md.xlsx", 2));
    EXPECT_EQ(p.workbookAttentionText(), u"");
    const std::vector<WStr> lines = p.workbookSourceLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"masterdata: chosen/md.xlsx");
    EXPECT_EQ(lines[1], u"active masterdata source: selected file");
    // The list follows the selection only when rebuilt.
    p.clearSelectedMasterdataFile();
    EXPECT_EQ(p.masterdataPath, u"chosen/md.xlsx");
    p.initWorkbookList();
    EXPECT_EQ(p.masterdataPath, u"data/tolvermassin/masterdata.xlsx");
    EXPECT_EQ(p.workbookSourceLines()[1], u"article master: data/tolvermassin/masterdata.xlsx");
}

// Account 2 lists only masterdata and gives no receiver line.
TEST_F(WorkbookListTest, G7AccountsHaveNoTemplatesAndNoReceiverLine) {
    makeWorkbook("data/g7/masterdata.xlsx", {u"Cargo", u"集装箱"});
    const AccountProfile p = setUpFresh(2);
    EXPECT_EQ(englishNames(p), std::vector<WStr>{u"masterdata"});
    EXPECT_EQ(p.shipmentPlanTemplatePath, u"");
    EXPECT_EQ(p.shipmentTemplatePath, u"");
    // A receiver sheet the workbook lacks gets the index a new sheet would get.
    EXPECT_EQ(p.receiverSheet, ExlRef(u"data/g7/masterdata.xlsx", 2));
    EXPECT_EQ(p.workbookSourceLines(),
              (std::vector<WStr>{u"主数据: data/g7/masterdata.xlsx", u"产品表: data/g7/masterdata.xlsx",
                                 u"集装箱表: data/g7/masterdata.xlsx"}));
}

// Account 4's sheets are found by name, not by position, so the article sheet is at 2 and the
// container sheet at 1.
TEST_F(WorkbookListTest, TeqlFindsItsSheetsByName) {
    makeWorkbook("data/teql/masterdata.xlsx", {u"说明", u"托盘规格", u"SkusMaster", u"收货方"});
    const AccountProfile p = setUpFresh(4);
    EXPECT_EQ(englishNames(p), (std::vector<WStr>{u"masterdata", u"shipment template"}));
    EXPECT_EQ(p.articleSheet, ExlRef(u"data/teql/masterdata.xlsx", 2));
    EXPECT_EQ(p.containerSheet, ExlRef(u"data/teql/masterdata.xlsx", 1));
    EXPECT_EQ(p.receiverSheet, ExlRef(u"data/teql/masterdata.xlsx", 3));
}

// Account 3 keeps articles and pallets in files of their own; their entries follow the masterdata
// and template entries.
TEST_F(WorkbookListTest, J7KeepsArticlesAndPalletsInFilesOfTheirOwn) {
    makeWorkbook("data/j7/masterdata.xlsx", {u"设置"});
    makeWorkbook("data/j7/cargos.xlsx", {u"Cargos"});
    makeWorkbook("data/j7/pallets.xlsx", {u"Pallets"});
    const AccountProfile p = setUpFresh(3);
    EXPECT_EQ(englishNames(p),
              (std::vector<WStr>{u"masterdata", u"shipment template", u"article master", u"container master"}));
    EXPECT_EQ(entryOf(p, u"article master")->requestedPath, u"data/j7/cargos.xlsx");
    EXPECT_EQ(entryOf(p, u"article master")->chineseName, u"产品表");
    EXPECT_EQ(entryOf(p, u"container master")->chineseName, u"集装箱表");
    EXPECT_EQ(p.articleSheet, ExlRef(u"data/j7/cargos.xlsx", 0));
    EXPECT_EQ(p.containerSheet, ExlRef(u"data/j7/pallets.xlsx", 0));
    EXPECT_EQ(p.masterdataPath, u"data/j7/masterdata.xlsx");
}

// Only the article sheet moves to the separate file; the container sheet stays in masterdata, and
// the article entry comes last.
TEST_F(WorkbookListTest, GortHasASeparateArticleMaster) {
    makeWorkbook("data/gort/masterdata.xlsx", kUnitLoadSheets);
    makeWorkbook("data/gort/pmsGORT.xlsx", {u"产品表"});
    const AccountProfile p = setUpFresh(11);
    EXPECT_EQ(p.articleSheet, ExlRef(u"data/gort/pmsGORT.xlsx", 0));
    EXPECT_EQ(p.containerSheet, ExlRef(u"data/gort/masterdata.xlsx", 1));
    EXPECT_EQ(englishNames(p).back(), u"article master");
    EXPECT_EQ(p.workbookSourceLines()[1], u"产品表: data/gort/pmsGORT.xlsx");
}

// The last extension is replaced by a lower-case .xls whatever its case; a dot in a folder name, a
// leading dot or a name of two dots counts as no extension, so .xls is appended; a trailing dot is
// replaced. Backslash separators work too.
TEST(LegacyXlsPath, ReplacesOrAppendsTheExtension) {
    struct Case {
        const char16_t* path;
        const char16_t* want;
    };
    const Case cases[] = {
        {u"data/quav/masterdata.xlsx", u"data/quav/masterdata.xls"},
        {u"data/quav/template.mrwd.xlsx", u"data/quav/template.mrwd.xls"},
        {u"data\\quav\\Book.XLSX", u"data\\quav\\Book.xls"},
        {u"data/quav/noext", u"data/quav/noext.xls"},
        {u"data/v1.2/noext", u"data/v1.2/noext.xls"},
        {u"data/quav/.hidden", u"data/quav/.hidden.xls"},
        {u"data/quav/name.", u"data/quav/name.xls"},
        {u"data/quav/..", u"data/quav/...xls"},
        {u"book.xlsx", u"book.xls"},
    };
    for (const Case& c : cases) EXPECT_EQ(legacyXlsPath(c.path), c.want) << wstrToUtf8(c.path);
}

// True only when both files exist and the second is strictly newer; swapping the arguments or a
// missing file gives false.
TEST_F(WorkbookListTest, XlsNewerNeedsBothTimes) {
    makeFile("x/a.xlsx");
    makeFile("x/a.xls");
    setAge("x/a.xlsx", 50);
    setAge("x/a.xls", 20);
    EXPECT_TRUE(isXlsNewer(u"x/a.xlsx", u"x/a.xls"));
    EXPECT_FALSE(isXlsNewer(u"x/a.xls", u"x/a.xlsx"));
    EXPECT_FALSE(isXlsNewer(u"x/a.xlsx", u"x/missing.xls"));
    EXPECT_FALSE(isXlsNewer(u"x/missing.xlsx", u"x/a.xls"));
}

// The blocked kinds report the requested and legacy paths rather than the resolved one; an unknown
// kind such as 42 falls back to the AsGiven wording.
TEST(WorkbookEntryDescribe, OneLinePerKindInBothLanguages) {
    WorkbookEntry e;
    e.chineseName = u"产品表";
    e.englishName = u"article master";
    e.requestedPath = u"R.xlsx";
    e.legacyPath = u"L.xls";
    e.resolvedPath = u"P.xlsx";
    struct Case {
        int32_t kind;
        const char16_t* chinese;
        const char16_t* english;
    };
    const Case cases[] = {
        {AsGiven, u"产品表: P.xlsx", u"article master: P.xlsx"},
        {LegacyXls, u"产品表: 使用 .xls 兼容文件 P.xlsx", u"article master: using legacy .xls fallback P.xlsx"},
        {BuiltIn, u"产品表: 使用内置文件 P.xlsx", u"article master: using built-in workbook P.xlsx"},
        {XlsxOverOlderXls, u"产品表: 使用 .xlsx P.xlsx，旁边较旧 .xls 已忽略 L.xls",
         u"article master: using .xlsx P.xlsx; older .xls ignored L.xls"},
        {XlsNewerBlocked, u"产品表: .xls 比 .xlsx 更新，已拦截。xlsx=R.xlsx; xls=L.xls",
         u"article master: .xls is newer than .xlsx; blocked. xlsx=R.xlsx; xls=L.xls"},
        {XlsOnlyRefused, u"产品表: 发现 .xls 文件但此文件必须使用 .xlsx：L.xls",
         u"article master: found legacy .xls but this file must be .xlsx: L.xls"},
        {ReplayInput, u"产品表: 使用回放包输入 P.xlsx", u"article master: using replay bundle input P.xlsx"},
        {42, u"产品表: P.xlsx", u"article master: P.xlsx"},
    };
    for (const Case& c : cases) {
        e.kind = c.kind;
        EXPECT_EQ(e.describe(true), c.chinese) << c.kind;
        EXPECT_EQ(e.describe(false), c.english) << c.kind;
    }
}

}  // namespace
