/*
 * Self-tests for booting masterdata and for the milk-run master. Each test sets up the global
 * account profile, settings and masters, builds or finds workbooks in scratch folders, runs Boot,
 * initSolver or a MilkRunMaster, and ends at the first failing check with a std::runtime_error.
 * The tests share global state: theAccountProfile, theSettings, theArtMaster, theCtrMaster,
 * theRcvMaster, theTMaster and theMilkRunMaster. Scope guards and local Cleanup objects put that
 * state back, and they run in reverse order of declaration. Relative folder names resolve against
 * the current directory, which only the extraction tests change, through CurrentDirScope.
 */
#include "selftest/masterdata_boot_tests.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "masterdata/article_sheets.h"
#include "masterdata/boot.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/error_texts.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "selftest/masterdata_checks.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/test_files.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "selftest/master_guards.h"

namespace fs = std::filesystem;

namespace {

// Every test reports failure through this helper, so the first false condition ends the test, and
// its message becomes the error's text.
void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

// Makes the folder the current directory while it lives.
class CurrentDirScope {
public:
    // The current directory is saved before the switch. If the switch throws, the object is never
    // built, the directory stays as it was and nothing needs restoring.
    explicit CurrentDirScope(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDirScope() {
        // The error_code overload keeps the destructor from throwing while an exception unwinds.
        // If the return fails, the process stays in the scratch folder.
        std::error_code ec;
        fs::current_path(previous_, ec);
    }
    CurrentDirScope(const CurrentDirScope&) = delete;
    CurrentDirScope& operator=(const CurrentDirScope&) = delete;

private:
    fs::path previous_;
};

// Removes the folder with everything in it when the test ends; a removal
// that fails is left to the next run, which empties the folder first.
class FolderScope {
public:
    // Clearing first means files left by an earlier run whose removal failed cannot leak into this
    // test. remove_all on a path that does not exist is not an error.
    explicit FolderScope(fs::path dir) : dir_(std::move(dir)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~FolderScope() {
        // The error_code form stops a locked or busy file from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    FolderScope(const FolderScope&) = delete;
    FolderScope& operator=(const FolderScope&) = delete;
    const fs::path& path() const { return dir_; }
    // Gives the wide-text path of a file inside the folder, in the form the workbook and Boot
    // calls take.
    WStr text(const char* name) const { return pathText(dir_ / name); }

private:
    fs::path dir_;
};

// A fresh folder below the system's temporary folder, named by the prefix
// and the steady clock in nanoseconds.
fs::path freshTempFolder(const std::string& prefix) {
    // The clock's tick count makes names differ between runs; two calls that read the same tick
    // would get the same folder.
    const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / (prefix + std::to_string(ns));
}

// Leaves every master empty: the reset of all masters, no container rows,
// no specifications.
void emptyMasters() {
    // The container rows and specifications are cleared explicitly after the general reset, so the
    // container count checks start from zero whatever that reset covers.
    resetAllMasters();
    theCtrMaster = CtrMaster();
    theCtrSpecMaster.clear();
}

void setUpAccount(int32_t id) {
    // Starting from a default profile keeps fields from an earlier test, such as a selected
    // masterdata override, from reaching setUp.
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(id, false);
}

void setUpAccountAndSettings(int32_t id) {
    setUpAccount(id);
    // Settings are rebuilt and then loaded from the dataDir that setUp just filled, so the account
    // must be set up first.
    theSettings = Settings();
    theSettings.load(theAccountProfile.dataDir);
}

// Catches only exceptions derived from std::exception; anything else propagates. Returns false
// when the body finishes normally, so a check on the result fails if the code under test accepted
// bad input.
bool throwsStd(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

// weakly_canonical folds relative and absolute forms, and dot segments, into one path even for
// files that need not exist. This lets a stored masterdataPath match the path a test passed in,
// even when the text differs.
bool sameFile(const WStr& a, const WStr& b) {
    return fs::weakly_canonical(pathFromText(a)) == fs::weakly_canonical(pathFromText(b));
}

// The three shape checks of an H7 masterdata workbook at the path.
void expectH7Shape(const WStr& path, const std::string& what) {
    // Opens the workbook at sheet 0 and checks the sheet count and the name at each of the three
    // positions.
    Exl book(ExlRef(path, 0));
    check(book.sheetCount() == 3, "H7 " + what + " masterdata workbook should contain two data sheets and metadata");
    check(book.sheetName(0) == u"cargos", "H7 " + what + " masterdata first sheet should be cargos");
    check(book.sheetName(1) == u"containers", "H7 " + what + " masterdata second sheet should be containers");
    check(book.sheetName(2) == u"_mrwd_meta", "H7 " + what + " masterdata third sheet should be metadata");
}

// A scratch G7 cargo workbook of two rows, the second row's length given.
void writeRejectDimWorkbook(const WStr& path, int16_t length) {
    // Row 0 takes the article headers; columns 1 to 3 are set as shorts and column 5 as an int,
    // and column 4 is left empty. BoxA is fixed at 1000, 800, 600; BoxB's column 1 is the
    // parameter, so 1200 gives a valid sheet while 0 or -5 gives one bad row.
    if (!Exl::createNew(path, u"cargos")) throw std::runtime_error("failed to create G7 reject-dim workbook");
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, articleColumnHeaders(false));
    book.setText(1, 0, u"BoxA");
    book.setShort(1, 1, 1000);
    book.setShort(1, 2, 800);
    book.setShort(1, 3, 600);
    book.setInt(1, 5, 0);
    book.setText(2, 0, u"BoxB");
    book.setShort(2, 1, length);
    book.setShort(2, 2, 700);
    book.setShort(2, 3, 500);
    book.setInt(2, 5, 1);
    book.save();
}

// Each number d becomes the key "d-STO" with the flag false. For example {689, 610} gives 689-STO
// then 610-STO, and reversed gives 610-STO then 689-STO.
std::vector<RcvUnitKey> stoKeys(const std::vector<int>& digits, bool reversed) {
    std::vector<RcvUnitKey> keys;
    for (int d : digits) keys.push_back(RcvUnitKeys::make(utf8ToWStr(std::to_string(d)) + u"-STO", false));
    if (reversed) std::reverse(keys.begin(), keys.end());
    return keys;
}

// Every row of a table is found, as one sequence, head to tail as listed.
void expectMilkRunTableRows(const MilkRunMaster& master, const std::vector<std::vector<int>>& table,
                            const std::string& label) {
    // Row numbers in the messages are 1-based, so the first table row is reported as row 1.
    for (size_t n = 0; n < table.size(); ++n) {
        const std::vector<int>& row = table[n];
        const std::string prefix = "QUAV " + label + " row " + std::to_string(n + 1);
        // Keys go in tail first. For row {236, 639} the lookup gets 639-STO, 236-STO but must
        // return sections 236-STO then 639-STO, which shows that the order comes from the master's
        // table and not from the input.
        const std::vector<RcvUnitKey> keys = stoKeys(row, true);
        check(master.findRoute(keys).has_value(), prefix + " should match");
        const std::vector<RpSequence> sequences = master.sequencesFor(keys);
        check(sequences.size() == 1, prefix + " should have exactly one sequence");
        check(sequences[0].size() == row.size(), prefix + " should preserve receiver count");
        for (size_t i = 0; i < row.size(); ++i) {
            const Rp& section = sequences[0][i];
            // Only the first key of each section is compared; an empty section fails the check
            // instead of being indexed.
            check(!section.empty() &&
                      RcvUnitKeys::rcvName(section[0]) == utf8ToWStr(std::to_string(row[i])) + u"-STO",
                  prefix + " should preserve container-head-to-tail loading order");
        }
    }
}

}  // namespace

// ---- Masterdata -------------------------------------------------------------

void testH7MasterdataSourceOverride() {
    // The profile is copied here and assigned back at the end. The selected path is only routed by
    // initWorkbookList, never opened, so it need not exist.
    const AccountProfile saved = theAccountProfile;
    setUpAccount(1);
    AccountProfile& p = theAccountProfile;
    const WStr selected = u"D:/selected/masterdata_copy.xlsx";
    // After a file is selected, rebuilding the workbook list must route articles to sheet 0 and
    // containers to sheet 1 of that same file.
    p.setSelectedMasterdataFile(selected);
    p.initWorkbookList();
    check(p.hasSelectedMasterdataFile(), "H7 selected masterdata source flag not set");
    check(p.masterdataPath == selected, "H7 selected masterdata file should be active");
    check(p.articleSheet.path == selected, "H7 article master should read from selected masterdata");
    check(p.articleSheet.sheet == 0, "H7 article master should use first selected masterdata sheet");
    check(p.containerSheet.path == selected, "H7 container master should read from selected masterdata");
    check(p.containerSheet.sheet == 1, "H7 container master should use second selected masterdata sheet");
    // Clearing the selection and rebuilding the list again must drop the override flag.
    p.clearSelectedMasterdataFile();
    p.initWorkbookList();
    check(!p.hasSelectedMasterdataFile(), "H7 selected masterdata source flag not cleared");
    theAccountProfile = saved;
}

void testH7DefaultMasterdataWorkbookShape() {
    // The guard restores profile and settings after the account-1 setup below.
    ProfileSettingsScope scope;
    setUpAccount(1);
    const WStr path = findTestDataWorkbook(u"h7", u"masterdata.xlsx");
    // Boot's validation must accept the bundled workbook without throwing before its sheet layout
    // is checked.
    Boot::checkSelectedMasterdata(path);
    expectH7Shape(path, "default");
}

void testH7EmbeddedMasterdataWorkbookShape() {
    ProfileSettingsScope scope;
    // The folder scope is declared before the directory scope, so at the end the old directory
    // comes back first and only then is the folder removed. Removing a folder that is still the
    // current directory can fail.
    FolderScope dir(freshTempFolder("qx5_h7_embedded_masterdata_shape_"));
    CurrentDirScope inside(dir.path());
    setUpAccount(1);
    const WStr request = u"data/h7/masterdata.xlsx";
    // A relative request for a built-in workbook must resolve to a different, extracted file
    // inside the scratch folder.
    const WStr resolved = materializeBuiltinWorkbook(request);
    check(resolved != request, "H7 embedded masterdata should resolve to an extracted workbook");
    check(fs::exists(pathFromText(resolved)), "H7 embedded masterdata extracted workbook should exist");
    Boot::checkSelectedMasterdata(resolved);
    expectH7Shape(resolved, "embedded");
}

void testEmbeddedWorkbookRecreatesDeletedCacheFile() {
    // Same declaration order as above, so the directory is restored before the folder is deleted.
    FolderScope dir(freshTempFolder("qx5_embedded_template_recreate_"));
    CurrentDirScope inside(dir.path());
    const WStr request = u"data/forp/cn.qp.xlsx";
    const WStr first = materializeBuiltinWorkbook(request);
    check(fs::exists(pathFromText(first)), "FORP embedded shipment template should be extracted");
    // The extracted file is deleted so that the second request has to rebuild it and cannot just
    // return the cached file.
    fs::remove(pathFromText(first));
    check(!fs::exists(pathFromText(first)), "FORP embedded shipment template cache delete precondition failed");
    // The second request must give the same path as the first and put a file there again;
    // requireSaveTemplate then checks the recreated file's sheet 0 as a save template.
    const WStr second = materializeBuiltinWorkbook(request);
    check(second == first, "embedded workbook recreation should preserve the resolved cache path");
    check(fs::exists(pathFromText(second)), "missing embedded shipment template cache should be recreated");
    requireSaveTemplate(ExlRef(second, 0), u"装箱图模板", u"shipment template");
}

void testVamoManifestRoutesMasterdataSheets() {
    ProfileSettingsScope scope;
    // A relative folder name, so the folder sits under the current directory, and the scope
    // empties it first.
    FolderScope dir("vamo_manifest_reader_route_test");
    const WStr path = dir.text("masterdata.xlsx");
    writeManifestRouteWorkbook(path);
    // Fresh profile and settings leave the selected file as the only source of sheet routing when
    // initSolver(0) boots.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    theAccountProfile.setSelectedMasterdataFile(path);
    check(initSolver(0), "VAMO manifest-route masterdata should boot through named sheet roles");
    const AccountProfile& p = theAccountProfile;
    // The manifest-route workbook names its sheets by role, so articles, containers and receivers
    // come from sheets 1, 2 and 3 and not from the default positions. Each master must then hold
    // exactly the one row from its sheet.
    check(p.articleSheet.sheet == 1, "VAMO manifest route should use ArticlesSheet instead of sheet 0");
    check(p.containerSheet.sheet == 2, "VAMO manifest route should use ContainersSheet instead of sheet 1");
    check(p.receiverSheet.sheet == 3, "VAMO manifest route should use ReceiversSheet instead of default title lookup");
    check(theArtMaster.arts.size() == 1, "VAMO manifest route should import only the manifest article sheet");
    check(theArtMaster.at(0).codeText == u"58294035", "VAMO manifest route imported the wrong article");
    check(theCtrMaster.count == 1, "VAMO manifest route should import only the manifest container sheet");
    check(theCtrMaster.row(0).id == u"MANIFEST40", "VAMO manifest route imported the wrong container");
    check(theRcvMaster.size() == 1, "VAMO manifest route should import only the manifest receiver sheet");
}

void testVamoReloadSelectedManifestMasterdataCopy() {
    ProfileSettingsScope scope;
    FolderScope dir("vamo_selected_masterdata_reload_test");
    // Declared after the folder scope, so it runs first at scope end, on success or during
    // unwinding. The masters and receivers are emptied before the folder is removed and before the
    // guard restores the profile.
    struct Cleanup {
        ~Cleanup() {
            emptyMasters();
            theRcvMaster = RcvMaster();
        }
    } cleanup;
    const WStr copy = dir.text("masterdata.xlsx");
    // Times and sizes of the default workbook and of the copy are taken before loading, so the
    // test can show that loading writes to neither file.
    const fs::path def = pathFromText(findTestDataWorkbook(u"vamo0", u"masterdata.xlsx"));
    const auto defTime = fs::last_write_time(def);
    const auto defSize = fs::file_size(def);
    writeManifestRouteWorkbook(copy);
    const auto copyTime = fs::last_write_time(pathFromText(copy));
    const auto copySize = fs::file_size(pathFromText(copy));
    setUpAccountAndSettings(0);
    // Receivers and masters are emptied after account setup, so a count of 1 afterwards can only
    // come from the copy.
    theRcvMaster = RcvMaster();
    emptyMasters();
    Boot::loadSelectedMasterdata(copy);
    const AccountProfile& p = theAccountProfile;
    check(p.hasSelectedMasterdataFile(), "VAMO selected reload should set source override");
    // masterdataPath may be stored in another textual form, so it is compared as a file; the
    // per-sheet paths below must match the given text exactly.
    check(sameFile(p.masterdataPath, copy), "VAMO selected reload should activate copied masterdata workbook");
    check(p.articleSheet.path == copy, "VAMO selected reload should use copied workbook for articles");
    check(p.articleSheet.sheet == 1, "VAMO selected reload should use manifest article sheet role");
    check(p.containerSheet.path == copy, "VAMO selected reload should use copied workbook for containers");
    check(p.containerSheet.sheet == 2, "VAMO selected reload should use manifest container sheet role");
    check(p.receiverSheet.path == copy, "VAMO selected reload should use copied workbook for receivers");
    check(p.receiverSheet.sheet == 3, "VAMO selected reload should use manifest receiver sheet role");
    check(theArtMaster.arts.size() == 1, "VAMO selected reload should import selected article rows");
    check(theCtrMaster.count == 1, "VAMO selected reload should import selected container rows");
    check(theRcvMaster.size() == 1, "VAMO selected reload should import selected receiver rows");
    check(fs::last_write_time(pathFromText(copy)) == copyTime,
          "VAMO selected reload should not silently save the selected workbook");
    check(fs::file_size(pathFromText(copy)) == copySize,
          "VAMO selected reload should keep the selected workbook size unchanged");
    check(fs::last_write_time(def) == defTime, "VAMO selected reload should not modify the default workbook");
    check(fs::file_size(def) == defSize, "VAMO selected reload should keep the default workbook size unchanged");
}

void testSeedMasterdataManifests() {
    // isOpen is checked first, so an unreadable workbook counts as lacking the metadata sheet and
    // does not fail on the lookup.
    const auto hasManifestSheet = [](const WStr& path) {
        Exl book(ExlRef(path, 0));
        return book.isOpen() && !book.sheetsNamed(u"_mrwd_meta").empty();
    };

    const WStr h7 = findTestDataWorkbook(u"h7", u"masterdata.xlsx");
    check(hasManifestSheet(h7), "H7 seed masterdata should include mrwd metadata sheet");
    expectWorkbookMetaValue(h7, u"FileKind", u"Masterdata", "H7 seed manifest should identify masterdata");
    expectWorkbookMetaValue(h7, u"CargoKind", u"H7", "H7 seed manifest should identify cargo kind");
    expectWorkbookMetaValue(h7, u"PackingModel", u"UnitLoad", "H7 seed manifest should identify packing model");
    expectWorkbookMetaValue(h7, u"CargosSheet", u"cargos", "H7 seed manifest should name cargo sheet");
    expectWorkbookMetaValue(h7, u"ContainersSheet", u"containers", "H7 seed manifest should name container sheet");

    const WStr g7 = findTestDataWorkbook(u"g7", u"masterdata.xlsx");
    check(hasManifestSheet(g7), "G7 seed masterdata should include mrwd metadata sheet");
    expectWorkbookMetaValue(g7, u"FileKind", u"Masterdata", "G7 seed manifest should identify masterdata");
    expectWorkbookMetaValue(g7, u"CargoKind", u"G7", "G7 seed manifest should identify cargo kind");
    expectWorkbookMetaValue(g7, u"PackingModel", u"LooseCargo", "G7 seed manifest should identify packing model");
    expectWorkbookMetaValue(g7, u"CargosSheet", u"货物Cargo", "G7 seed manifest should name cargo sheet");
    expectWorkbookMetaValue(g7, u"ContainersSheet", u"集装箱Container", "G7 seed manifest should name container sheet");
    expectWorkbookMetaValue(g7, u"WeightPolicy", u"Optional", "G7 seed manifest should document optional weight policy");
    {
        Exl cargo(ExlRef(g7, 0));
        check(cargo.findTextColumn(g7WeightHeaders(), 0, 100).has_value(),
              "G7 seed cargo sheet should include optional Weight column");
        check(cargo.findTextColumn(g7UprightHeaders(), 0, 100).has_value(),
              "G7 seed cargo sheet should include Upright column");
        Exl containers(ExlRef(g7, 1));
        // Any one of the four header spellings counts as the container weight-limit column.
        check(containers.findTextColumn({u"限重", u"Capacity", u"capacity", u"MaxCargoWeight"}, 0, 100).has_value(),
              "G7 seed container sheet should include MaxCargoWeight column");
    }

    const WStr vamo = findTestDataWorkbook(u"vamo0", u"masterdata.xlsx");
    check(hasManifestSheet(vamo), "VAMO seed masterdata should include mrwd metadata sheet");
    expectWorkbookMetaValue(vamo, u"FileKind", u"Masterdata", "VAMO seed manifest should identify masterdata");
    expectWorkbookMetaValue(vamo, u"CargoKind", u"VAMO", "VAMO seed manifest should identify cargo kind");
    expectWorkbookMetaValue(vamo, u"PackingModel", u"UnitLoad", "VAMO seed manifest should identify packing model");
    expectWorkbookMetaValue(vamo, u"ArticlesSheet", u"产品表", "VAMO seed manifest should name article sheet");
    expectWorkbookMetaValue(vamo, u"ContainersSheet", u"集装箱", "VAMO seed manifest should name container sheet");
    expectWorkbookMetaValue(vamo, u"SourceAccount", u"vamo0", "VAMO seed manifest should identify source account");
}

void testH7MasterdataWorkbookValueValidation() {
    ProfileSettingsScope scope;
    FolderScope dir("h7_masterdata_validation_test");
    // The flags are set by hand instead of through setUpAccount, so validation runs with the
    // weight and capacity columns required.
    theAccountProfile = AccountProfile();
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.needWeightColumn = true;
    theAccountProfile.needCapacityColumn = true;
    int counter = 0;
    // The counter is captured by reference, so each call gives a new name: 0.xlsx, 1.xlsx and so
    // on. No case ever reads a file written for another case.
    const auto nextPath = [&] { return pathText(dir.path() / (std::to_string(counter++) + ".xlsx")); };
    const H7ValidationFixture good;

    const WStr goodPath = nextPath();
    writeH7ValidationWorkbook(goodPath, good, u"cargos", u"containers");
    // The good workbook must pass; if it throws, the exception leaves the test as its failure.
    Boot::checkSelectedMasterdata(goodPath);

    const WStr wrongNames = nextPath();
    writeH7ValidationWorkbook(wrongNames, good, u"products", u"containers");
    check(throwsStd([&] { Boot::checkSelectedMasterdata(wrongNames); }),
          "H7 masterdata validation should reject wrong sheet names");

    const WStr extraSheet = nextPath();
    writeH7ValidationWorkbook(extraSheet, good, u"cargos", u"containers");
    {
        Exl book(ExlRef(extraSheet, 0));
        book.selectSheet(u"instructions");
        book.setText(0, 0, u"old instructions");
        book.save();
    }
    check(throwsStd([&] { Boot::checkSelectedMasterdata(extraSheet); }),
          "H7 masterdata validation should reject extra sheets");

    // Each case changes one field of a fresh good fixture, so that one rule is the only thing that
    // can cause the rejection.
    struct Variant {
        std::function<void(H7ValidationFixture&)> change;
        const char* message;
    };
    const std::vector<Variant> variants = {
        {[](H7ValidationFixture& f) { f.secondCargoName = f.firstCargoName; },
         "H7 masterdata validation should reject duplicate cargo names"},
        {[](H7ValidationFixture& f) { f.cargoLength = 0; },
         "H7 masterdata validation should reject non-positive cargo dimensions"},
        {[](H7ValidationFixture& f) { f.cargoCapacity = -2000; },
         "H7 masterdata validation should reject negative cargo capacity"},
        {[](H7ValidationFixture& f) { f.secondContainerId = f.firstContainerId; },
         "H7 masterdata validation should reject duplicate container IDs"},
        {[](H7ValidationFixture& f) { f.containerLength = 0; },
         "H7 masterdata validation should reject non-positive container dimensions"},
        {[](H7ValidationFixture& f) { f.containerCapacity = -2000; },
         "H7 masterdata validation should reject negative container capacity"},
    };
    // A new fixture per case keeps an earlier case's change from carrying into the next.
    for (const Variant& v : variants) {
        H7ValidationFixture f;
        v.change(f);
        const WStr path = nextPath();
        writeH7ValidationWorkbook(path, f, u"cargos", u"containers");
        check(throwsStd([&] { Boot::checkSelectedMasterdata(path); }), v.message);
    }
}

// A rejected load must leave the earlier selection active. A valid copy is loaded first, its path
// is recorded, a workbook with duplicate cargo names is then refused, and the override and the
// path must be unchanged.
void testH7InvalidMasterdataLoadPreservesActiveSource() {
    ProfileSettingsScope scope;
    FolderScope dir("h7_invalid_masterdata_load_test");
    struct Cleanup {
        ~Cleanup() { emptyMasters(); }
    } cleanup;
    const WStr source = findTestDataWorkbook(u"h7", u"masterdata.xlsx");
    const WStr selected = dir.text("selected_masterdata.xlsx");
    const WStr invalid = dir.text("invalid_masterdata.xlsx");
    fs::copy_file(pathFromText(source), pathFromText(selected), fs::copy_options::overwrite_existing);
    H7ValidationFixture bad;
    bad.secondCargoName = bad.firstCargoName;
    writeH7ValidationWorkbook(invalid, bad, u"cargos", u"containers");
    setUpAccount(1);
    // Masters are reset after account setup and before the first load, so that load starts from
    // empty masters.
    resetAllMasters();
    Boot::loadSelectedMasterdata(selected);
    const WStr prior = theAccountProfile.masterdataPath;
    check(throwsStd([&] { Boot::loadSelectedMasterdata(invalid); }), "invalid H7 masterdata workbook should be rejected");
    check(theAccountProfile.hasSelectedMasterdataFile(),
          "rejected H7 masterdata load should keep the selected-source override");
    check(theAccountProfile.masterdataPath == prior, "rejected H7 masterdata load should keep the prior active workbook");
    // The workbook that is still active must pass validation again, which shows the failed load
    // left it intact.
    Boot::checkSelectedMasterdata(theAccountProfile.masterdataPath);
}

void testH7ReloadSelectedMasterdataCopy() {
    ProfileSettingsScope scope;
    FolderScope dir("h7_selected_masterdata_reload_test");
    struct Cleanup {
        ~Cleanup() { emptyMasters(); }
    } cleanup;
    const WStr copy = dir.text("masterdata.xlsx");
    const fs::path def = pathFromText(findTestDataWorkbook(u"h7", u"masterdata.xlsx"));
    const auto defTime = fs::last_write_time(def);
    const auto defSize = fs::file_size(def);
    // The copy's time is read after copying, so later equality shows that loading did not save to
    // the copy.
    fs::copy_file(def, pathFromText(copy), fs::copy_options::overwrite_existing);
    const auto copyTime = fs::last_write_time(pathFromText(copy));
    setUpAccountAndSettings(1);
    emptyMasters();
    Boot::loadSelectedMasterdata(copy);
    const AccountProfile& p = theAccountProfile;
    check(p.hasSelectedMasterdataFile(), "H7 selected reload should set source override");
    check(sameFile(copy, p.masterdataPath), "H7 selected reload should activate copied masterdata workbook");
    check(p.articleSheet.path == copy, "H7 selected reload should use copied workbook for articles");
    check(p.articleSheet.sheet == 0, "H7 selected reload should use sheet 0 for articles");
    check(p.containerSheet.path == copy, "H7 selected reload should use copied workbook for containers");
    check(p.containerSheet.sheet == 1, "H7 selected reload should use sheet 1 for containers");
    check(!theArtMaster.arts.empty(), "H7 selected reload should load article master rows");
    check(theCtrMaster.count > 0, "H7 selected reload should load container master rows");
    check(fs::last_write_time(pathFromText(copy)) == copyTime,
          "H7 selected reload should not silently save the selected workbook");
    check(fs::last_write_time(def) == defTime, "H7 selected reload should not modify the default workbook");
    check(fs::file_size(def) == defSize, "H7 selected reload should keep the default workbook size unchanged");
}

// ---- G7 ---------------------------------------------------------------------

void testG7ReloadSelectedMasterdataCopy() {
    ProfileSettingsScope scope;
    // This test manages its folder by hand: on failure the catch empties the masters and rethrows,
    // leaving the folder for the next run's remove_all; only the success path deletes it.
    const fs::path folder = "g7_selected_masterdata_reload_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const WStr copy = pathText(folder / "masterdata.xlsx");
    try {
        const fs::path def = pathFromText(findTestDataWorkbook(u"g7", u"masterdata.xlsx"));
        const auto defTime = fs::last_write_time(def);
        const auto defSize = fs::file_size(def);
        fs::copy_file(def, pathFromText(copy), fs::copy_options::overwrite_existing);
        const auto copyTime = fs::last_write_time(pathFromText(copy));
        setUpAccountAndSettings(2);
        // theTMaster is cleared before the load and again on both exits, in the same way as the
        // other masters.
        theTMaster.clear();
        emptyMasters();
        Boot::loadSelectedMasterdata(copy);
        const AccountProfile& p = theAccountProfile;
        check(p.hasSelectedMasterdataFile(), "G7 selected reload should set source override");
        check(sameFile(copy, p.masterdataPath), "G7 selected reload should activate copied masterdata workbook");
        check(p.articleSheet.path == copy, "G7 selected reload should use copied workbook for articles");
        check(p.articleSheet.sheet == 0, "G7 selected reload should use sheet 0 for articles");
        check(p.containerSheet.path == copy, "G7 selected reload should use copied workbook for containers");
        check(p.containerSheet.sheet == 1, "G7 selected reload should use sheet 1 for containers");
        check(!theArtMaster.arts.empty(), "G7 selected reload should load article master rows");
        check(theCtrMaster.count > 0, "G7 selected reload should load container master rows");
        check(fs::last_write_time(pathFromText(copy)) == copyTime,
              "G7 selected reload should not silently save the selected workbook");
        check(fs::last_write_time(def) == defTime, "G7 selected reload should not modify the default workbook");
        check(fs::file_size(def) == defSize, "G7 selected reload should keep the default workbook size unchanged");
    } catch (...) {
        theTMaster.clear();
        emptyMasters();
        throw;
    }
    theTMaster.clear();
    emptyMasters();
    fs::remove_all(folder);
}

void testG7MasterdataRejectsNonPositiveDimension() {
    ProfileSettingsScope scope;
    const fs::path folder = "g7_masterdata_reject_dim_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Used on both the failure and the success path, so the masters never outlive the test.
    const auto cleanup = [] {
        resetAllMasters();
        theTMaster.clear();
    };
    try {
        setUpAccountAndSettings(2);
        theTMaster.clear();
        resetAllMasters();
        // Writes a two-row cargo workbook, opens its sheet 0 and reads it into a throwaway vector;
        // the result is whether reading threw. Length 1200 must not throw, while 0 and -5 must.
        const auto refused = [&](const char* stem, int16_t length) {
            const WStr path = pathText(folder / (std::string(stem) + ".xlsx"));
            writeRejectDimWorkbook(path, length);
            Exl book(ExlRef(path, 0));
            std::vector<Art> scratch;
            return throwsStd([&] { readG7CargoSheet(book, scratch); });
        };
        check(!refused("valid", 1200), "valid G7 dimensions should load without throwing");
        check(refused("zeroL", 0), "zero L should be rejected");
        check(refused("negativeL", -5), "negative L should be rejected");
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
    fs::remove_all(folder);
}

// ---- Shipment ----------------------------------------------------------------

void testMilkRunWorksheetRequiredOnlyForQuav() {
    // The profile is copied and restored on both exits of the try block.
    const AccountProfile saved = theAccountProfile;
    try {
        // The receiver sheet path points into a folder this test never creates, so any account
        // that tries to read a Milkrun worksheet from masterdata will fail.
        const WStr boundary = u"missing_milkrun_account_boundary/masterdata.xlsx";
        const auto setUpWithBoundary = [&](int32_t id) {
            setUpAccount(id);
            theAccountProfile.receiverSheet.path = boundary;
        };
        // Account 8 must load without error and find no route for the pair, which shows it reads
        // no milk-run sheet.
        setUpWithBoundary(8);
        MilkRunMaster forp;
        forp.load();
        const std::vector<RcvUnitKey> pair = {RcvUnitKeys::make(u"258-DT", false), RcvUnitKeys::make(u"319-DT", false)};
        check(!forp.findRoute(pair).has_value(), "non-QUAV accounts should not require or load the Milkrun worksheet");
        // Account 11 must still find a route for the same pair with no sheet present.
        setUpWithBoundary(11);
        MilkRunMaster gort;
        gort.load();
        check(gort.findRoute(pair).has_value(), "GORT should keep its built-in milk-run pairs without a Milkrun worksheet");
        // Account 7's load must throw, because its milk-run data has to come from the unreachable
        // workbook.
        setUpWithBoundary(7);
        MilkRunMaster quav;
        check(throwsStd([&] { quav.load(); }), "QUAV should require its masterdata workbook for the Milkrun worksheet");
    } catch (...) {
        theAccountProfile = saved;
        throw;
    }
    theAccountProfile = saved;
}

void testQuavMilkRunReceiversInMasterdata() {
    ProfileSettingsScope scope;
    // Fresh profile and settings, so that initSolver(7) boots account 7's own masterdata; the
    // guard restores both afterwards.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    check(initSolver(7), "QUAV should boot before checking milk-run receiver masterdata");
    // Each milk-run receiver must appear exactly once in the receiver index.
    for (const char16_t* name : {u"236-STO", u"603-STO", u"639-STO", u"638-STO", u"675-STO", u"610-STO", u"689-STO"})
        check(theRcvMaster.index.count(name) == 1, "QUAV milk-run receiver missing from receiver masterdata");
    // The keys go in head-to-tail order here, not reversed, so the route must match in that order
    // too.
    check(theMilkRunMaster.findRoute(stoKeys({689, 610, 638, 603}, false)).has_value(),
          "QUAV 689/610/638/603 should match after booting receiver masterdata");
}

void testQuavMilkRunSequences() {
    ProfileSettingsScope scope;
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    check(initSolver(7), "QUAV should boot before checking masterdata milk-run loading-section sequences");
    const MilkRunMaster& m = theMilkRunMaster;
    // Each table row lists receivers from container head to tail; the helper passes them reversed
    // and expects this order back, with exactly one sequence per row.
    expectMilkRunTableRows(m,
                           {{236, 639}, {236, 603}, {236, 675}, {610, 236}, {610, 639}, {610, 603}, {610, 638},
                            {610, 675}, {610, 689}, {638, 639}, {638, 603}, {638, 236}, {639, 603}, {675, 639},
                            {675, 603}, {689, 639}, {689, 603}, {689, 638}, {689, 675}},
                           "2-store");
    expectMilkRunTableRows(m,
                           {{236, 603, 639}, {610, 638, 675}, {610, 639, 603}, {610, 675, 639}, {610, 675, 603},
                            {610, 638, 639}, {610, 638, 603}, {610, 638, 236}, {638, 603, 639}, {675, 639, 603},
                            {689, 610, 638}, {689, 638, 675}, {689, 639, 603}, {689, 610, 639}, {689, 675, 639},
                            {689, 610, 603}, {689, 675, 603}, {689, 610, 675}, {689, 638, 639}, {689, 638, 603},
                            {689, 638, 236}},
                           "3-store");
    expectMilkRunTableRows(m,
                           {{689, 610, 638, 675, 603, 639},
                            {610, 638, 675, 603, 639},
                            {689, 638, 675, 603, 639},
                            {689, 610, 638, 603, 639},
                            {689, 610, 638, 675, 639},
                            {610, 638, 675, 639},
                            {689, 638, 675, 639},
                            {689, 610, 638, 639},
                            {689, 610, 638, 675, 603},
                            {610, 638, 675, 603},
                            {689, 638, 675, 603},
                            {689, 610, 638, 675},
                            {689, 610, 638, 603}},
                           "4-6-store");

    // 603-STO appears twice, the second time with the flag true, which qE reads back. The set must
    // still give one sequence of four sections, with the flagged key as its own section right
    // after the plain 603-STO.
    const std::vector<RcvUnitKey> withE = {RcvUnitKeys::make(u"236-STO", false), RcvUnitKeys::make(u"603-STO", false),
                                           RcvUnitKeys::make(u"603-STO", true), RcvUnitKeys::make(u"639-STO", false)};
    const std::vector<RpSequence> sequences = m.sequencesFor(withE);
    check(sequences.size() == 1, "QUAV milk-run with e receiver should still resolve to one sequence");
    check(sequences[0].size() == 4, "QUAV milk-run should keep the e receiver split in-sequence");
    check(!sequences[0][1].empty() && RcvUnitKeys::rcvName(sequences[0][1][0]) == u"603-STO",
          "QUAV milk-run split order should keep 603 before 603e");
    check(!sequences[0][2].empty() && RcvUnitKeys::rcvName(sequences[0][2][0]) == u"603-STO",
          "QUAV milk-run split order should include 603e as the next segment");
    check(RcvUnitKeys::qE(sequences[0][2][0]), "QUAV milk-run split order should place 603e after 603");

    // Sets that are absent from the tables must find no route, including a three-store reordering
    // and the longer sets below.
    check(!m.findRoute(stoKeys({236, 638, 603}, false)).has_value(),
          "QUAV 236/638/603 should not match an unlisted 3-store sequence");
    check(!m.findRoute(stoKeys({689, 236}, false)).has_value(),
          "QUAV 689/236 should be rejected after the 2026-04 guide update");
    check(!m.findRoute(stoKeys({675, 610, 236}, false)).has_value(),
          "QUAV 675/610/236 should be rejected after the 2026-04 guide update");
    check(!m.findRoute(stoKeys({689, 675, 610, 236, 603, 639}, false)).has_value(),
          "QUAV 689/675/610/236/603/639 should be rejected after the 2026-04 guide update");
    check(!m.findRoute(stoKeys({638, 689, 675, 610, 236, 603, 639}, false)).has_value(),
          "QUAV July 5 all-stores draft should not survive the later 2026-04 guide");
}

void testQuavMilkRunMasterdataValidation() {
    // Profile and receivers are copied. The restore lambda puts them back and deletes the scratch
    // file with the error_code form, so cleanup cannot throw.
    const AccountProfile savedProfile = theAccountProfile;
    const RcvMaster savedReceivers = theRcvMaster;
    const WStr path = u"quav_milkrun_masterdata_validation.xlsx";
    const auto restore = [&] {
        theAccountProfile = savedProfile;
        theRcvMaster = savedReceivers;
        std::error_code ec;
        fs::remove(pathFromText(path), ec);
    };
    try {
        // Removes any file left by an earlier run before Exl::createNew makes the workbook again.
        fs::remove(pathFromText(path));
        theAccountProfile = AccountProfile();
        theRcvMaster = RcvMaster();
        // Each of the three names goes through indexOf on the emptied receiver master before the
        // sheet is read; UNKNOWN-STO, used later, is not among them.
        for (const char16_t* name : {u"A-STO", u"B-STO", u"C-STO"}) theRcvMaster.indexOf(name);
        if (!Exl::createNew(path, u"Milkrun")) throw std::runtime_error("failed to create QUAV Milkrun validation workbook");
        {
            Exl book(ExlRef(path, 0));
            // Row 0 holds the three section titles, row 1 holds A then B, and row 2 holds A, C, B.
            book.setRowTexts(0, {u"箱段 I（柜头）", u"箱段 II", u"箱段 III"});
            book.setRowTexts(1, {u"A-STO", u"B-STO"});
            book.setRowTexts(2, {u"A-STO", u"C-STO", u"B-STO"});
            if (!book.save()) throw std::runtime_error("failed to save QUAV Milkrun validation workbook");
        }
        MilkRunMaster m;
        m.readSheet(ExlRef(path, 0));
        // Looking up the set B, A, C must return row 2's order, A then C then B, whatever order
        // the keys arrive in.
        const std::vector<RpSequence> sequences =
            m.sequencesFor({RcvUnitKeys::make(u"B-STO", false), RcvUnitKeys::make(u"A-STO", false),
                            RcvUnitKeys::make(u"C-STO", false)});
        check(sequences.size() == 1, "masterdata loading-section sequence should load exactly once");
        // Gives an empty text when the section is missing or empty, so a short result fails the
        // comparison instead of indexing past the end.
        const auto firstOf = [&](size_t i) {
            return sequences[0].size() > i && !sequences[0][i].empty() ? RcvUnitKeys::rcvName(sequences[0][i][0])
                                                                       : WStr();
        };
        check(firstOf(0) == u"A-STO", "masterdata sequence should start at the container head");
        check(firstOf(1) == u"C-STO", "masterdata sequence should preserve middle sections");
        check(firstOf(2) == u"B-STO", "masterdata sequence should end at the container tail");
        {
            // Row 2 becomes B, A with its third cell cleared, which is the same set as row 1 in
            // another order, so reading the sheet again must throw.
            Exl book(ExlRef(path, 0));
            book.setText(2, 0, u"B-STO");
            book.setText(2, 1, u"A-STO");
            book.clearCell(2, 2);
            if (!book.save()) throw std::runtime_error("failed to save duplicate QUAV Milkrun loading-section sequence");
        }
        check(throwsStd([&] { m.readSheet(ExlRef(path, 0)); }),
              "Milkrun masterdata should reject two loading orders for the same receiver set");
        {
            // Row 2 becomes A, UNKNOWN-STO, a receiver absent from the receiver master, so reading
            // the sheet again must throw.
            Exl book(ExlRef(path, 0));
            book.setText(2, 0, u"A-STO");
            book.setText(2, 1, u"UNKNOWN-STO");
            if (!book.save()) throw std::runtime_error("failed to save unknown QUAV Milkrun receiver");
        }
        check(throwsStd([&] { m.readSheet(ExlRef(path, 0)); }),
              "Milkrun masterdata should reject receivers missing from the receiver master sheet");
    } catch (...) {
        // Restores on failure and rethrows; the line after the try block restores on success.
        restore();
        throw;
    }
    restore();
}
