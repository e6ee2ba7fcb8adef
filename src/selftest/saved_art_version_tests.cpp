/*
 * Exercises the saved-article version code against the catalogue held in theArtMaster: each test
 * resets the global masters and profile flags, builds Art rows in memory, writes chosen rows into
 * a small workbook and then runs the collect or apply functions on that file, checking each result
 * with unitTestCheck. runVersionReport and runUseSaved hold the shared flow and pick the H7 or G7
 * writer, collector, applier and difference function from the case's h7 flag, so the per-format
 * tests only supply articles and failure sentences. Global state is left as the test leaves it,
 * and each workbook is removed as the final step of its run.
 */
#include "selftest/saved_art_version_tests.h"

#include <map>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/file_functions.h"
#include "masterdata/saved_art_versions.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masterdata/split_rule.h"
#include "masters/art_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "selftest/test_articles.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace {

// Substring test used to look for field tags such as "l:" or "upright:" inside a difference text.
bool contains(const WStr& text, const WStr& piece) { return text.find(piece) != WStr::npos; }

// Only turns flags on; any flag already set by the earlier reset or test stays set.
void setH7Flags() {
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.needWeightColumn = true;
    theAccountProfile.needCapacityColumn = true;
}

void setG7Flags() {
    theAccountProfile.isG7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.chineseUi = true;
}

// Empties the catalogue, appends the current rows in order so the first lands at index 0
// (runUseSaved relies on that), then refreshes once after all appends.
void replaceCatalog(const std::vector<Art>& current) {
    theArtMaster.clear();
    for (const Art& a : current) theArtMaster.append(a);
    theArtMaster.refresh();
}

// The entries of a report by article, each with its difference text.
std::map<WStr, WStr> textsByName(const SavedArtVersions& report) {
    // Keyed by artNo; if two entries share one, the later diff wins, and a key the report lacks
    // reads back through operator[] as an empty text, so the check fails instead of crashing.
    std::map<WStr, WStr> texts;
    for (const SavedArtVersion& e : report.entries) texts[e.artNo] = e.diff;
    return texts;
}

// A workbook "Load Plan", "data" (with "data" in its first cell), "artnos"
// holding the listed H7 articles; the writer saves it.
bool writeH7SavedWorkbook(const WStr& path, const std::vector<Art>& arts, const std::vector<int32_t>& indexes) {
    // A leftover file from an earlier run is removed first so createNew starts from nothing.
    removeFile(path);
    if (!Exl::createNew(path, u"Load Plan")) return false;
    Exl book(ExlRef(path, 0));
    // Selecting a sheet that is not there adds it, so the book ends with "Load Plan", "data",
    // "artnos" in that order, which the round-trip test checks through sheetCount 3 and
    // sheetName(2).
    book.selectSheet(u"data");
    book.setText(0, 0, u"data");
    book.selectSheet(u"artnos");
    // The indexes choose which rows are written and in what order: {1, 0} writes arts[1] first, so
    // it reads back as the first row.
    writeH7ArtsSheet(book, arts, indexes, 0);
    return true;
}

// A workbook "Load Plan", "货物规格" holding the listed G7 articles.
bool writeG7SavedWorkbook(const WStr& path, const std::vector<Art>& arts, const std::vector<int32_t>& indexes) {
    removeFile(path);
    if (!Exl::createNew(path, u"Load Plan")) return false;
    Exl book(ExlRef(path, 0));
    book.selectSheet(u"货物规格");
    writeG7ArtsSheet(book, arts, indexes, 0, g7SavedCargoHeaders());
    book.save();
    return true;
}

// Rewrites the saved sheet of the reopened workbook with the listed articles.
void rewriteSavedSheet(bool h7, const WStr& path, const std::vector<Art>& arts, const std::vector<int32_t>& indexes) {
    // Reopens the existing file rather than recreating it, so only the saved sheet is rewritten
    // and the other sheets stay as the first writer left them.
    Exl book(ExlRef(path, 0));
    if (h7) {
        book.selectSheet(u"artnos");
        writeH7ArtsSheet(book, arts, indexes, 0);
    } else {
        book.selectSheet(u"货物规格");
        writeG7ArtsSheet(book, arts, indexes, 0, g7SavedCargoHeaders());
        book.save();
    }
}

