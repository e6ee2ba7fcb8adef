// The saves of booted accounts: each test boots an account from a copy of
// the shipped sample data in a scratch folder, so that files may change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/file_state.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "platform/path_text.h"
#include "session/replay_session_state.h"
#include "solver/skeleton/global_resets.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

std::string whatOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SaveTest : public BootScopeTest {
protected:
    ~SaveTest() override {
        theMasterdataLoadSnapshot = FileStateSnapshot();
    }

    // Copies data/<code>/ into the scratch folder and boots it in English.
    void boot(const char* code) {
        const fs::path from = fs::path(VUZI_SOURCE_DIR) / "data" / code;
        const fs::path to = folder_.path() / "data" / code;
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive);
        setDataRootOverride(pathText(folder_.path() / "data"));
        int32_t id = 0;
        ASSERT_TRUE(accountIdFromCode(utf8ToWStr(code), id));
        ASSERT_TRUE(initSolver(static_cast<uint32_t>(id)));
        theAccountProfile.chineseUi = false;
        theSettings.dataMgmt.qAllowMasterdataFileWrites.value = true;
    }
    WStr scratch(const std::string& relative) const { return pathText(folder_.path() / relative); }
};

const std::string kSwitchText =
    "Current settings prevent the app from writing masterdata files. Enable \"Allow app to write masterdata file\" "
    "in Configuration, or maintain masterdata in Excel and reload.";

TEST_F(SaveTest, WriteSwitchOffRefusesEverySaveBeforeAnyCheck) {
    boot("h7");
    theSettings.dataMgmt.qAllowMasterdataFileWrites.value = false;
    // Even invalid masters report the switch first.
    theArtMaster.at(0).name.clear();
    const WStr target = scratch("out/new.xlsx");
    EXPECT_EQ(whatOf([&] { Boot::saveMasterdataAsFile(target); }), kSwitchText);
    EXPECT_EQ(whatOf([] { Boot::saveActiveMasterdata(); }), kSwitchText);
    EXPECT_FALSE(fs::exists(folder_.path() / "out"));
}

TEST_F(SaveTest, H7SaveAsWritesAFreshWorkbookThatBootsAgain) {
    boot("h7");
    const int32_t articles = static_cast<int32_t>(theArtMaster.arts.size());
    const uint32_t containers = theCtrMaster.count;
    const WStr target = scratch("a/b/h7-copy.xlsx");
    Boot::saveMasterdataAsFile(target);
    EXPECT_EQ(theAccountProfile.selectedMasterdataFile, target);
    EXPECT_EQ(theMasterdataLoadSnapshot, fileStateSnapshot(target));
    {
        Exl book(ExlRef(target, 0));
        ASSERT_TRUE(book.isOpen());
        ASSERT_EQ(book.sheetCount(), 3);
        EXPECT_EQ(book.sheetName(0), u"cargos");
        EXPECT_EQ(book.sheetName(1), u"containers");
        EXPECT_EQ(book.sheetName(2), u"_mrwd_meta");
        EXPECT_TRUE(contains(wstrToUtf8(book.getText(0, 1)), "/mm")) << wstrToUtf8(book.getText(0, 1));
        EXPECT_EQ(WorkbookManifest::read(book).value(u"CargoKind"), u"H7");
    }
    // The written workbook loads into the same masters.
    Boot::loadSelectedMasterdata(target);
    EXPECT_EQ(static_cast<int32_t>(theArtMaster.arts.size()), articles);
    EXPECT_EQ(theCtrMaster.count, containers);
}

TEST_F(SaveTest, H7SaveAsRefusesInvalidRuntimeDataAndWritesNothing) {
    boot("h7");
    const WStr name = theArtMaster.at(1).name;
    theArtMaster.at(1).name = theArtMaster.at(0).name;
    const WStr target = scratch("out/h7.xlsx");
    const std::string what = whatOf([&] { Boot::saveMasterdataAsFile(target); });
    EXPECT_EQ(what, "Failed to read article master: runtime row " + wstrToUtf8(theArtMaster.at(0).name) +
                        ", Name: must be unique\nFile: " + wstrToUtf8(target) + ", 表1");
    EXPECT_FALSE(fs::exists(folder_.path() / "out"));
    EXPECT_TRUE(theAccountProfile.selectedMasterdataFile.empty());
}

