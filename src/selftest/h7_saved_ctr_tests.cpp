/*
 * Tests the container row that an H7 shipment workbook keeps. Each test copies the globals it
 * touches, deletes any leftover workbook, and runs its body as the first lambda of withRestore.
 * The second lambda writes the copies back and removes the file. The first test compares a saved
 * row with the container master as it is changed step by step. The second writes a manifest sheet
 * beside the saved sheets and reads both saved specs back. The third writes a load with one row,
 * then reads it back while the master holds a longer row of the same id.
 */
#include "selftest/h7_saved_ctr_tests.h"

#include <functional>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/file_functions.h"
#include "core/workbook_manifest.h"
#include "load/ctr_load.h"
#include "load/ua.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/saved_ctr.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/test_articles.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "selftest/with_restore.h"
#include "solver/blocks/b_memo.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace {


// Sets the four profile flags the H7 article sheets are written and read under. Callers reset the
// profile first.
void setH7ArticleFlags() {
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.needWeightColumn = true;
    theAccountProfile.needCapacityColumn = true;
}

// The master holds the row alone, as row 0, with its specifications rebuilt.
void installCtrRow(const CtrRow& row) {
    // Replaces every row and keeps count in step. The row's jRow is reset to its new index 0, and
    // the spec master is rebuilt so specs match the new row list.
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    theCtrMaster.rows[0].jRow = 0;
    theCtrSpecMaster.rebuild();
}


}  // namespace

void testH7ShipmentContainerSpecRoundTrip() {
    const AccountProfile profile = theAccountProfile;
    const CtrMaster ctrs = theCtrMaster;
    const WStr path = u"h7_shipment_container_spec_roundtrip.xlsx";
    // Removes a workbook left by an earlier run before creating a new one.
    removeFile(path);
    withRestore(
        [&] {
            theAccountProfile = AccountProfile();
            theAccountProfile.isH7 = true;
            const CtrRow saved = makeTestCtrRow(u"UT40H", 12032, 2352, 2698, 27600000);
            // 12032 × 2352 × 2698 = 76351414272, so the fixture's vol is the product of its three
            // lengths.
            unitTestCheck(saved.vol == 76351414272LL, "H7 shipment container spec fixture volume changed");
            unitTestCheck(Exl::createNew(path, u"Load Plan"), "failed to create H7 shipment container-spec workbook");
            {
                // Scoped, so the book object's lifetime ends before readSavedCtrRows opens the
                // same path.
                Exl book(ExlRef(path, 0));
                writeCtrSheet(book, saved);
            }
            std::vector<CtrRow> rows;
            unitTestCheck(readSavedCtrRows(path, rows), "H7 shipment should read saved container spec sheet");
            unitTestCheck(rows.size() == 1, "H7 shipment container spec should contain one used container row");
            unitTestCheck(rows[0].id == u"UT40H", "H7 shipment container spec should preserve container id");
            unitTestCheck(rows[0].lz == 12032 && rows[0].lx == 2352 && rows[0].ly == 2698 && rows[0].wv == 27600000,
                          "H7 shipment container spec should preserve dimensions and capacity");

            // With the master holding exactly the saved row, the report's difference text must be
            // empty.
            theCtrMaster.rows = {saved};
            theCtrMaster.count = 1;
            unitTestCheck(ContainerCheck::fromFile(path).difference.empty(),
                          "H7 shipment container report should be clean when current masterdata matches saved spec");

            CtrRow& current = theCtrMaster.row(0);
            // Only lz changes, by +10; vol is recomputed from it. The difference must therefore be
            // non-empty and name "lz:".
            current.lz = static_cast<Len>(current.lz + 10);
            current.vol = static_cast<int64_t>(current.lz) * current.ly * current.lx;
            const WStr changed = ContainerCheck::fromFile(path).difference;
            unitTestCheck(!changed.empty(), "H7 shipment container report should detect changed current container geometry");
            unitTestCheck(changed.find(u"lz:") != WStr::npos,
                          "H7 shipment container report should include changed length");

            // With no rows at all, the difference must be exactly "missing current masterdata".
            theCtrMaster.rows.clear();
            theCtrMaster.count = 0;
            const WStr missing = ContainerCheck::fromFile(path).difference;
            unitTestCheck(!missing.empty() && missing == u"missing current masterdata",
                          "H7 shipment container report should detect missing current container id");
        },
        [&] {
            theAccountProfile = profile;
            theCtrMaster = ctrs;
            removeFile(path);
        });
}