// Failure sentences for each check of runVersionReport; each pieces entry pairs a field tag that
// must occur in the "Changed" diff with the sentence reported when it does not.
struct VersionReportCase {
    bool h7;
    WStr file;
    const char* create;
    const char* any;
    const char* blocking;
    const char* count;
    std::vector<std::pair<WStr, const char*>> pieces;
    const char* missing;
};

// Writes all three saved rows (indexes 0 to 2) against a catalogue of the two current rows. "Same"
// has equal fields in both lists and gets no entry, "Changed" differs, and "Missing" has no
// current row, so exactly two entries are expected; with the H7 data "Changed" moves from length
// 1100 to 1300 and height 600 to 650, giving the "l:" and "h:" tags.
void runVersionReport(const VersionReportCase& c, const std::vector<Art>& saved, const std::vector<Art>& current) {
    replaceCatalog(current);
    const bool created = c.h7 ? writeH7SavedWorkbook(c.file, saved, {0, 1, 2})
                              : writeG7SavedWorkbook(c.file, saved, {0, 1, 2});
    unitTestCheck(created, c.create);
    const SavedArtVersions report = c.h7 ? collectH7SavedArtVersions(c.file) : collectG7SavedArtVersions(c.file);
    unitTestCheck(report.any(), c.any);
    // A saved row without a current counterpart must leave the report soft, not hard.
    unitTestCheck(!report.isHard(), c.blocking);
    unitTestCheck(report.entries.size() == 2, c.count);
    std::map<WStr, WStr> texts = textsByName(report);
    for (const auto& [piece, sentence] : c.pieces) unitTestCheck(contains(texts[u"Changed"], piece), sentence);
    // The missing article's text must be exactly this phrase, not merely contain it.
    unitTestCheck(texts[u"Missing"] == u"missing current masterdata", c.missing);
    removeFile(c.file);
}

struct UseSavedCase {
    bool h7;
    WStr file;
    // Index 0 is the workbook creation sentence; indexes 1 to 14 follow the checks of runUseSaved
    // in order.
    const char* s[15];  // the create sentence, then S1 to S14
};

// Runs two rounds on one file. Round one saves "Changed" and "Missing" while the catalogue holds
// only the current "Changed", applies into tab 56 and expects "Missing" to exist only there, as a
// tab-local copy equal to its saved row. Round two rewrites the sheet with "Changed" alone,
// applies into tab 57 and expects a separate tab-local copy equal to the saved row while the
// catalogue row at index 0 keeps the current data.
void runUseSaved(const UseSavedCase& c, const Art& savedChanged, const Art& savedMissing, const Art& currentChanged) {
    const std::vector<Art> listA{savedChanged};
    std::vector<Art> listB = listA;
    listB.push_back(savedMissing);
    replaceCatalog({currentChanged});
    // H7 compares unit fields with artDiffText and G7 cargo fields with cargoDiffText; an empty
    // text means the compared fields agree.
    auto diff = [&](const Art& a, const Art& b) { return c.h7 ? artDiffText(a, b) : cargoDiffText(a, b); };
    auto report = [&] { return c.h7 ? collectH7SavedArtVersions(c.file) : collectG7SavedArtVersions(c.file); };
    auto use = [&](const SavedArtVersions& r, int32_t tab) {
        return c.h7 ? applyH7SavedArtVersions(c.file, r, tab) : applyG7SavedArtVersions(c.file, r, tab);
    };

    // Indexes {0, 1} write both rows of listB, the changed and the missing article.
    const bool created = c.h7 ? writeH7SavedWorkbook(c.file, listB, {0, 1}) : writeG7SavedWorkbook(c.file, listB, {0, 1});
    unitTestCheck(created, c.s[0]);
    const SavedArtVersions report1 = report();
    unitTestCheck(report1.any(), c.s[1]);
    unitTestCheck(use(report1, 56), c.s[2]);
    // Looked up by tab, since the catalogue lookup must not find it.
    const int32_t m = theArtMaster.findByNameInTab(u"Missing", 56);
    unitTestCheck(m != -1, c.s[3]);
    unitTestCheck(theArtMaster.at(m).qTabLocal != 0, c.s[4]);
    unitTestCheck(theArtMaster.findCatalogByName(u"Missing") == -1, c.s[5]);
    unitTestCheck(diff(listB[1], theArtMaster.at(m)).empty(), c.s[6]);

    // Tab 57 differs from tab 56 so the second round's rows cannot be mistaken for the first
    // round's.
    rewriteSavedSheet(c.h7, c.file, listA, {0});
    const SavedArtVersions report2 = report();
    unitTestCheck(report2.any(), c.s[7]);
    unitTestCheck(use(report2, 57), c.s[8]);
    const int32_t catalog = theArtMaster.findCatalogByName(u"Changed");
    const int32_t tabRow = theArtMaster.findByNameInTab(u"Changed", 57);
    // The current row appended by replaceCatalog stays at index 0 even though round one added a
    // tab-local row after it.
    unitTestCheck(catalog == 0, c.s[9]);
    unitTestCheck(tabRow != -1, c.s[10]);
    // The tab row must be a new row, not the catalogue row overwritten in place.
    unitTestCheck(tabRow != 0, c.s[11]);
    unitTestCheck(theArtMaster.at(tabRow).qTabLocal != 0, c.s[12]);
    unitTestCheck(diff(listA[0], theArtMaster.at(tabRow)).empty(), c.s[13]);
    // The catalogue row must still differ from the saved row (length 1100 saved against 1300
    // current in the H7 data), showing the apply left it untouched.
    unitTestCheck(!diff(listA[0], theArtMaster.at(0)).empty(), c.s[14]);
    removeFile(c.file);
}

}  // namespace