TEST_F(SaveTest, H7SaveIntoASelectedWorkbookOfTheWrongShapeIsRefused) {
    boot("h7");
    const WStr target = scratch("sel.xlsx");
    Boot::saveMasterdataAsFile(target);
    {
        Exl book(ExlRef(target, 0));
        book.selectSheet(u"notes");
        book.setText(0, 0, u"x");
        ASSERT_TRUE(book.save());
    }
    theAccountProfile.masterdataPath = target;
    const std::string what = whatOf([] { Boot::saveActiveMasterdata(); });
    EXPECT_TRUE(contains(what, "must contain two data sheets, cargos and containers")) << what;
}

TEST_F(SaveTest, H7SaveIntoTheSelectedWorkbookKeepsItsSheets) {
    boot("h7");
    const WStr target = scratch("sel.xlsx");
    Boot::saveMasterdataAsFile(target);
    ASSERT_EQ(theAccountProfile.masterdataPath, target);
    theArtMaster.at(0).name = u"Renamed cargo";
    Boot::saveActiveMasterdata();
    Exl book(ExlRef(target, 0));
    EXPECT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.getText(1, 0), u"Renamed cargo");
}

TEST_F(SaveTest, G7SaveAsCreatesFoldersCargoSheetCapacityColumnAndManifest) {
    boot("g7");
    const WStr target = scratch("x/y/g7.xlsx");
    Boot::saveMasterdataAsFile(target);
    Exl book(ExlRef(target, 0));
    ASSERT_TRUE(book.isOpen());
    EXPECT_EQ(book.sheetName(0), u"货物Cargo");
    const int32_t ctr = book.sheetIndexOf(u"集装箱Container");
    ASSERT_EQ(ctr, 1);
    book.selectSheetIndex(ctr);
    const std::vector<WStr> headers = book.getTexts(0, 0);
    bool capacity = false;
    for (const WStr& h : headers)
        for (const char16_t* t : {u"限重", u"Capacity", u"capacity", u"MaxCargoWeight"})
            if (h.find(t) != WStr::npos) capacity = true;
    EXPECT_TRUE(capacity);
    const WorkbookManifest m = WorkbookManifest::read(book);
    EXPECT_EQ(m.value(u"CargoKind"), u"G7");
    EXPECT_EQ(m.pairs.back().first, u"LengthQuantization");
}

TEST_F(SaveTest, UnitLoadPlainSaveIsCopyOnlyOrNotEnabled) {
    boot("vamo0");
    EXPECT_EQ(whatOf([] { Boot::saveActiveMasterdata(); }),
              "VAMO masterdata currently supports Save As copy only, not direct overwrite.");
    theAccountProfile.isVamo0 = false;
    theAccountProfile.isGort = true;
    EXPECT_EQ(whatOf([] { Boot::saveActiveMasterdata(); }),
              "Masterdata Save As is not enabled for this account yet. Multi-workbook masterdata accounts such as "
              "GORT need dedicated design and tests first.");
}

TEST_F(SaveTest, UnitLoadReceiversFromASecondWorkbookRefuseSaveAs) {
    boot("vamo0");
    theAccountProfile.receiverSheet.path = scratch("other.xlsx");
    EXPECT_EQ(whatOf([&] { Boot::saveMasterdataAsFile(scratch("copy.xlsx")); }),
              "The active masterdata is assembled from multiple Excel workbooks, so the single-workbook "
              "copy-preserving Save As path cannot be used.");
}

