/*
 * Self-tests of saving master data back to workbooks. Each test runs inside runInTempFolder, which
 * copies the account profile and settings, hands the body a new folder under the system temporary
 * folder, and afterwards empties the masters, restores the copies and removes the folder. A test
 * first loads or initializes an H7 or G7 account and edits catalog cargo and container rows in
 * memory. It then calls Boot::saveActiveMasterdata or Boot::saveMasterdataAsFile and reopens the
 * written workbook with Exl, comparing sheet names, manifest values, header units and rows against
 * the live masters. Refusal tests check that the save throws, creates no target and keeps the
 * active workbook path; G7 tests also clear the box-type master on exit.
 */
#include "selftest/masterdata_save_tests.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/length.h"
#include "core/workbook_manifest.h"
#include "masterdata/article_sheets.h"
#include "masterdata/boot.h"
#include "masterdata/header_synonyms.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/ey.h"
#include "platform/path_text.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/test_files.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// A false condition becomes a std::runtime_error carrying the message, so the first failed check
// ends the test and unwinds through runInTempFolder's cleanup.
void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

fs::path freshTempFolder(const std::string& prefix) {
    // The steady clock's tick count is appended to the prefix to tell folders apart between calls;
    // nothing is created here, runInTempFolder creates the folder.
    const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / (prefix + std::to_string(ns));
}

// Only throws derived from std::exception count as a refusal; any other thrown type is not caught
// here and leaves the test through runInTempFolder.
bool throwsStd(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

// Runs the body in the folder's lifetime: afterwards, on success and on
// failure alike, every master is emptied, the profile and settings are put
// back and the folder is removed; a failure is then rethrown.
void runInTempFolder(const std::string& prefix, const std::function<void(const fs::path&)>& body) {
    // The profile and settings are copied by value before the body can change them, so cleanUp can
    // assign the originals back whatever the body did.
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    const fs::path folder = freshTempFolder(prefix);
    // cleanUp reports a failed folder removal through the error code instead of throwing, so it
    // can run inside the catch block without replacing the body's exception.
    auto cleanUp = [&](std::error_code& ec) {
        // The masters are emptied along with the container master and spec master, so the next
        // test starts from nothing loaded.
        resetAllMasters();
        theCtrMaster = CtrMaster();
        theCtrSpecMaster.clear();
        theAccountProfile = profile;
        theSettings = settings;
        fs::remove_all(folder, ec);
    };
    try {
        fs::create_directories(folder);
        body(folder);
    } catch (...) {
        // Removal errors are dropped on this path so that the body's own exception is the one
        // rethrown.
        std::error_code ignored;
        cleanUp(ignored);
        throw;
    }
    std::error_code ec;
    cleanUp(ec);
    // A failed folder removal becomes a test failure only when the body itself succeeded.
    if (ec) throw fs::filesystem_error("remove_all", folder, ec);
}

// The unit figures of two articles agree: name, footprint, height, weight,
// capacity.
bool sameUnit(const Art& a, const Art& b) {
    // A negative je on either side means there are no unit figures to compare, so the pair counts
    // as different before gArtD or gArtEy is called with it.
    if (a.name != b.name || a.je < 0 || b.je < 0) return false;
    const D& da = gArtD(a);
    const D& db = gArtD(b);
    const Ey& ea = gArtEy(a);
    const Ey& eb = gArtEy(b);
    // Footprint comes from the D record (base length and width), while height, weight and capacity
    // come from the Ey record.
    return da.baseLength() == db.baseLength() && da.baseWidth() == db.baseWidth() && ea.height == eb.height &&
           ea.weight == eb.weight && ea.capacity == eb.capacity;
}

}  // namespace