// The two interned pieces agree only in their second argument, 80, and no tag is checked for that;
// every other argument differs, so the length, height, weight and capacity tags must all appear.
void testShipmentArtFieldDiffE() {
    resetTestMasters();
    theAccountProfile.isH7 = true;
    const int32_t unitA = theEMaster.internPiece(100, 80, 60, 1000, 2000);
    const int32_t unitB = theEMaster.internPiece(120, 80, 70, 3000, 4000);
    Art saved;
    saved.ja = 0;
    saved.nArtNo = 15001;
    saved.nArtKey = 15001;
    saved.setCatalogEntry(u"SKU-J", unitA);
    Art current = saved;
    // Only the unit index changes, so every difference reaches the text through the referenced
    // piece.
    current.je = unitB;
    const WStr diff = artDiffText(saved, current);
    unitTestCheck(!diff.empty(), "E article diff should detect changed H7 fields");
    unitTestCheck(contains(diff, u"l:"), "E article diff should include length changes");
    unitTestCheck(contains(diff, u"h:"), "E article diff should include height changes");
    unitTestCheck(contains(diff, u"wt:"), "E article diff should include weight changes");
    unitTestCheck(contains(diff, u"wv:"), "E article diff should include capacity changes");
    unitTestCheck(artDiffText(saved, saved).empty(), "E article diff should be empty for identical article rows");
}

// Resets each master by hand instead of calling resetTestMasters, under a unit-load profile with
// split columns.
void testShipmentArtVersionCompatibility() {
    theAccountProfile = AccountProfile();
    theAccountProfile.isUnitLoad = true;
    theAccountProfile.needSplitColumns = true;
    theTMaster.clear();
    theDMaster.reset();
    theDDMaster.clear();
    theEyMaster.clear();
    theEMaster.clear();
    theUeMaster.reset();
    theArtMaster.clear();
    theEpMemo.reset();
    theEqMemo.reset();
    theBMemo.reset();
    theSettings = Settings();

    const OrientedFootprint footprint(1000, 800, OrientSet(3), 0);
    // The unit is interned with 8 as its first argument; of the counts tried below only 8
    // round-trips, while 5 and 10 are rejected.
    const int32_t je = theEMaster.intern(8, 778, 592, 1184, 145, 20, footprint, u"1", {});
    // cook runs after the unit is interned and before the article referring to it is appended.
    theUeMaster.cook();
    Art a;
    a.ja = 0;
    a.nArtNo = 40617312;
    a.setCatalogEntry(u"40617312", je);
    theArtMaster.append(a);
    theArtMaster.refresh();

    const Art& art = theArtMaster.at(0);
    unitTestCheck(savedNcpRoundTrips(art, 8), "saved whole pallet should stay compatible");
    unitTestCheck(!savedNcpRoundTrips(art, 5), "saved split pallet should be rejected after split-rule change");
    unitTestCheck(!savedNcpRoundTrips(art, 10), "saved old whole pallet should be rejected after ncpUWhole change");
    WStr reason;
    // On rejection the result's ok is false and the reason text is filled.
    const SavedNcpMapping result = savedNcpToJue(art, 5, &reason);
    unitTestCheck(!result.ok, "compatibility helper should reject saved ncp 5");
    unitTestCheck(!reason.empty(), "compatibility helper should explain the rejected saved ncp");
}

