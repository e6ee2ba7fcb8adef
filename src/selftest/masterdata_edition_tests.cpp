/*
 * Self-tests of reading and saving H7 and G7 master data workbooks. An English H7 workbook must
 * read like the Chinese one, a legacy millimetre workbook must keep every stored dimension token
 * while its save declares the unit, and catalog saves must leave out tab-local, deleted and
 * runtime-only rows. G7 cargo sheets must keep per-row weight presence and their column shape.
 * Each test sets the process-wide profile, settings and masters it needs, builds or copies its
 * workbooks in a scratch place, and on success and failure alike puts state back and removes those
 * files, through a guard object, a cleanup lambda or a catch that rethrows.
 */
#include "selftest/masterdata_edition_tests.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/file_functions.h"
#include "core/length.h"
#include "core/workbook_manifest.h"
#include "masterdata/article_sheets.h"
#include "masterdata/boot.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masterdata/saved_art_versions.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_row.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "selftest/test_articles.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// Puts the profile and the settings back when the test ends, passing or
// failing.
class ProfileSettingsRestore {
public:
    // Snapshots are copied at construction and copied back in the destructor. Masters are not
    // covered, so tests that change them add their own guard; copying is deleted so only one
    // object restores each snapshot.
    ProfileSettingsRestore() : profile_(theAccountProfile), settings_(theSettings) {}
    ~ProfileSettingsRestore() {
        theAccountProfile = profile_;
        theSettings = settings_;
    }
    ProfileSettingsRestore(const ProfileSettingsRestore&) = delete;
    ProfileSettingsRestore& operator=(const ProfileSettingsRestore&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};

// Starts from a default profile so setUp(1, false) works on no field left by an earlier test.
void setUpH7Account() {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(1, false);
}

// Only names the folder, and callers create it; the steady-clock count keeps names apart across
// calls.
fs::path freshTempFolder(const std::string& prefix) {
    const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / (prefix + std::to_string(ns));
}

// The H7 cargo rows of sheet 0 with the unit columns its header row names
// (the H7 form of the unit column locator).
std::vector<Art> readCargos(const WStr& path) {
    Exl book(ExlRef(path, 0));
    // The unit columns are taken from the header row before the rows are read, so readH7ArtSheet
    // uses the unit columns that this workbook's header names.
    readH7UnitColumns(book.getTexts(0, 0));
    std::vector<Art> arts;
    readH7ArtSheet(book, arts);
    return arts;
}

CtrMaster importContainers(const WStr& path) {
    CtrMaster master;
    // Containers are read from sheet 1 of the workbook, while cargos come from sheet 0.
    master.import(ExlRef(path, 1));
    return master;
}

// The stored cell texts of the rows and columns, row by row.
std::vector<WStr> tokens(const WStr& path, int32_t sheet, int32_t lastRow, int32_t lastCol) {
    // Row 0 and column 0 are skipped, so only the data block beside the name column is taken, and
    // raw texts are kept, so even a change of number formatting counts; for example tokens(w, 0,
    // 20, 3) returns 60 texts, rows 1 to 20 by columns 1 to 3.
    Exl book(ExlRef(path, sheet));
    std::vector<WStr> out;
    for (int32_t r = 1; r <= lastRow; ++r)
        for (int32_t c = 1; c <= lastCol; ++c) out.push_back(book.getRawText(r, c));
    return out;
}

// The length-unit declaration is read from the workbook's manifest.
LengthMeta lengthMetaOf(const WStr& path) {
    Exl book(ExlRef(path, 0));
    return readLengthMeta(WorkbookManifest::read(book));
}

bool sameContainerGroup(const CtrRow& a, const CtrRow& b, int32_t group) {
    // Groups 0 to 4 compare the id and the triples of fields that belong together, and every other
    // group number compares wv; group 5 is therefore the last group the English test uses, and
    // this numbering must follow kGroupFailures.
    switch (group) {
        case 0: return a.id == b.id;
        case 1: return a.lz == b.lz && a.lx == b.lx && a.ly == b.ly;
        case 2: return a.dzNose == b.dzNose && a.dxNose == b.dxNose && a.dyNose == b.dyNose;
        case 3: return a.dzDoor == b.dzDoor && a.lxb == b.lxb && a.lyb == b.lyb;
        case 4: return a.clearanceZ == b.clearanceZ && a.clearanceX == b.clearanceX && a.clearanceY == b.clearanceY;
        default: return a.wv == b.wv;
    }
}

// A cargo sheet row: name, the three lengths, the weight in grams written
// as kg (none when negative) and the upright flag; columns as given.
struct CargoRow {
    WStr name;
    int16_t l, w, h;
    int32_t grams;  // -1: the cell is not written
    int32_t upright;
};

// Creates the workbook with one sheet named cargos, writes the headers in row 0 and the data from
// row 1. Column 0 holds the name and columns 1 to 3 the lengths; with weightColumn the weight goes
// to column 4 and upright to 5, and without it upright moves to 4. For example {BoxA, 1000, 800,
// 600, -1, 0} with weightColumn fills row 1 with BoxA, 1000, 800, 600, a blank weight cell and 0.
void writeCargoWorkbook(const WStr& path, const std::vector<WStr>& headers, const std::vector<CargoRow>& rows,
                        bool weightColumn, const char* createFailure) {
    unitTestCheck(Exl::createNew(path, u"cargos"), createFailure);
    Exl book(ExlRef(path, 0));
    book.setTextsFrom(0, 0, headers);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t r = static_cast<int32_t>(i) + 1;
        const CargoRow& row = rows[i];
        book.setText(r, 0, row.name);
        book.setShort(r, 1, row.l);
        book.setShort(r, 2, row.w);
        book.setShort(r, 3, row.h);
        // A negative grams value leaves the cell blank, so the reader sees an absent weight rather
        // than a zero.
        if (weightColumn && row.grams >= 0) book.setMmAsM(r, 4, row.grams);
        book.setInt(r, weightColumn ? 5 : 4, row.upright);
    }
    book.save();
}