// Checks two things: the write switch survives saveChanged and load through a settings folder, and
// with the switch off both save paths throw and Save As leaves no file behind.
void testMasterdataFileWritesDisabledSetting() {
    runInTempFolder("qx5_masterdata_writes_disabled_", [](const fs::path& folder) {
        const fs::path settingsDir = folder / "settings";
        fs::create_directories(settingsDir);
        // Only the write switch is changed from a default Settings, so the round trip checks
        // exactly that field.
        Settings off;
        off.dataMgmt.qAllowMasterdataFileWrites.value = false;
        off.saveChanged(pathText(settingsDir));
        Settings read;
        read.load(pathText(settingsDir));
        check(!read.dataMgmt.qAllowMasterdataFileWrites.value,
              "DataMgmt qAllowMasterdataFileWrites should round-trip through setting.json");
        const WStr source = findTestDataWorkbook(u"h7", u"masterdata.xlsx");
        const fs::path selected = folder / "selected_masterdata.xlsx";
        fs::copy_file(pathFromText(source), selected, fs::copy_options::overwrite_existing);
        // A fresh profile is set up with 1, the value the H7 tests in this file use, and a copy of
        // the h7 workbook is then loaded as the selected master data.
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(1, false);
        resetAllMasters();
        Boot::loadSelectedMasterdata(pathText(selected));
        // The switch is turned off on the live settings only after the load, so the load itself
        // runs with the settings as they were.
        theSettings.dataMgmt.qAllowMasterdataFileWrites.value = false;
        check(throwsStd([] { Boot::saveActiveMasterdata(); }),
              "saveActiveMasterdata should reject writes when masterdata file writes are disabled");
        const fs::path target = folder / "saved_as_masterdata.xlsx";
        check(throwsStd([&] { Boot::saveMasterdataAsFile(pathText(target)); }),
              "saveMasterdataAsFile should reject writes when masterdata file writes are disabled");
        // Besides throwing, the refused Save As must not have created the target file.
        check(!fs::exists(target), "Disabled masterdata Save As should not create the target workbook");
    });
}

void testH7SaveMasterdataAsFreshWorkbook() {
    runInTempFolder("qx5_h7_save_as_", [](const fs::path& folder) {
        check(initSolver(1), "H7 Save As test should initialize H7 solver");
        check(!theArtMaster.arts.empty(), "H7 Save As test needs a cargo row");
        check(theCtrMaster.count > 0, "H7 Save As test needs a container row");
        // Row 0 gets length 1231 plus four other new figures; 1231 is read back later as the raw
        // text of cell (1,1) to prove it was stored unconverted.
        check(theArtMaster.mutateCatalogE(0, 1231, 1068, 401, 151000, 801000),
              "H7 Save As test should mutate the first cargo row");
        cookArticleDependents();
        CtrRow& row0 = theCtrMaster.row(0);
        // The container row is edited directly, and ctrMasterSync runs after the field writes.
        row0.lz = 11910;
        row0.lx = 2350;
        row0.ly = 2700;
        row0.wv = 26100000;
        // Volume is set by hand as the product of the three lengths: 11910 * 2350 * 2700 =
        // 75,568,950,000, which needs int64_t; the G7 test writes the same figure as a literal.
        row0.vol = int64_t{11910} * 2350 * 2700;
        ctrMasterSync();
        // Inches are switched on in the UI so the checks below show that a fresh workbook is still
        // written in millimetres.
        theSettings.ui.qUseInches.value = true;

        const fs::path target = folder / "saved_as_masterdata.xlsx";
        const WStr t = pathText(target);
        Boot::saveMasterdataAsFile(t);
        check(theAccountProfile.hasSelectedMasterdataFile(), "H7 Save As should switch to selected masterdata source");
        // weakly_canonical on both sides lets two spellings of the same file path compare equal.
        check(fs::weakly_canonical(target) == fs::weakly_canonical(pathFromText(theAccountProfile.masterdataPath)),
              "H7 Save As should activate the saved workbook");
        {
            // The block ends this Exl object's life before the same file is opened again by other
            // calls.
            Exl book(ExlRef(t, 0));
            check(book.sheetCount() == 3,
                  "H7 Save As masterdata workbook should contain cargos, containers, and metadata sheets");
            check(book.sheetName(0) == u"cargos", "H7 Save As first sheet should be cargos");
            check(book.sheetName(1) == u"containers", "H7 Save As second sheet should be containers");
            check(book.sheetName(2) == u"_mrwd_meta", "H7 Save As third sheet should be metadata");
        }
        // The manifest values are read from the metadata sheet by key; each must match the H7
        // unit-load contract.
        check(readWorkbookMetaValue(t, u"FileKind") == u"Masterdata", "H7 Save As should write masterdata manifest file kind");
        check(readWorkbookMetaValue(t, u"CargoKind") == u"H7", "H7 Save As should write H7 manifest cargo kind");
        check(readWorkbookMetaValue(t, u"PackingModel") == u"UnitLoad", "H7 Save As should write unit-load manifest model");
        check(readWorkbookMetaValue(t, u"LengthUnit") == u"mm",
              "fresh H7 Save As should persist millimetres even when the UI displays inches");
        check(readWorkbookMetaValue(t, u"LengthQuantization") == u"CanonicalMmV1",
              "fresh H7 Save As should declare canonical-mm quantization");
        // The checks a selected masterdata workbook must pass before it loads.
        Boot::checkSelectedMasterdata(t);
        std::vector<Art> rows;
        {
            Exl book(ExlRef(t, 0));
            // Row 0 holds the headers and column 1 is the length: its header must name /mm and the
            // first cargo's raw cell must be exactly 1231, not an inch conversion.
            check(book.getText(0, 1).find(u"/mm") != WStr::npos, "fresh H7 cargo headers should state millimetres");
            check(book.getRawText(1, 1) == u"1231", "fresh H7 cargo length should be stored as canonical mm");
            readH7ArtSheet(book, rows);
        }
        check(!rows.empty(), "H7 Save As should write cargo rows");
        // Names are compared first, then sameUnit compares footprint, height, weight and capacity
        // of the first row.
        check(rows.front().name == theArtMaster.at(0).name, "H7 Save As should write current catalog cargo data");
        check(sameUnit(rows.front(), theArtMaster.at(0)), "H7 Save As should write edited catalog cargo specs");
        CtrMaster written;
        // The container sheet, index 1, is imported into a separate CtrMaster so its rows can be
        // compared with the live master.
        written.import(ExlRef(t, 1));
        check(written.count == theCtrMaster.count, "H7 Save As should write all current container rows");
        const CtrRow& a = written.row(0);
        const CtrRow& b = theCtrMaster.row(0);
        check(a.id == b.id, "H7 Save As should write current catalog container data");
        // Length, width, height and wv are compared; the hand-set volume is not.
        check(a.lz == b.lz && a.lx == b.lx && a.ly == b.ly && a.wv == b.wv,
              "H7 Save As should write edited catalog container specs");
        Exl containers(ExlRef(t, 1));
        check(containers.getText(0, 1).find(u"/mm") != WStr::npos, "fresh H7 container headers should state millimetres");
    });
}

