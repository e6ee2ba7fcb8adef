/*
 * Tests the boot that fills the global masters from an account's data folder, together with the
 * helpers around it. These helpers cover the English switch taken from the program file name, the
 * files captured at boot, the output-template checks, the gap-fill warning and the plan-shipment
 * flag hook. BootTest points the data root at a folder and calls initSolver, and the checks then
 * read theAccountProfile, the masters and gReplayBundleDir directly. Some tests build their own
 * data with copySheets or a BIFF8 writer, and others set the profile by hand and call a single
 * Boot step. whatOf turns a thrown exception into text so that each refusal compares in one line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/gap_fill_masters.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "platform/path_text.h"
#include "session/replay_session_state.h"
#include "selftest/masterdata_fixtures.h"
#include "solver/skeleton/global_resets.h"
#include "support/scoped_state.h"
#include "workbook/biff_test_writer.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"
#include "support/boot_scope.h"
#include "load/shipment_plan.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

// Only std::exception is caught; a normal return gives the sentinel text, so success and a message
// compare alike.
std::string whatOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

WStr projectData() { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"); }

class BootTest : public BootScopeTest {
protected:
    // The override is left set after the boot, and ASSERT_TRUE ends the test at once if initSolver
    // fails.
    void bootFrom(const WStr& dataRoot, uint32_t id) {
        setDataRootOverride(dataRoot);
        ASSERT_TRUE(initSolver(id));
    }
};

// A new workbook at target holding the named sheets of the source, cell by
// cell (20 columns, rows until the first empty one).
void copySheets(const WStr& source, const WStr& target, const std::vector<WStr>& sheets) {
    // The target's first sheet is named after the first requested sheet, so selecting that name
    // again in the loop writes into it.
    ASSERT_TRUE(Exl::createNew(target, sheets.front()));
    Exl out(ExlRef(target, 0));
    for (const WStr& name : sheets) {
        // The source sheet is found by its name, and the assert confirms the opened index really
        // holds that sheet before any row is copied.
        const int32_t index = ExlRef::fromSheetName(source, name).sheet;
        Exl in(ExlRef(source, index));
        ASSERT_EQ(in.currentSheetName(), name);
        out.selectSheet(name);
        // Copying stops at the first row that rowIsEnd reports empty across 20 columns, so rows
        // below a blank row, or data beyond column 20, are not carried over.
        for (int32_t row = 0; !in.rowIsEnd(row, 20); ++row) in.copyRow(row, 20, out, ExlStyle(), row);
    }
    ASSERT_TRUE(out.save());
}

std::vector<WStr> articleNames() {
    std::vector<WStr> names;
    for (const Art& a : theArtMaster.arts) names.push_back(a.name);
    return names;
}

}  // namespace

// Per the cases, the switch is on only for account 1 with an H7 program name and account 2 with a
// G7 one. A trailing ".exe" and capital letters do not matter. A longer name, an empty path or any
// other account leaves the switch off.
TEST(EnglishSwitch, OnlyTheSiblingProgramsOfH7AndG7) {
    const struct {
        const char16_t* path;
        uint32_t account;
        bool english;
    } cases[] = {
        {u"/opt/bin/HALVORANH7", 1, true},     // capital letters
        {u"C:\\Apps\\HalvoranH7.exe", 1, true},  // a Windows name with its ".exe"
        {u"/opt/bin/quillstackh7", 1, true},
        {u"/opt/bin/HALVORANH7", 2, false},    // the H7 name booting account 2
        {u"/opt/bin/halvorang7", 2, true},
        {u"/opt/bin/QuillStackG7", 2, true},
        {u"/opt/bin/halvorang7", 1, false},
        {u"/opt/bin/halvoranh7", 7, false},    // any other account
        {u"/opt/bin/VuziCli", 1, false},
        {u"", 1, false},                       // no name: the switch stays off
        {u"/opt/bin/halvoranh7x", 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(englishSwitchFor(c.account, programFileName(c.path)), c.english)
            << wstrToUtf8(c.path) << " account " << c.account;
    }
    // Only ASCII A to Z are lowered, so the accented letter keeps its case.
    EXPECT_EQ(programFileName(u"/a/b/HALVORAN\u00c9H7"), u"halvoran\u00c9h7");  // only A-Z fold
    EXPECT_EQ(programFileName(u"VuziCli"), u"vuzicli");
    // The running test binary's own name, lower case and without a directory.
    EXPECT_EQ(executableFileName(), u"vuzi_tests");
}

// Unit-load accounts 7 and 0 also capture the receiver master. For every account, the first three
// captures take their paths from the profile's masterdata path, article sheet and container sheet.
TEST(BootCaptures, FourForTheUnitLoadFamilyThreeForTheOthers) {
    const struct {
        int32_t id;
        std::vector<WStr> kinds;
    } cases[] = {
        {7, {u"masterdata", u"article_master", u"container_master", u"receiver_master"}},   // quav
        {0, {u"masterdata", u"article_master", u"container_master", u"receiver_master"}},   // vamo0
        {1, {u"masterdata", u"article_master", u"container_master"}},                       // h7
        {2, {u"masterdata", u"article_master", u"container_master"}},                       // g7
        {3, {u"masterdata", u"article_master", u"container_master"}},                       // j7
    };
    ScopedRestore<AccountProfile> saved(theAccountProfile);
    for (const auto& c : cases) {
        AccountProfile p;
        p.setUp(c.id, false);
        const std::vector<BootCapture> captures = bootCaptures(p);
        std::vector<WStr> kinds;
        for (const BootCapture& k : captures) kinds.push_back(k.kind);
        EXPECT_EQ(kinds, c.kinds) << c.id;
        EXPECT_EQ(captures[0].path, p.masterdataPath);
        EXPECT_EQ(captures[1].path, p.articleSheet.path);
        EXPECT_EQ(captures[2].path, p.containerSheet.path);
    }
}

TEST_F(BootTest, H7BootsFromItsDataFolder) {
    bootFrom(projectData(), 1);
    const AccountProfile& p = theAccountProfile;
    EXPECT_EQ(p.code, u"h7");
    EXPECT_TRUE(p.chineseUi);
    // The default "tmp/" gets a second separator, and the bundle still lies
    // inside the tmp folder.
    EXPECT_EQ(p.tmpDir, u"tmp//");
    EXPECT_EQ(p.outputDir.back(), u'/');
    EXPECT_TRUE(fs::is_directory(pathFromText(p.outputDir)));
    ASSERT_FALSE(gReplayBundleDir.empty());
    // Both sides are made canonical so that the doubled separator in "tmp//" does not defeat the
    // parent-folder comparison.
    EXPECT_EQ(fs::canonical(pathFromText(gReplayBundleDir)).parent_path(), fs::canonical(folder_.path() / "tmp"));
    EXPECT_TRUE(fs::exists(pathFromText(gReplayBundleDir) / "debug.log"));

    const std::vector<WStr> names = {u"标托A全", u"标托A半", u"标托B全", u"标托B半", u"标托C",    u"标托D",
                                     u"标托E",   u"标托F",   u"标托G",   u"标托H",   u"标托I",    u"标托J",
                                     u"标托K",   u"非标托A全", u"非标托A半", u"非标托B", u"非标托C", u"非标托D",
                                     u"非标托E", u"非标托F"};
    EXPECT_EQ(articleNames(), names);
    const struct {
        const char16_t* id;
        int lz, lx, ly, lyb;
        int32_t wv;
    } ctrs[] = {
        {u"40HC", 12000, 2340, 2690, 2580, 26000000},
        {u"45HC", 13500, 2340, 2690, 2580, 26000000},
        {u"40GP", 12000, 2340, 2330, 2270, 26000000},
        {u"20GP", 5810, 2340, 2330, 2270, 22000000},
    };
    // Dimensions differ per container, but the nose and door clearances 110, 85 and 150 are the
    // same on all four rows.
    ASSERT_EQ(theCtrMaster.count, 4u);
    for (size_t i = 0; i < 4; ++i) {
        const CtrRow& r = theCtrMaster.row(static_cast<int32_t>(i));
        EXPECT_EQ(r.id, ctrs[i].id);
        EXPECT_EQ(r.lz, ctrs[i].lz) << i;
        EXPECT_EQ(r.lx, ctrs[i].lx) << i;
        EXPECT_EQ(r.ly, ctrs[i].ly) << i;
        EXPECT_EQ(r.lyb, ctrs[i].lyb) << i;
        EXPECT_EQ(r.dzNose, 110) << i;
        EXPECT_EQ(r.dyNose, 85) << i;
        EXPECT_EQ(r.dzDoor, 150) << i;
        EXPECT_EQ(r.wv, ctrs[i].wv) << i;
    }
}

// The second boot must replace the article master, not add to it: none of account 1's "标托" names
// may remain.
TEST_F(BootTest, ASecondAccountLeavesNoArticleOfTheFirst) {
    bootFrom(projectData(), 1);
    ASSERT_EQ(theArtMaster.arts.size(), 20u);
    bootFrom(projectData(), 2);
    EXPECT_EQ(theAccountProfile.code, u"g7");
    for (const Art& a : theArtMaster.arts) EXPECT_EQ(a.name.find(u"标托"), WStr::npos) << wstrToUtf8(a.name);
    EXPECT_FALSE(theArtMaster.arts.empty());
}

// Flags that only another account would set are cleared by the boot, so the profile is rebuilt and
// not merged.
TEST_F(BootTest, NoFlagOfAnEarlierProfileSurvivesTheBoot) {
    theAccountProfile = AccountProfile();
    theAccountProfile.isQuav = true;  // as if quav had booted, or a test had set it
    theAccountProfile.qInventoryConstraint = true;
    bootFrom(projectData(), 1);
    EXPECT_FALSE(theAccountProfile.isQuav);
    EXPECT_FALSE(theAccountProfile.qInventoryConstraint);
    EXPECT_FALSE(theAccountProfile.hasSelectedMasterdataFile());
}

// quav loads receivers and milk-run routes as well as articles and containers; the routes are
// checked at the ends and at two inner positions to pin their order.
TEST_F(BootTest, QuavBootsItsUnitLoadMasters) {
    bootFrom(projectData(), 7);
    EXPECT_EQ(theAccountProfile.code, u"quav");
    EXPECT_EQ(theRcvMaster.names, (std::vector<WStr>{u"236-STO", u"603-STO", u"610-STO", u"638-STO", u"639-STO",
                                                     u"675-STO", u"689-STO"}));
    ASSERT_EQ(theMilkRunMaster.routes.size(), 53u);
    EXPECT_EQ(theMilkRunMaster.routes.front(), (std::vector<WStr>{u"236-STO", u"639-STO"}));
    EXPECT_EQ(theMilkRunMaster.routes[19], (std::vector<WStr>{u"236-STO", u"603-STO", u"639-STO"}));
    EXPECT_EQ(theMilkRunMaster.routes[40],
              (std::vector<WStr>{u"689-STO", u"610-STO", u"638-STO", u"675-STO", u"603-STO", u"639-STO"}));
    EXPECT_EQ(theMilkRunMaster.routes.back(), (std::vector<WStr>{u"689-STO", u"610-STO", u"638-STO", u"603-STO"}));
    ASSERT_EQ(theCtrMaster.count, 3u);
    EXPECT_EQ(theCtrMaster.row(0).id, u"20GP");
    EXPECT_EQ(theCtrMaster.row(1).id, u"40GP");
    EXPECT_EQ(theCtrMaster.row(2).id, u"40HQ");
    const size_t n = theArtMaster.arts.size();
    EXPECT_GE(n, 20u);
    EXPECT_LE(n, 30u);
    int wantBase = 0;
    for (const Art& a : theArtMaster.arts) {
        // Every article code has 8 characters, and exactly one article's rule wants a base.
        EXPECT_EQ(a.codeText.size(), 8u) << wstrToUtf8(a.codeText);
        if (a.je >= 0 && theEyMaster.eys[theEMaster.at(a.je).jey].wantsBase()) ++wantBase;
    }
    EXPECT_EQ(wantBase, 1);
    EXPECT_TRUE(theSettings.gapFill.enabled);
    EXPECT_EQ(theDunnageMaster.count(), 3);
    EXPECT_EQ(theHoneycombMaster.count(), 3);
    EXPECT_TRUE(hasGapFillMasters());
    EXPECT_TRUE(Boot::gapFillWarning().empty());
}

// The file opens as a workbook, so the refusal comes from its legacy format and not from a read
// error. With checkShipmentPlanTemplate false, only the shipment template is checked.
TEST_F(BootTest, LegacyShipmentTemplateFailsTheTemplateCheck) {
    // A readable BIFF8 workbook named as the shipment template.
    biff_test::Book book(8);
    const size_t sheet = book.sheet(u"Sheet1");
    book.add(sheet, biff_test::label(0, 0, 0, biff_test::str8(u"template", false)));
    const fs::path xls = folder_.path() / "template.mrwd.xls";
    const biff_test::ByteVec bytes = biff_test::oleFile(book);
    writeText(xls, std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(Exl(ExlRef(pathText(xls), 0)).isOpen());

    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(1, true);  // English texts
    theAccountProfile.shipmentTemplatePath = pathText(xls);
    theAccountProfile.checkShipmentPlanTemplate = false;
    EXPECT_EQ(whatOf([] { Boot::checkOutputTemplates(); }),
              "Failed to read shipment template: this file is used for output saves and must be .xlsx; legacy .xls "
              "files are read-only and cannot be save templates.\nFile: " +
                  wstrToUtf8(pathText(xls)) + ", 表1");
}

// An empty shipment template path is skipped, but the plan template is checked anyway and fails as
// not found, with an empty file name in "File: , 表1".
TEST_F(BootTest, ShipmentPlanTemplateIsCheckedEvenWhenItsPathIsEmpty) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(1, true);
    theAccountProfile.shipmentTemplatePath.clear();  // an empty shipment template is not checked
    theAccountProfile.checkShipmentPlanTemplate = true;
    theAccountProfile.shipmentPlanTemplatePath.clear();
    EXPECT_EQ(whatOf([] { Boot::checkOutputTemplates(); }),
              "Failed to read shipment plan template: file was not found.\nFile: , 表1");
}

// The warning lists dunnage before honeycomb in both languages, and it is empty whenever gap fill
// is off, whatever the masters hold.
TEST_F(BootTest, GapFillWarningNamesTheEmptyMastersDunnageFirst) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(7, false);
    theSettings = Settings();
    theSettings.gapFill.enabled = true;
    theDunnageMaster.clear();
    theHoneycombMaster.clear();
    EXPECT_EQ(Boot::gapFillWarning(),
              u"masterdata 缺少或无法读取空隙填充工作表：充气袋, 蜂窝块，本次启动已禁用充气袋/蜂窝块计算与导出。");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(Boot::gapFillWarning(),
              u"Gap fill disabled for this session: masterdata is missing or cannot read sheet(s): 充气袋, 蜂窝块. "
              u"Dunnage and honeycomb compute/export will be skipped.");
    theSettings.gapFill.enabled = false;
    EXPECT_EQ(Boot::gapFillWarning(), u"");
}

// Gap fill on, and a quav workbook without the "充气袋" and "蜂窝块" sheets:
// the boot goes on and debug.log names both, the air bags first.
TEST_F(BootTest, MissingGapFillSheetsOnlyWarn) {
    // The copy keeps every sheet except the two gap-fill ones, so the boot must succeed with both
    // of those masters empty.
    const fs::path data = folder_.path() / "data";
    fs::create_directories(data / "quav");
    const WStr path = pathText(data / "quav" / "masterdata.xlsx");
    copySheets(projectData() + u"/quav/masterdata.xlsx", path, {u"产品表", u"集装箱", u"收货方", u"Milkrun", u"_mrwd_meta"});
    bootFrom(pathText(data), 7);
    EXPECT_EQ(theDunnageMaster.count(), 0);
    EXPECT_EQ(theHoneycombMaster.count(), 0);
    EXPECT_FALSE(hasGapFillMasters());
    // Flushed first, so the warning written during the boot is in the file before it is read.
    theDebugLog.flush();
    const std::string log = readText(pathFromText(gReplayBundleDir) / "debug.log");
    const size_t at = log.find("masterdata 缺少或无法读取空隙填充工作表：充气袋, 蜂窝块，本次启动已禁用充气袋/蜂窝块计算与导出。");
    EXPECT_NE(at, std::string::npos) << log;
}

// The flags are static so that the capture-less lambda can reach them. With no source registered
// the call does nothing; once a source is registered, each visited flag becomes 1, the 7 included.
TEST(PlanShipmentLoads, FlagsWhatTheRegisteredSourceOffersAndNothingWithoutOne) {
    static std::vector<uint8_t> flags;
    flags = {0, 0, 7};
    Boot::setPlanShipmentSource(nullptr);
    Boot::flagPlanShipmentLoads();  // nothing registered: nothing to do
    Boot::setPlanShipmentSource([](const Boot::PlanShipmentLoadVisitor& visit) {
        for (uint8_t& f : flags) visit(f);
    });
    Boot::flagPlanShipmentLoads();
    // Puts the real source back so that later tests in the process see the start-up hook and not
    // this lambda.
    registerShipmentPlanHooks();  // the shipment plan's source again, as at start-up
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 1, 1}));
}