// Empties the box types and articles first so only this workbook's rows are in the catalog, then
// reads sheet 0 and refreshes the article master.
void loadG7Catalog(const WStr& path) {
    theTMaster.clear();
    theArtMaster.clear();
    Exl book(ExlRef(path, 0));
    readG7CargoSheet(book, theArtMaster.arts);
    theArtMaster.refresh();
}

void loadAndSaveG7Catalog(const WStr& path) {
    loadG7Catalog(path);
    // The profile's article sheet is pointed at the loaded workbook, so the account save writes
    // back into the same file the catalog came from.
    theAccountProfile.articleSheet = ExlRef(path, 0);
    saveCargoSheetOfAccount();
}

// Weight and presence are read separately because a zero weight may be a given zero or an unknown
// one, and qWtGiven tells the two apart.
int32_t weightOf(int32_t ja) { return gArtT(theArtMaster.at(ja)).weight; }
bool providedOf(int32_t ja) { return theArtMaster.at(ja).qWtGiven != 0; }

// Runs a G7 weight test in its folder below the working folder: a default
// G7 profile and default settings, with the recipe caches of the box types it
// reads in the folder's own "tmp" folder; afterwards, also on failure, the
// profile and settings come back, the box types and articles are emptied and
// the folder is removed.
void runG7WeightTest(const fs::path& folder, const std::function<void()>& body) {
    // Profile and settings are copied before anything changes so cleanUp can put them back.
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    // A folder left by an earlier run is removed first, so each test starts from an empty folder.
    fs::remove_all(folder);
    fs::create_directories(folder / "tmp");
    auto cleanUp = [&] {
        theAccountProfile = profile;
        theSettings = settings;
        theTMaster.clear();
        theArtMaster.clear();
    };
    try {
        theAccountProfile = AccountProfile();
        theAccountProfile.isG7 = true;
        theAccountProfile.isContainerEdition = true;
        theAccountProfile.tmpDir = pathText(folder / "tmp") + u"/";
        theSettings = Settings();
        body();
    } catch (...) {
        cleanUp();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    }
    cleanUp();
    fs::remove_all(folder);
}

}  // namespace