void testH7SaveMasterdataAsRejectsInvalidRuntimeData() {
    runInTempFolder("qx5_h7_reject_invalid_save_as_", [](const fs::path& folder) {
        check(initSolver(1), "H7 invalid Save As test should initialize H7 solver");
        check(theArtMaster.arts.size() >= 2, "H7 invalid Save As test needs two cargo rows");
        const WStr active = theAccountProfile.masterdataPath;
        const fs::path target = folder / "invalid_runtime_masterdata.xlsx";
        // Giving row 1 the name of row 0 makes a duplicate name that the save must refuse.
        theArtMaster.at(1).setName(theArtMaster.at(0).name);
        check(throwsStd([&] { Boot::saveMasterdataAsFile(pathText(target)); }),
              "H7 Save As should reject duplicate runtime cargo names");
        // A refused Save As must create no file and must not switch the profile to the target.
        check(!fs::exists(target), "H7 rejected Save As should not create the target workbook");
        check(theAccountProfile.masterdataPath == active, "H7 rejected Save As should keep the active masterdata workbook");
    });
}

namespace {

// F/selected_masterdata.xlsx, a copy of the h7 account's workbook, loaded as
// the account's selected master data.
WStr loadSelectedH7Copy(const fs::path& folder) {
    // Mirrors the setup of the disabled-writes test: the copy is made first, then the profile is
    // reset, the masters emptied and the copy loaded as selected.
    const WStr source = findTestDataWorkbook(u"h7", u"masterdata.xlsx");
    const fs::path selected = folder / "selected_masterdata.xlsx";
    fs::copy_file(pathFromText(source), selected, fs::copy_options::overwrite_existing);
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(1, false);
    resetAllMasters();
    Boot::loadSelectedMasterdata(pathText(selected));
    return pathText(selected);
}

}  // namespace