void testH7SavedArtsE6RoundTrip() {
    resetTestMasters();
    setH7Flags();
    std::vector<Art> list;
    appendH7TestArt(list, u"CargoA", 1000, 800, 600, 10000, 100000);
    appendH7TestArt(list, u"CargoB", 1200, 700, 500, 11000, 120000);
    const WStr path = u"h7_saved_arts_e6_roundtrip.xlsx";
    unitTestCheck(writeH7SavedWorkbook(path, list, {1, 0}), "failed to create H7 saved-art test workbook");
    {
        Exl book(ExlRef(path, 0));
        unitTestCheck(book.sheetCount() == 3, "H7 saved-art helper should create an art sheet");
        unitTestCheck(book.sheetName(2) == u"artnos", "H7 saved-art sheet title changed");
    }
    std::vector<Art> read;
    unitTestCheck(readH7SavedCargoSpecs(path, read), "H7 saved E6 art sheet did not read back");
    unitTestCheck(read.size() == 2, "H7 saved E6 art count changed");
    // The rows were written with indexes {1, 0}, so CargoB comes back first.
    unitTestCheck(read[0].name == u"CargoB", "H7 saved E6 art order changed");
    unitTestCheck(read[1].name == u"CargoA", "H7 saved E6 second art changed");
    unitTestCheck(artDiffText(read[0], list[1]).empty(), "H7 saved E6 first art specs changed");
    unitTestCheck(artDiffText(read[1], list[0]).empty(), "H7 saved E6 second art specs changed");
    removeFile(path);
}

void testH7ShipmentArtVersionReport() {
    resetTestMasters();
    setH7Flags();
    const std::vector<Art> saved{
        makeH7TestArt(0, 17001, u"Same", 1000, 800, 600, 10000, 100000),
        makeH7TestArt(1, 17002, u"Changed", 1100, 800, 600, 10000, 100000),
        makeH7TestArt(2, 17003, u"Missing", 1200, 700, 500, 11000, 120000),
    };
    // Ids differ from the saved rows (18001 against 17001) while names match, and the report
    // entries are looked up by name.
    const std::vector<Art> current{
        makeH7TestArt(0, 18001, u"Same", 1000, 800, 600, 10000, 100000),
        makeH7TestArt(1, 18002, u"Changed", 1300, 800, 650, 12000, 100000),
    };
    runVersionReport({true,
                      u"h7_saved_art_version_report.xlsx",
                      "failed to create H7 version report workbook",
                      "H7 report should detect saved/current article differences",
                      "H7 missing-current report should stay a soft warning",
                      "H7 report conflict count changed",
                      {{u"l:", "H7 report should include changed dimensions"},
                       {u"h:", "H7 report should include changed height"}},
                      "H7 report should flag missing current masterdata by id"},
                     saved, current);
}