void testH7EnglishMasterdataReadsLikeChinese() {
    ProfileSettingsRestore restore;
    // Declared after the restore guard and so destroyed before it: the masters are emptied at the
    // end before the profile and settings come back.
    struct MastersEmptyAtEnd {
        ~MastersEmptyAtEnd() { resetAllMasters(); }
    } emptyAtEnd;
    setUpH7Account();
    resetAllMasters();
    const WStr zh = findTestDataWorkbook(u"h7", u"masterdata.xlsx");
    const WStr en = findTestDataWorkbook(u"h7", u"en\\masterdata.xlsx");
    // The English workbook goes through the selected-masterdata check before its rows are
    // compared.
    Boot::checkSelectedMasterdata(en);
    const std::vector<Art> zhArts = readCargos(zh);
    const std::vector<Art> enArts = readCargos(en);
    unitTestCheck(!zhArts.empty() && enArts.size() == zhArts.size(),
                  "English H7 masterdata should list the same cargos as the Chinese workbook");
    // Cargos are compared by position, so both workbooks must list them in the same order.
    for (size_t i = 0; i < zhArts.size(); ++i) {
        // Every code unit must be 127 or below, which means the names are ASCII only.
        for (const char16_t c : enArts[i].name) unitTestCheck(c <= 127, "English H7 cargo names should be English");
        unitTestCheck(artDiffText(enArts[i], zhArts[i]).empty(),
                      "English H7 cargo specs should equal the Chinese workbook's");
    }
    const CtrMaster zhCtrs = importContainers(zh);
    const CtrMaster enCtrs = importContainers(en);
    unitTestCheck(zhCtrs.count != 0 && zhCtrs.count == enCtrs.count,
                  "English H7 masterdata should list the same containers as the Chinese workbook");
    // Indexed by group number as sameContainerGroup uses it: 0 ids, 1 inner size, 2 corner
    // fittings, 3 door frame, 4 margins and 5 weight limit.
    static const char* const kGroupFailures[] = {
        "English H7 container ids should equal the Chinese workbook's",
        "English H7 container inner size should read as the Chinese workbook's",
        "English H7 corner fitting columns should read as the Chinese workbook's",
        "English H7 door frame columns should read as the Chinese workbook's",
        "English H7 margin columns should read as the Chinese workbook's",
        "English H7 container weight limit should read as the Chinese workbook's",
    };
    for (int32_t i = 0; i < static_cast<int32_t>(zhCtrs.count); ++i)
        for (int32_t group = 0; group < 6; ++group)
            unitTestCheck(sameContainerGroup(zhCtrs.row(i), enCtrs.row(i), group), kGroupFailures[group]);
}