void testH7SaveActiveMasterdataRejectsInvalidRuntimeData() {
    runInTempFolder("qx5_h7_reject_invalid_save_active_", [](const fs::path& folder) {
        const WStr selected = loadSelectedH7Copy(folder);
        check(theArtMaster.arts.size() >= 2, "H7 invalid Save test needs two cargo rows");
        WStr before;
        {
            Exl book(ExlRef(selected, 0));
            // Cell (2,0) is the second cargo row's name as stored before the failed save;
            // comparing it afterwards shows the file was not rewritten.
            before = book.getText(2, 0);
        }
        // The duplicate exists only in memory, so the refusal must come from the data check and
        // not from the file.
        theArtMaster.at(1).setName(theArtMaster.at(0).name);
        check(throwsStd([] { Boot::saveActiveMasterdata(); }), "H7 Save should reject duplicate runtime cargo names");
        check(theAccountProfile.masterdataPath == selected,
              "H7 rejected Save should keep the selected masterdata source active");
        Exl book(ExlRef(selected, 0));
        check(book.getText(2, 0) == before, "H7 rejected Save should leave selected workbook cargo rows unchanged");
    });
}

void testH7SaveActiveMasterdataUsesSelectedWorkbook() {
    runInTempFolder("qx5_h7_save_active_", [](const fs::path& folder) {
        const WStr selected = loadSelectedH7Copy(folder);
        // A probe name in the first cargo row shows which workbook the save wrote.
        theArtMaster.at(0).setName(u"H7SaveActiveProbe");
        theSettings.ui.qUseInches.value = true;
        Boot::saveActiveMasterdata();
        {
            Exl book(ExlRef(selected, 0));
            check(book.getText(1, 0) == u"H7SaveActiveProbe", "H7 active masterdata save should write selected workbook");
            // The manifest's length unit must still be the millimetre value, although inches are
            // on in the UI, because the existing workbook keeps its own unit.
            check(readLengthMeta(WorkbookManifest::read(book)).unit == 0,
                  "existing legacy millimetre workbook should retain millimetres when the UI displays inches");
        }
        check(readWorkbookMetaValue(selected, u"LengthQuantization") == u"CanonicalMmV1",
              "active masterdata save should write the canonical-mm contract");
        // The account's default h7 workbook is reopened to prove the save went only to the
        // selected copy.
        Exl original(ExlRef(findTestDataWorkbook(u"h7", u"masterdata.xlsx"), 0));
        check(original.getText(1, 0) != u"H7SaveActiveProbe",
              "H7 active masterdata save should not write default workbook when a selected source is active");
    });
}

namespace {

// The legacy selected G7 workbook: no manifest, no units in its headers.
void writeLegacyG7Workbook(const WStr& path) {
    check(Exl::createNew(path, u"货物Cargo"), "failed to create legacy G7 selected masterdata workbook");
    Exl book(ExlRef(path, 0));
    // Headers carry no units and there is no weight column; this is the shape the in-place G7 save
    // must keep.
    book.setRowTexts(0, {u"Name", u"Length", u"Width", u"Height", u"Upright"});
    const struct {
        const char16_t* name;
        int16_t l, w, h;
    } cargos[] = {{u"A", 1200, 1000, 500}, {u"B", 1100, 1100, 700}};
    // Both cargos are written with Upright set to no, and the figures fit in int16_t for setShort.
    for (int32_t i = 0; i < 2; ++i) {
        book.setText(i + 1, 0, cargos[i].name);
        book.setShort(i + 1, 1, cargos[i].l);
        book.setShort(i + 1, 2, cargos[i].w);
        book.setShort(i + 1, 3, cargos[i].h);
        book.setYesNo(i + 1, 4, false);
    }
    // The container sheet is selected by name before its header row and rows are written; save
    // writes both sheets once.
    book.selectSheet(u"集装箱Container");
    book.setRowTexts(0, {u"ID", u"Length", u"Width", u"Height"});
    const struct {
        const char16_t* id;
        int16_t l, w, h;
    } containers[] = {{u"40HC", 11850, 2320, 2670}, {u"20GP", 5660, 2320, 2320}};
    for (int32_t i = 0; i < 2; ++i) {
        book.setText(i + 1, 0, containers[i].id);
        book.setShort(i + 1, 1, containers[i].l);
        book.setShort(i + 1, 2, containers[i].w);
        book.setShort(i + 1, 3, containers[i].h);
    }
    book.save();
}

void runG7InTempFolder(const std::string& prefix, const std::function<void(const fs::path&)>& body) {
    runInTempFolder(prefix, [&](const fs::path& folder) {
        // The local struct's destructor clears the box-type master whether the body returns or
        // throws, and it runs before runInTempFolder's own cleanup.
        struct BoxTypesCleared {
            ~BoxTypesCleared() { theTMaster.clear(); }
        } cleared;
        body(folder);
    });
}

}  // namespace

