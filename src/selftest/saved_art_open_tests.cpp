/*
 * Opens saved shipments whose recorded article differs from, or is absent in, the current article
 * master, and checks which article row the loaded units bind to. The two H7 tests write a workbook
 * by hand: a one-unit load plus the saved article row. The G7 test saves a real Shipment with
 * saveFile and then rebuilds the masters with a changed article of the same name. Each opens the
 * file with openShipment and expects a positive tabId and an open warning. Each also expects the
 * unit on a row with nonzero qTabLocal whose fields match the saved ones, while the catalog row
 * keeps its own.
 */
#include "selftest/saved_art_open_tests.h"

#include <filesystem>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/file_functions.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "load/ua.h"
#include "masterdata/saved_art_versions.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/tt_master.h"
#include "platform/path_text.h"
#include "selftest/g7_shipment_file_tests.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/flat_items.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace {

Art makeCatalogArt(int32_t nArtKey, const WStr& name, int32_t je) {
    Art art;
    art.ja = 0;
    art.nArtKey = nArtKey;
    art.setCatalogEntry(name, je);
    return art;
}

void useOnlyArticle(const Art& art) {
    // After this the given article is the master's only row, at index 0. The saved-only test reads
    // it back with at(0).
    theArtMaster.clear();
    theArtMaster.append(art);
    theArtMaster.refresh();
}

// One block (id 0) of one whole unit of the piece at the nose, unbound, in
// section 0, in the first orientation its footprint allows.
CtrLoad oneUnitLoad(int32_t je) {
    CtrLoad load;
    // Block id 0 is the load's only baMap entry.
    load.baMap[0] = wholeUnitBlock(je);
    return load;
}

// "Load Plan", "data" (the tag in its first cell, then the load) and
// "artnos" (the saved article); false when the workbook cannot be created.
bool writeH7OpenWorkbook(const WStr& path, const WStr& tag, const CtrLoad& load, const Art& saved) {
    removeFile(path);
    // The workbook starts with a "Load Plan" sheet. The selectSheet calls below are relied on to
    // add "data" and "artnos".
    if (!Exl::createNew(path, u"Load Plan")) return false;
    Exl book(ExlRef(path, 0));
    book.selectSheet(u"data");
    // The tag goes into the first cell of "data" before load.write adds the load to the same
    // sheet.
    book.setText(0, 0, tag);
    load.write(book, {});
    book.selectSheet(u"artnos");
    writeH7ArtsSheet(book, {saved}, {0}, 0);
    return true;
}

// The article of the first unit of the lowest block; -1 without one.
int32_t firstLoadedJa(const CtrLoad& load) {
    if (load.baMap.empty()) return -1;
    const std::vector<const Ua*> units = load.baMap.begin()->second.uaPtrs();
    return units.empty() ? -1 : units.front()->ja;
}

// One "40H" row 12000 x 2350 x 2600, 26 t, door limits at the row defaults.
void setTestContainer40HStandard() {
    CtrRow row;
    row.jRow = 0;
    row.id = u"40H";
    row.lz = 12000;
    row.lx = 2350;
    row.ly = 2600;
    // 12000 x 2350 x 2600 = 73,320,000,000, written as a long long literal.
    row.vol = 73320000000LL;
    row.wv = 26000000;
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    // The spec master is rebuilt after the container rows change, so it matches the single 40H
    // row.
    theCtrSpecMaster.rebuild();
}

}  // namespace