void testH7LegacyMmGoldenParity() {
    ProfileSettingsRestore restore;
    // The fixture is copied into a fresh scratch folder so the save below changes only the copy.
    const fs::path dir = freshTempFolder("qx5_h7_legacy_mm_golden_");
    fs::create_directories(dir);
    // Declared after the restore guard and so run first: it empties all masters, the container
    // master and the container specs, then removes the folder without throwing.
    struct CleanUp {
        fs::path dir;
        ~CleanUp() {
            resetAllMasters();
            theCtrMaster = CtrMaster();
            theCtrSpecMaster.clear();
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanUp{dir};
    const WStr fixture = findTestFixturesDir(u"length_units/h7_legacy_mm_pre_imperial.xlsx");
    const fs::path work = dir / "legacy_mm_masterdata.xlsx";
    fs::copy_file(pathFromText(fixture), work, fs::copy_options::overwrite_existing);
    const WStr w = pathText(work);
    setUpH7Account();
    resetAllMasters();
    // The copied workbook becomes the selected masterdata, so the later saveActiveMasterdata call
    // writes into it.
    Boot::loadSelectedMasterdata(w);

    // The fixture must start without a unit declaration, or the test could not show that the save
    // adds one.
    unitTestCheck(!lengthMetaOf(w).declared,
                  "legacy-mm golden workbook should start without a length-unit declaration");
    const std::vector<Art> before = readCargos(w);
    // Raw texts of rows 1 to 20, columns 1 to 3 of the cargo sheet are kept for comparison after
    // the save.
    const std::vector<WStr> cargoTokens = tokens(w, 0, 20, 3);
    {
        // Anchor cells confirm that the fixture is still the expected one: the first cargo's name
        // and first length, and a cell of the last cargo row.
        Exl book(ExlRef(w, 0));
        unitTestCheck(book.getText(1, 0) == u"标托A全" && book.getRawText(1, 1) == u"1219" &&
                          book.getRawText(20, 3) == u"450",
                      "legacy-mm cargo golden anchors changed");
    }
    const CtrMaster ctrBefore = importContainers(w);
    // Rows 1 to 4, columns 1 to 11 of the container sheet, where 4 rows match the four containers
    // checked below.
    const std::vector<WStr> ctrTokens = tokens(w, 1, 4, 11);
    {
        Exl book(ExlRef(w, 1));
        unitTestCheck(book.getText(1, 0) == u"40HC" && book.getRawText(1, 1) == u"12000" &&
                          book.getText(4, 0) == u"20GP" && book.getRawText(4, 8) == u"2270",
                      "legacy-mm container golden anchors changed");
    }
    // The counts tie the token blocks to the whole sheets, namely 20 cargos and 4 containers.
    unitTestCheck(before.size() == 20 && ctrBefore.count == 4, "legacy-mm golden row counts changed");

    // The inch setting is switched on before the save, so the test proves the stored cells stay in
    // millimetres and do not follow this setting.
    theSettings.ui.qUseInches.value = true;
    Boot::saveActiveMasterdata();

    const LengthMeta after = lengthMetaOf(w);
    // The save must write a millimetre declaration into the manifest.
    unitTestCheck(after.declared && after.unit == kUnitMm,
                  "saving a legacy-mm workbook should make its existing millimetre contract explicit");
    const std::vector<Art> afterArts = readCargos(w);
    // Token and value checks both run: tokens catch any rewrite of the stored text, while the
    // value comparisons catch a change in what the readers make of it.
    unitTestCheck(tokens(w, 0, 20, 3) == cargoTokens, "legacy-mm cargo dimension token changed");
    const CtrMaster ctrAfter = importContainers(w);
    unitTestCheck(tokens(w, 1, 4, 11) == ctrTokens, "legacy-mm container dimension token changed");
    unitTestCheck(afterArts.size() == before.size(), "legacy-mm cargo row count changed after save");
    for (size_t k = 0; k < before.size(); ++k)
        unitTestCheck(afterArts[k].name == before[k].name && artDiffText(afterArts[k], before[k]).empty(),
                      "legacy-mm cargo value changed after save");
    unitTestCheck(ctrAfter.count == ctrBefore.count, "legacy-mm container row count changed after save");
    for (int32_t l = 0; l < static_cast<int32_t>(ctrBefore.count); ++l)
        unitTestCheck(ctrAfter.row(l).id == ctrBefore.row(l).id &&
                          ctrRowDiffText(ctrAfter.row(l), ctrBefore.row(l)).empty(),
                      "legacy-mm container value changed after save");
}

void testH7MasterdataSaveE6SkipsWhatIfRows() {
    // Starts from the test masters and turns the profile into an H7 container edition with weight
    // and capacity columns.
    resetTestMasters();
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.needWeightColumn = true;
    theAccountProfile.needCapacityColumn = true;

    // Four rows are built: row0 and row1 share the catalog name CargoSaveA with different pieces,
    // row2 is row1 made tab-local with its own piece, and row3 is a deleted row under another key.
    Art row0;
    row0.ja = 0;
    row0.nArtKey = 17001;
    row0.setCatalogEntry(u"CargoSaveA", theEMaster.internPiece(1000, 800, 600, 10000, 100000));
    Art row1 = row0;
    row1.ja = 1;
    row1.setCatalogEntry(u"CargoSaveA", theEMaster.internPiece(1100, 850, 650, 11000, 110000));
    Art row2 = row1;
    row2.ja = 2;
    row2.markTabLocal(44, 1);
    row2.je = theEMaster.internPiece(1200, 900, 700, 12000, 120000);
    Art row3 = row1;
    row3.ja = 3;
    row3.setName(u"CargoDeleted");
    row3.nArtKey = 17002;
    row3.qDeleted = 1;
    row3.je = theEMaster.internPiece(1300, 950, 750, 13000, 130000);
    theArtMaster.clear();
    for (const Art& a : {row0, row1, row2, row3}) theArtMaster.append(a);
    theArtMaster.refresh();

    // The workbook sits in the working folder; any earlier copy is removed first, and the file is
    // removed again on success and on failure.
    const WStr w = u"h7_masterdata_save_catalog_only.xlsx";
    removeFile(w);
    unitTestCheck(Exl::createNew(w, u"cargos"), "failed to create H7 masterdata save test workbook");
    try {
        theAccountProfile.articleSheet = ExlRef(w, 0);
        saveArticleSheetOfAccount();
        std::vector<Art> read;
        {
            Exl book(ExlRef(w, 0));
            readH7ArtSheet(book, read);
        }
        // One row is written for the name CargoSaveA, and the next check shows it carries row1's
        // specs rather than row0's, while rows 2 and 3 are not written.
        unitTestCheck(read.size() == 1, "H7 masterdata save should keep only current catalog rows");
        unitTestCheck(read[0].name == u"CargoSaveA", "H7 masterdata save changed cargo id");
        unitTestCheck(artDiffText(read[0], theArtMaster.at(1)).empty(),
                      "H7 masterdata save should write current catalog specs");
        // Differing from row2 shows that the tab-local what-if piece did not reach the sheet.
        unitTestCheck(!artDiffText(read[0], theArtMaster.at(2)).empty(),
                      "H7 masterdata save should not write tab-local what-if specs");
    } catch (...) {
        removeFile(w);
        throw;
    }
    removeFile(w);
}

void testG7WeightFlagScansAllRows() {
    const fs::path folder = "g7_weight_flag_test";
    runG7WeightTest(folder, [&] {
        const std::vector<WStr> headers = articleColumnHeaders(false);
        const WStr w1 = pathText(folder / "second_row_weight.xlsx");
        // Only the second row has a positive weight and the first is blank, so the flag must come
        // from scanning past the first row; BoxZero writes an explicit 0.
        writeCargoWorkbook(w1, headers,
                           {{u"BoxA", 1000, 800, 600, -1, 0},
                            {u"BoxB", 1200, 700, 500, 11000, 1},
                            {u"BoxZero", 900, 700, 500, 0, 0}},
                           true, "failed to create G7 second-row weight workbook");
        loadG7Catalog(w1);
        unitTestCheck(theArtMaster.qwt != 0, "G7 qwt should be true when any cargo row has weight");
        unitTestCheck(weightOf(0) == 0, "G7 blank first-row weight should read as zero");
        unitTestCheck(!providedOf(0), "G7 blank first-row weight should stay unknown");
        unitTestCheck(weightOf(1) == 11000, "G7 second-row weight should be preserved");
        unitTestCheck(providedOf(1), "G7 second-row positive weight should be provided");
        unitTestCheck(weightOf(2) == 0, "G7 explicit zero weight should read as zero");
        unitTestCheck(providedOf(2), "G7 explicit zero weight should stay provided");

        const WStr w2 = pathText(folder / "saved_weight_presence.xlsx");
        unitTestCheck(Exl::createNew(w2, u"cargos"), "failed to create G7 saved weight presence workbook");
        {
            Exl book(ExlRef(w2, 0));
            // Arts 0 to 2 are written below the saved headers, so sheet rows 1 to 3 hold them in
            // that order.
            writeG7ArtsSheet(book, theArtMaster.arts, {0, 1, 2}, 0, g7SavedCargoHeaders());
            book.save();
        }
        {
            Exl book(ExlRef(w2, 0));
            const std::optional<int32_t> weight = book.findColumnAny(g7WeightHeaders());
            unitTestCheck(weight.has_value(), "G7 saved cargo specs should include a Weight column");
            // Presence survives the save: the unknown weight is blank, while both 11000 and the
            // given zero are written.
            unitTestCheck(book.isEmpty(1, *weight), "G7 unknown weight should save as blank");
            unitTestCheck(!book.isEmpty(2, *weight), "G7 positive weight should save as provided");
            unitTestCheck(!book.isEmpty(3, *weight), "G7 explicit zero weight should save as provided");
            unitTestCheck(book.getMm(3, *weight) == 0, "G7 explicit zero weight should round trip as zero");
        }

        const WStr w3 = pathText(folder / "no_weight_column.xlsx");
        // Without a weight column the upright value sits in column 4, and no row can carry a
        // weight.
        writeCargoWorkbook(w3, {u"Name", u"Length", u"Width", u"Height", u"Upright"},
                           {{u"BoxC", 1000, 800, 600, -1, 0}, {u"BoxD", 1200, 700, 500, -1, 1}}, false,
                           "failed to create G7 no-weight workbook");
        loadG7Catalog(w3);
        unitTestCheck(theArtMaster.qwt == 0, "G7 qwt should be false when the workbook has no weight column");
        unitTestCheck(weightOf(0) == 0 && weightOf(1) == 0, "G7 missing weight column should read zero weights");
        unitTestCheck(!providedOf(0) && !providedOf(1), "G7 missing weight column should keep row weights unknown");
    });
}

void testG7CatalogSavePreservesWeightColumnShape() {
    const fs::path folder = "g7_catalog_save_shape_test";
    runG7WeightTest(folder, [&] {
        const WStr w1 = pathText(folder / "catalog_no_weight_column.xlsx");
        // A catalog without a weight column is loaded and saved in place, and the save must keep
        // its five-column shape.
        writeCargoWorkbook(w1, {u"Name", u"Length", u"Width", u"Height", u"Upright"},
                           {{u"BoxA", 1000, 800, 600, -1, 0}, {u"BoxB", 1200, 700, 500, -1, 1}}, false,
                           "failed to create G7 no-weight catalog workbook");
        loadAndSaveG7Catalog(w1);
        {
            Exl book(ExlRef(w1, 0));
            unitTestCheck(!book.findColumnAny(g7WeightHeaders()).has_value(),
                          "G7 active catalog save should not add a Weight column to a no-weight workbook");
            const std::optional<int32_t> upright = book.findTextColumn(g7UprightHeaders(), 0, 100);
            // Upright still sitting in column 4 shows that no column was inserted before it.
            unitTestCheck(upright.has_value() && *upright == 4,
                          "G7 active catalog save should preserve no-weight workbook column shape");
        }

        const WStr w2 = pathText(folder / "catalog_weight_column.xlsx");
        // The second catalog has a blank, a zero and a 7500 weight, one row for each presence
        // case.
        writeCargoWorkbook(w2, articleColumnHeaders(false),
                           {{u"BoxBlank", 1000, 800, 600, -1, 0},
                            {u"BoxZero", 1200, 700, 500, 0, 1},
                            {u"BoxWeight", 900, 700, 500, 7500, 0}},
                           true, "failed to create G7 weight catalog workbook");
        loadAndSaveG7Catalog(w2);
        Exl book(ExlRef(w2, 0));
        const std::optional<int32_t> weight = book.findColumnAny(g7WeightHeaders());
        unitTestCheck(weight.has_value(), "G7 active catalog save should preserve an existing Weight column");
        unitTestCheck(book.isEmpty(1, *weight), "G7 active catalog save should preserve blank weight as blank");
        unitTestCheck(!book.isEmpty(2, *weight) && book.getMm(2, *weight) == 0,
                      "G7 active catalog save should preserve explicit zero weight");
        unitTestCheck(!book.isEmpty(3, *weight) && book.getMm(3, *weight) == 7500,
                      "G7 active catalog save should preserve positive weight");
    });
}

void testH7MasterdataSaveSkipsDeletedContainers() {
    // The profile and both container masters are copied so restore can put them back and remove
    // the workbook on either exit.
    const AccountProfile profile = theAccountProfile;
    const CtrMaster ctrs = theCtrMaster;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const WStr w = u"h7_masterdata_save_catalog_containers.xlsx";
    removeFile(w);
    const auto restore = [&] {
        theAccountProfile = profile;
        theCtrMaster = ctrs;
        theCtrSpecMaster = specs;
        removeFile(w);
    };
    try {
        theAccountProfile = AccountProfile();
        theAccountProfile.isH7 = true;
        // Three rows of the same size are built: one kept, one marked deleted below, and one
        // runtime-only with a longer length.
        std::vector<CtrRow> rows = {makeTestCtrRow(u"Keep40H", 12032, 2352, 2698, 27600000),
                                    makeTestCtrRow(u"Delete40H", 12032, 2352, 2698, 27600000),
                                    makeTestCtrRow(u"Runtime40H", 12132, 2352, 2698, 27600000)};
        rows[1].qDeleted = 1;
        rows[2].qRuntimeOnly = 1;
        // jRow is set to each row's index and count to 3 by hand, because the rows are assigned
        // directly instead of imported.
        for (size_t i = 0; i < rows.size(); ++i) rows[i].jRow = static_cast<int32_t>(i);
        theCtrMaster.rows = rows;
        theCtrMaster.count = 3;
        // The spec master is rebuilt from the new rows before the code lookup below.
        theCtrSpecMaster.rebuild();
        // The deleted row's code must resolve to row 0's spec, not to a spec of its own.
        unitTestCheck(theCtrMaster.specByCode(u"Delete40H") == theCtrMaster.rows[0].jCtrSpec,
                      "H7 deleted container ID lookup should fall back to an active catalog container");
        unitTestCheck(Exl::createNew(w, u"containers"), "failed to create H7 container catalog save workbook");
        {
            Exl book(ExlRef(w, 0));
            // Writes the container master into sheet 0, and the import from the same sheet then
            // shows which rows reached the workbook.
            theCtrMaster.writeSheet(book, 0);
        }
        CtrMaster read;
        read.import(ExlRef(w, 0));
        unitTestCheck(read.count == 1 && read.rows.size() == 1,
                      "H7 container masterdata save should skip deleted/runtime rows");
        unitTestCheck(read.rows[0].id == u"Keep40H", "H7 container masterdata save should keep the active catalog row");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