void testG7SaveActiveMasterdataPreservesSelectedWorkbookShape() {
    runG7InTempFolder("qx5_g7_save_active_", [](const fs::path& folder) {
        const WStr defaultBook = findTestDataWorkbook(u"g7", u"masterdata.xlsx");
        const WStr selected = pathText(folder / "selected_masterdata.xlsx");
        writeLegacyG7Workbook(selected);
        // The account is set up with 2 for G7, settings are reloaded from its data folder, and box
        // types and masters are emptied before the legacy workbook loads.
        theAccountProfile.setUp(2, false);
        theSettings = Settings();
        theSettings.load(theAccountProfile.dataDir);
        theTMaster.clear();
        resetAllMasters();
        Boot::loadSelectedMasterdata(selected);
        const T& t = gArtT(theArtMaster.at(0));
        // Only the length changes to 1231; width, height and the upright flag are passed on from
        // the current type, with 0 and false for the remaining arguments.
        check(theArtMaster.mutateCatalogT(0, 1231, t.w, t.h, 0, tKeyOfT(t).uprightOnly != 0, false),
              "G7 Save test should mutate the first cargo row");
        Boot::saveActiveMasterdata();
        {
            Exl book(ExlRef(selected, 0));
            // No weight column may appear, since the source workbook had none.
            check(!book.findColumnAny(g7WeightHeaders()).has_value(),
                  "G7 active masterdata save should preserve the source no-weight column shape");
            check(book.getShort(1, 1) == 1231, "G7 active masterdata save should write selected workbook cargo edits");
        }
        Exl original(ExlRef(defaultBook, 0));
        // The default g7 workbook is reopened to prove its first cargo length was not overwritten
        // with 1231.
        check(original.getShort(1, 1) != 1231,
              "G7 active masterdata save should not write the default workbook when a selected source is active");
    });
}