void testH7ShipmentManifestDoesNotBlockSavedSpecs() {
    const AccountProfile profile = theAccountProfile;
    const CtrMaster ctrs = theCtrMaster;
    const WStr path = u"h7_shipment_manifest_saved_specs.xlsx";
    removeFile(path);
    withRestore(
        [&] {
            theAccountProfile = AccountProfile();
            setH7ArticleFlags();
            Art art;
            art.ja = 0;
            art.nArtKey = 26001;
            art.setCatalogEntry(u"ManifestCargo", theEMaster.internPiece(1000, 800, 600, 10000, 100000));
            const CtrRow saved = makeTestCtrRow(u"Manifest40H", 12032, 2352, 2698, 27600000);

            unitTestCheck(Exl::createNew(path, u"Load Plan"), "failed to create H7 shipment manifest workbook");
            {
                Exl book(ExlRef(path, 0));
                // Tags the data sheet with a marker text in cell (0, 0), then writes the article
                // sheet while "artnos" is selected.
                book.selectSheet(u"data");
                book.setText(0, 0, u"h7_manifest_saved_specs");
                book.selectSheet(u"artnos");
                writeH7ArtsSheet(book, {art}, {0}, 0);
                writeCtrSheet(book, saved);
                // The manifest names every sheet and marks both saved specs as present. The checks
                // then read the kinds back through readWorkbookMetaValue and require that the
                // saved article and container readers still find their single rows.
                writeFileManifest(book, {{u"SchemaVersion", u"1"},
                                         {u"FileKind", u"Shipment"},
                                         {u"CargoKind", u"H7"},
                                         {u"PackingModel", u"UnitLoad"},
                                         {u"SourceEdition", u"H7"},
                                         {u"DataSheet", u"data"},
                                         {u"ArticlesSheet", u"artnos"},
                                         {u"ContainersSheet", u"containers"},
                                         {u"SavedEffectiveCargoSpecs", u"1"},
                                         {u"SavedEffectiveContainerSpec", u"1"}});
            }
            unitTestCheck(readWorkbookMetaValue(path, u"FileKind") == u"Shipment",
                          "H7 shipment manifest should write shipment file kind");
            unitTestCheck(readWorkbookMetaValue(path, u"CargoKind") == u"H7",
                          "H7 shipment manifest should write H7 cargo kind");
            std::vector<Art> arts;
            unitTestCheck(readH7SavedCargoSpecs(path, arts),
                          "H7 shipment manifest sheet should not block saved cargo spec read");
            unitTestCheck(arts.size() == 1 && arts[0].name == u"ManifestCargo",
                          "H7 shipment manifest test should preserve saved cargo spec");
            std::vector<CtrRow> rows;
            unitTestCheck(readSavedCtrRows(path, rows),
                          "H7 shipment manifest sheet should not block saved container spec read");
            unitTestCheck(rows.size() == 1 && rows[0].id == u"Manifest40H",
                          "H7 shipment manifest test should preserve saved container spec");
        },
        [&] {
            theAccountProfile = profile;
            theCtrMaster = ctrs;
            removeFile(path);
        });
}

void testH7ShipmentOpenAppliesSavedContainerSpec() {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    const CtrMaster ctrs = theCtrMaster;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const WStr path = u"h7_shipment_open_saved_container_spec.xlsx";
    removeFile(path);
    withRestore(
        [&] {
            // Test masters are reset and both memos emptied, so the interned piece and the block
            // below start from a known state.
            resetTestMasters();
            setH7ArticleFlags();
            theEpMemo.reset();
            theBMemo.reset();
            // Both rows share the id UT40H; rowB is 100 longer (12132 against 12032). rowA is
            // installed for the save.
            const CtrRow rowA = makeTestCtrRow(u"UT40H", 12032, 2352, 2698, 27600000);
            const CtrRow rowB = makeTestCtrRow(u"UT40H", 12132, 2352, 2698, 27600000);
            installCtrRow(rowA);

            const int32_t je = theEMaster.internPiece(1000, 800, 600, 10000, 100000);
            theUeMaster.cook();
            Art art;
            art.ja = 0;
            art.nArtKey = 25001;
            art.setCatalogEntry(u"ContainerSpecOpen", je);
            theArtMaster.clear();
            theArtMaster.append(art);
            theArtMaster.refresh();

            CtrLoad load;
            // The load holds one whole-unit block of the piece, under key 0.
            load.baMap[0] = wholeUnitBlock(je);

            unitTestCheck(Exl::createNew(path, u"Load Plan"), "failed to create H7 saved-container open workbook");
            {
                Exl book(ExlRef(path, 0));
                book.selectSheet(u"data");
                book.setText(0, 0, u"h7_open_saved_container");
                load.write(book, {});
                book.selectSheet(u"artnos");
                writeH7ArtsSheet(book, {art}, {0}, 0);
                writeCtrSheet(book, rowA);
            }

            // Installs rowB before reading, so the master holds a different row under the saved
            // id. The read must then append the saved row as runtime-only row 1 (count 2), bind
            // the load's spec to that row, and plan on length 12032, not 12132.
            installCtrRow(rowB);
            CtrLoad read;
            read.readFile(path, 0);
            unitTestCheck(theCtrMaster.count == 2,
                          "H7 open should append a runtime-only container when current masterdata differs");
            unitTestCheck(theCtrMaster.row(1).qRuntimeOnly != 0, "H7 open saved container row should be runtime-only");
            unitTestCheck(theCtrMaster.row(1).jCtrSpec == read.ctr.jCtrSpec,
                          "H7 open should bind CtrCap to the saved container spec row");
            unitTestCheck(read.ctrSpec().lz == rowA.lz,
                          "H7 open should use saved container length, not current masterdata length");
        },
        [&] {
            theAccountProfile = profile;
            theSettings = settings;
            theCtrMaster = ctrs;
            theCtrSpecMaster = specs;
            resetAllMasters();
            removeFile(path);
        });
}