void testG7ShipmentArtVersionReport() {
    resetTestMasters();
    setG7Flags();
    const std::vector<Art> saved{
        makeG7TestArt(0, 25001, u"Same", 1000, 800, 600, 0, false, false),
        makeG7TestArt(1, 25002, u"Changed", 1100, 800, 600, 0, false, true),
        makeG7TestArt(2, 25003, u"Missing", 1200, 700, 500, 11000, true, true),
    };
    // The "Changed" pair differs in length (1100 against 1300), height (600 against 650) and both
    // flags, hence the four expected tags.
    const std::vector<Art> current{
        makeG7TestArt(0, 26001, u"Same", 1000, 800, 600, 0, false, false),
        makeG7TestArt(1, 26002, u"Changed", 1300, 800, 650, 0, true, false),
    };
    runVersionReport({false,
                      u"g7_saved_art_version_report.xlsx",
                      "failed to create G7 version report workbook",
                      "G7 report should detect saved/current article differences",
                      "G7 missing-current report should stay a soft warning",
                      "G7 report conflict count changed",
                      {{u"l:", "G7 report should include changed length"},
                       {u"h:", "G7 report should include changed height"},
                       {u"wtProvided:", "G7 report should include changed weight presence"},
                       {u"upright:", "G7 report should include changed upright flag"}},
                      "G7 report should flag missing current masterdata by id"},
                     saved, current);
}

void testH7UseSavedArtsForDiff() {
    resetTestMasters();
    setH7Flags();
    const Art savedChanged = makeH7TestArt(0, 19001, u"Changed", 1100, 800, 600, 12000, 100000);
    const Art savedMissing = makeH7TestArt(1, 19002, u"Missing", 900, 700, 500, 8000, 90000);
    // Current "Changed" differs from the saved one in every dimension except width 800, so both
    // rounds see a difference.
    const Art currentChanged = makeH7TestArt(0, 20001, u"Changed", 1300, 800, 650, 15000, 110000);
    runUseSaved({true,
                 u"h7_use_saved_arts_for_diff.xlsx",
                 {"failed to create H7 saved-art apply workbook",
                  "H7 saved-art apply missing test should detect diffs",
                  "H7 saved-art apply should create tab-local rows for missing-current rows",
                  "H7 saved-art apply should resolve missing-current row by tab",
                  "H7 missing-current row should be tab-local",
                  "H7 missing-current row should not become catalog-visible",
                  "H7 missing-current row should match saved E6 fields",
                  "H7 saved-art apply test should detect a diff",
                  "H7 saved-art apply should create a tab-local row",
                  "H7 saved-art apply should keep catalog row mapped",
                  "H7 saved-art apply should map a local row",
                  "H7 saved-art apply should not mutate the catalog row",
                  "H7 saved-art apply row should be tab-local",
                  "H7 saved-art apply row should match saved E6 fields",
                  "H7 saved-art apply should leave catalog E6 fields unchanged"}},
                savedChanged, savedMissing, currentChanged);
}

void testG7UseSavedArtsForDiff() {
    resetTestMasters();
    setG7Flags();
    const Art savedChanged = makeG7TestArt(0, 27001, u"Changed", 1100, 800, 600, 0, false, true);
    const Art savedMissing = makeG7TestArt(1, 27002, u"Missing", 900, 700, 500, 8000, true, true);
    // The flags of "Changed" are swapped between saved and current, so the cargo diff stays
    // non-empty even with weight 0 in both.
    const Art currentChanged = makeG7TestArt(0, 28001, u"Changed", 1300, 800, 650, 0, true, false);
    runUseSaved({false,
                 u"g7_use_saved_arts_for_diff.xlsx",
                 {"failed to create G7 saved-art apply workbook",
                  "G7 saved-art apply missing test should detect diffs",
                  "G7 saved-art apply should create tab-local rows for missing-current rows",
                  "G7 saved-art apply should resolve missing-current row by tab",
                  "G7 missing-current row should be tab-local",
                  "G7 missing-current row should not become catalog-visible",
                  "G7 missing-current row should match saved cargo fields",
                  "G7 saved-art apply test should detect a diff",
                  "G7 saved-art apply should create a tab-local row",
                  "G7 saved-art apply should keep catalog row mapped",
                  "G7 saved-art apply should map a local row",
                  "G7 saved-art apply should not mutate the catalog row",
                  "G7 saved-art apply row should be tab-local",
                  "G7 saved-art apply row should match saved cargo fields",
                  "G7 saved-art apply should leave catalog cargo fields unchanged"}},
                savedChanged, savedMissing, currentChanged);
}