void testH7ShipmentOpenUsesSavedArtTabScope() {
    resetTestMasters();
    setH7TestWorld();
    // Two pieces under one article name: the saved one at 1100 x 800 x 600 and the current one at
    // 1300 x 800 x 650 with other figures. artDiffText between them is therefore not empty.
    const int32_t savedJe = theEMaster.internPiece(1100, 800, 600, 12000, 100000);
    const int32_t currentJe = theEMaster.internPiece(1300, 800, 650, 15000, 110000);
    theUeMaster.cook();
    const Art saved = makeCatalogArt(21001, u"OpenChanged", savedJe);
    // Only the current article, with nArtKey 22001, goes into the master. The saved one exists
    // only in the workbook.
    useOnlyArticle(makeCatalogArt(22001, u"OpenChanged", currentJe));

    const WStr path = u"h7_shipment_open_saved_art_tab_scope.xlsx";
    unitTestCheck(writeH7OpenWorkbook(path, u"h7_open_saved_art", oneUnitLoad(savedJe), saved),
                  "failed to create H7 shipment open workbook");
    {
        Shipment shipment;
        unitTestCheck(openShipment(shipment, path, ShipmentOpenOptions()),
                      "H7 shipment open should use saved-art tab scope");
        unitTestCheck(shipment.tabId > 0, "H7 shipment open should allocate a runtime tab scope");
        unitTestCheck(!shipment.openWarning.empty(), "H7 shipment open should warn on saved/current diff");
        // j is the unit's article row and k the catalog row of the name. j must differ from k, be
        // tab-local and carry exactly the saved fields, while k still differs from the saved
        // article.
        const int32_t j = firstLoadedJa(shipment.load);
        const int32_t k = theArtMaster.findCatalogByName(u"OpenChanged");
        unitTestCheck(j != k, "H7 shipment open should not bind changed payload to catalog row");
        unitTestCheck(j >= 0 && theArtMaster.at(j).qTabLocal != 0,
                      "H7 shipment open should bind changed payload to a tab-local row");
        unitTestCheck(artDiffText(saved, theArtMaster.at(j)).empty(),
                      "H7 shipment open tab-local row should match saved E6 fields");
        unitTestCheck(k >= 0 && !artDiffText(saved, theArtMaster.at(k)).empty(),
                      "H7 shipment open should leave catalog row unchanged");
    }
    removeFile(path);
}

void testH7ShipmentOpenUsesSavedOnlyArt() {
    resetTestMasters();
    setH7TestWorld();
    const int32_t savedJe = theEMaster.internPiece(900, 700, 500, 8000, 90000);
    theUeMaster.cook();
    useOnlyArticle(makeCatalogArt(23001, u"OnlySaved", savedJe));

    const WStr path = u"h7_shipment_open_saved_only_art.xlsx";
    unitTestCheck(writeH7OpenWorkbook(path, u"h7_open_saved_only_art", oneUnitLoad(savedJe), theArtMaster.at(0)),
                  "failed to create H7 saved-only open workbook");

    // The masters are reset after the workbook is written, leaving only "OtherCurrent". At open
    // time no catalog row named "OnlySaved" exists.
    resetTestMasters();
    setH7TestWorld();
    const int32_t otherJe = theEMaster.internPiece(1000, 800, 600, 10000, 100000);
    theUeMaster.cook();
    useOnlyArticle(makeCatalogArt(24001, u"OtherCurrent", otherJe));
    {
        Shipment shipment;
        unitTestCheck(openShipment(shipment, path, ShipmentOpenOptions()),
                      "H7 shipment open should support saved-only art rows");
        unitTestCheck(shipment.tabId > 0, "H7 saved-only open should allocate a runtime tab scope");
        unitTestCheck(!shipment.openWarning.empty(), "H7 saved-only open should warn on saved/current diff");
        const int32_t j = firstLoadedJa(shipment.load);
        unitTestCheck(j >= 0 && theArtMaster.at(j).name == u"OnlySaved", "H7 saved-only open loaded wrong article");
        unitTestCheck(theArtMaster.at(j).qTabLocal != 0, "H7 saved-only open should bind to tab-local row");
        unitTestCheck(theArtMaster.findCatalogByName(u"OnlySaved") == -1,
                      "H7 saved-only open should not create a catalog row");
        // The check expects findByName to return artNames.size() rather than j, so the tab-local
        // row is not reached by the catalog-scope lookup.
        unitTestCheck(theArtMaster.findByName(u"OnlySaved") == static_cast<int32_t>(theArtMaster.artNames.size()),
                      "H7 saved-only open should stay invisible to catalog-scope id lookup");
        std::vector<Art> rows;
        // Rereading the saved rows from the file gives the reference for the field comparison.
        unitTestCheck(readH7SavedCargoSpecs(path, rows), "H7 saved-only open should reread saved art rows for verification");
        unitTestCheck(!rows.empty() && artDiffText(rows[0], theArtMaster.at(j)).empty(),
                      "H7 saved-only open row should match saved E6 fields");
    }
    removeFile(path);
}