TEST_F(SaveTest, UnitLoadSaveAsAfterTheFileChangedOnDiskCopiesNothing) {
    boot("vamo0");
    const WStr source = theAccountProfile.masterdataPath;
    {
        std::ofstream out(pathFromText(source), std::ios::binary | std::ios::app);
        out << "changed";
    }
    const WStr target = scratch("out/copy.xlsx");
    EXPECT_EQ(whatOf([&] { Boot::saveMasterdataAsFile(target); }),
              "The active masterdata workbook changed on disk after it was loaded; reload masterdata before Save As: " +
                  wstrToUtf8(source));
    EXPECT_FALSE(fs::exists(pathFromText(target)));
}

TEST_F(SaveTest, UnitLoadSaveAsNamesTheCatalogArticleWithoutARowAfterCopying) {
    boot("vamo0");
    const int32_t ja = theArtMaster.addCatalogArt(u"Extra", 1000, 800, 600, 1000, 10000);
    theArtMaster.at(ja).codeText = u"99999999";
    theArtMaster.refresh();
    const WStr target = scratch("copy.xlsx");
    const std::string what = whatOf([&] { Boot::saveMasterdataAsFile(target); });
    EXPECT_TRUE(contains(what, "runtime row 99999999, Art_No: existing workbook row required for copy-preserving save"))
        << what;
    EXPECT_TRUE(fs::exists(pathFromText(target)));
}

TEST_F(SaveTest, UnitLoadSaveAsWritesACopyWithItsManifest) {
    boot("vamo0");
    const WStr source = theAccountProfile.masterdataPath;
    const int32_t articleSheet = theAccountProfile.articleSheet.sheet;
    const WStr target = scratch("copy.xlsx");
    Boot::saveMasterdataAsFile(target);
    EXPECT_EQ(theAccountProfile.masterdataPath, target);
    Exl book(ExlRef(target, articleSheet));
    ASSERT_TRUE(book.isOpen());
    const WorkbookManifest m = WorkbookManifest::read(book);
    EXPECT_EQ(m.value(u"SourceAccount"), u"vamo0");
    EXPECT_EQ(m.value(u"ArticlesSheet"), book.sheetName(articleSheet));
    EXPECT_EQ(m.value(u"ReopenCargoSpecMode"), u"SavedTabLocalOnDiff");
    // The source is untouched.
    EXPECT_NE(fileStateSnapshot(source).size, -1);
}

// Run by masterdata_save_openpyxl_check.py: save-as copies of the three
// sample accounts into the folder it names, for openpyxl to read.
class SaveInterop : public SaveTest {};

TEST_F(SaveInterop, WritesSaveAsCopiesOfTheSampleAccounts) {
    const char* out = std::getenv("VUZI_SAVE_INTEROP_DIR");
    if (out == nullptr || *out == '\0') GTEST_SKIP() << "run by masterdata_save_openpyxl_check.py";
    const std::string dir(out);
    boot("h7");
    Boot::saveMasterdataAsFile(utf8ToWStr(dir + "/h7.xlsx"));
    // The boot carries the selection over: the next account starts without one.
    theAccountProfile.clearSelectedMasterdataFile();
    resetAllMasters();
    theCtrMaster = CtrMaster();
    boot("g7");
    Boot::saveMasterdataAsFile(utf8ToWStr(dir + "/g7.xlsx"));
    resetAllMasters();
    theCtrMaster = CtrMaster();
    theRcvMaster = RcvMaster();
    theAccountProfile.clearSelectedMasterdataFile();
    boot("vamo0");
    // One owned cell changes: the first container's height, 10 mm more.
    ASSERT_GT(theCtrMaster.count, 0u);
    theCtrMaster.rows[0].ly = static_cast<Len>(theCtrMaster.rows[0].ly + 10);
    std::ofstream(dir + "/vamo0-container.txt") << wstrToUtf8(theCtrMaster.rows[0].id) << "\n"
                                               << theCtrMaster.rows[0].ly << "\n";
    Boot::saveMasterdataAsFile(utf8ToWStr(dir + "/vamo0.xlsx"));
}

}  // namespace