void testG7SaveMasterdataAsFreshWorkbook() {
    runG7InTempFolder("qx5_g7_save_as_", [](const fs::path& folder) {
        check(initSolver(2), "G7 Save As test should initialize G7 solver");
        check(!theArtMaster.arts.empty(), "G7 Save As test needs a cargo row");
        check(theCtrMaster.count > 0, "G7 Save As test needs a container row");
        {
            const T& t = gArtT(theArtMaster.at(0));
            // Besides length 1231, a nonzero value 7500 and both flags set give the saved weight
            // and flags something to differ on.
            check(theArtMaster.mutateCatalogT(0, 1231, t.w, t.h, 7500, true, true),
                  "G7 Save As test should mutate the first cargo row");
        }
        CtrRow& row0 = theCtrMaster.row(0);
        row0.lz = 11910;
        row0.lx = 2350;
        row0.ly = 2700;
        // The same volume as in the H7 test, 11910 * 2350 * 2700, written as a literal.
        row0.vol = 75568950000;
        row0.wv = 26100000;
        ctrMasterSync();
        theSettings.ui.qUseInches.value = true;
        const fs::path target = folder / "saved_as_masterdata.xlsx";
        const WStr a = pathText(target);
        Boot::saveMasterdataAsFile(a);
        check(theAccountProfile.hasSelectedMasterdataFile(), "G7 Save As should switch to selected masterdata source");
        check(fs::weakly_canonical(target) == fs::weakly_canonical(pathFromText(theAccountProfile.masterdataPath)),
              "G7 Save As should activate the saved workbook");
        {
            Exl book(ExlRef(a, 0));
            check(book.sheetCount() == 3,
                  "G7 Save As masterdata workbook should contain cargo, container, and metadata sheets");
            check(book.sheetName(0) == u"货物Cargo", "G7 Save As first sheet should be 货物Cargo");
            check(book.sheetName(1) == u"集装箱Container", "G7 Save As second sheet should be 集装箱Container");
            check(book.sheetName(2) == u"_mrwd_meta", "G7 Save As third sheet should be metadata");
        }
        check(readWorkbookMetaValue(a, u"FileKind") == u"Masterdata", "G7 Save As should write masterdata manifest file kind");
        check(readWorkbookMetaValue(a, u"CargoKind") == u"G7", "G7 Save As should write G7 manifest cargo kind");
        // G7 uses the loose-cargo model and an optional weight policy, unlike H7's unit-load
        // manifest.
        check(readWorkbookMetaValue(a, u"PackingModel") == u"LooseCargo", "G7 Save As should write loose-cargo manifest model");
        check(readWorkbookMetaValue(a, u"WeightPolicy") == u"Optional", "G7 Save As should write optional weight policy");
        check(readWorkbookMetaValue(a, u"LengthUnit") == u"mm",
              "fresh G7 Save As should persist millimetres even when the UI displays inches");
        check(readWorkbookMetaValue(a, u"LengthQuantization") == u"CanonicalMmV1",
              "fresh G7 Save As should declare canonical-mm quantization");
        Boot::checkSelectedMasterdata(a);
        std::vector<Art> rows;
        {
            Exl book(ExlRef(a, 0));
            check(book.getText(0, 1).find(u"/mm") != WStr::npos, "fresh G7 cargo headers should state millimetres");
            check(book.getRawText(1, 1) == u"1231", "fresh G7 cargo length should be stored as canonical mm");
            // Unlike the in-place save into a legacy workbook, the fresh cargo sheet must contain
            // the optional Weight column.
            check(book.findColumnAny(g7WeightHeaders()).has_value(),
                  "G7 Save As canonical cargo sheet should include optional Weight");
            readG7CargoSheet(book, rows);
        }
        check(!rows.empty(), "G7 Save As should write cargo rows");
        const Art& current = theArtMaster.at(0);
        check(rows.front().name == current.name, "G7 Save As should write current catalog cargo data");
        const T& saved = gArtT(rows.front());
        const T& now = gArtT(current);
        // Dimensions, weight, the upright-only key and qWtGiven of the first saved row must all
        // equal the edited live type.
        check(saved.l == now.l && saved.w == now.w && saved.h == now.h && saved.weight == now.weight &&
                  tKeyOfT(saved).uprightOnly == tKeyOfT(now).uprightOnly && rows.front().qWtGiven == current.qWtGiven,
              "G7 Save As should write edited catalog cargo specs");
        CtrMaster written;
        written.import(ExlRef(a, 1));
        check(written.count == theCtrMaster.count, "G7 Save As should write all current container rows");
        const CtrRow& w = written.row(0);
        const CtrRow& c = theCtrMaster.row(0);
        check(w.id == c.id, "G7 Save As should write current catalog container data");
        check(w.lz == c.lz, "G7 Save As should write edited container length");
        check(w.lx == c.lx, "G7 Save As should write edited container width");
        check(w.ly == c.ly, "G7 Save As should write edited container height");
        // The failure message carries both capacities so a mismatch shows its numbers.
        check(w.wv == c.wv, "G7 Save As should write edited container capacity: saved=" + std::to_string(w.wv) +
                                ", current=" + std::to_string(c.wv));
        // The shipped g7 sheet carries its names in columns 1 and 2, so the
        // length header is the one bound to the length column.
        Exl containers(ExlRef(a, 1));
        // cols holds the sheet column the import bound to each field; a negative value would mean
        // no length column, which the check rejects before reading the header.
        const int32_t lengthCol = w.cols[kCtrColLength];
        check(lengthCol >= 0 && containers.getText(0, lengthCol).find(u"/mm") != WStr::npos,
              "fresh G7 container headers should state millimetres");
    });
}