void testG7ShipmentOpenUsesSavedArtTabScope() {
    resetTestMasters();
    const WStr folder = u"tmp/unit_test_g7_open_saved_art/";
    AccountProfile& p = theAccountProfile;
    p.isG7 = true;
    p.isContainerEdition = true;
    p.chineseUi = true;
    p.code = u"g7";
    p.displayName = u"G7";
    p.outputDir = folder;
    p.tmpDir = folder;
    // Output and temp folders are the same folder, created here before saveFile writes into it.
    std::filesystem::create_directories(pathFromText(folder));
    theSettings = Settings();
    // Settings start from defaults, with zxtEmf.qEmf3d turned off before the save.
    theSettings.zxtEmf.qEmf3d.value = false;
    setTestContainer40HStandard();

    const int32_t s = theArtMaster.addWhatIfArt(u"OpenChangedG7", 1200, 800, 500, 10000, false, true);
    Shipment plan(Ctr(0, 26000000, 0));
    plan.setName(u"ut_g7_open_saved_art");
    plan.load.flatLists = {makeTestFlatList(s, 0, 0, 0)};
    plan.load.refreshArticleScope(0);
    // The requests are the load's own unit counts by article, and the first section gets options
    // {1, 1}.
    plan.load.ctrLit.setRequests(std::vector<JnMap>{ncpByJa(plan.load)});
    plan.load.ctrLit.sections.front().options = {1, 1};
    // Placement keys per group, taken before saving, are the reference for the geometry check
    // after the open.
    const std::vector<std::vector<TKey>> expected = placementTKeysByGroup(plan.flatListsInOrder());

    const WStr path = saveFile(plan);
    unitTestCheck(!path.empty(), "G7 shipment open saved-art test saveFile() returned empty path");

    // Clearing the T, TT and article masters, then adding a catalog article of the same name at
    // 1300 x 800 x 650, makes the saved and current rows differ.
    theTMaster.clear();
    theTTMaster.reset();
    theArtMaster.clear();
    setTestContainer40HStandard();
    const int32_t c = theArtMaster.addWhatIfArt(u"OpenChangedG7", 1300, 800, 650, 0, true, false);

    Shipment shipment;
    unitTestCheck(openShipment(shipment, path, ShipmentOpenOptions()),
                  "G7 shipment open should use saved-art tab scope");
    unitTestCheck(shipment.tabId > 0, "G7 shipment open should allocate a runtime tab scope");
    unitTestCheck(!shipment.openWarning.empty(), "G7 shipment open should warn on saved/current diff");
    unitTestCheck(shipment.savedArtVersions.any(), "G7 shipment open should keep the diff report");
    const auto loaded = ncpByJa(shipment.load);
    unitTestCheck(loaded.size() == 1, "G7 shipment open should keep one loaded article");
    // ncpByJa holds one entry, and its key is the article row j that the unit was bound to.
    const int32_t j = static_cast<int32_t>(loaded.begin()->first);
    unitTestCheck(j != c, "G7 shipment open should not bind changed payload to catalog row");
    unitTestCheck(theArtMaster.at(j).qTabLocal != 0, "G7 shipment open should bind changed payload to a tab-local row");
    std::vector<Art> rows;
    unitTestCheck(readG7SavedCargoSpecs(path, rows),
                  "G7 shipment open test should reread saved cargo rows for verification");
    unitTestCheck(rows.size() == 1, "G7 shipment open test should have one saved cargo row");
    unitTestCheck(cargoDiffText(rows[0], theArtMaster.at(j)).empty(),
                  "G7 shipment open tab-local row should match saved cargo fields");
    unitTestCheck(!cargoDiffText(rows[0], theArtMaster.at(c)).empty(),
                  "G7 shipment open should leave catalog cargo fields unchanged");
    const FlatLists& lists = shipment.load.flatLists;
    // The placement's jt must equal the tab-local row's jt. The T under it must give the key
    // expected[0][0] recorded before saving.
    unitTestCheck(!lists.empty() && !lists.front().empty() &&
                      static_cast<int64_t>(theArtMaster.at(j).jt) ==
                          static_cast<int64_t>(lists.front().front().box.placement.jt),
                  "G7 shipment open should bind payload geometry to the tab-local article row");
    unitTestCheck(lists.size() == 1, "G7 shipment open should keep one placement group");
    unitTestCheck(lists.front().size() == 1, "G7 shipment open should keep one placed block");
    unitTestCheck(tKeyOfT(theTMaster.at(lists.front().front().box.placement.jt)) == expected[0][0],
                  "G7 shipment open should preserve saved placement geometry");
    removeFile(path);
}
