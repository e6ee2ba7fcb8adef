/*
 * Saves shipments into throw-away folders and reopens the workbooks to check what they keep: the
 * collision-free default name, the manifest pairs, the data-format gate, the H7 cargo list, a nose
 * section with its plan id, and a tab-local article binding. Every test runs its body through
 * inFreshFolder, which restores only theAccountProfile and theSettings; masters changed inside
 * stay changed, so the H7 test clears its own. buildOnePalletVamoShipment resets the masters,
 * interns one unit and one article, and places one whole-unit block. The three tests that use it
 * therefore start from the same one-pallet world, differing only by OnePalletPlan.
 */
#include "selftest/shipment_save_tests.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/orientation.h"
#include "core/date.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "load/ua.h"
#include "masterdata/article_sheets.h"
#include "masterdata/boot.h"
#include "masterdata/saved_art_specs.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "selftest/edit_fixtures.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "selftest/with_restore.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// Runs the body with the folder made fresh; afterwards, also when the body
// throws, the profile and settings are put back and the folder is removed.
void inFreshFolder(const fs::path& folder, const std::function<void()>& body) {
    // The copies are taken before anything else, so the restore puts back the state from before
    // the body even when the body replaces the whole profile, as buildOnePalletVamoShipment does.
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    // Removing first means files left by an earlier aborted run cannot already exist when a test
    // checks for existence or collisions.
    fs::remove_all(folder);
    fs::create_directories(folder);
    withRestore(body, [&] {
        theAccountProfile = profile;
        theSettings = settings;
        // The error_code overload keeps a failed removal from throwing inside the restore step,
        // which also runs while the body's own exception is on its way out.
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
}

void writeExistingFile(const fs::path& file) {
    // The contents do not matter. The stream check after writing reports a folder that could not
    // be written as such, instead of as a wrong offered path in the next check.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "existing";
    if (!out) throw std::runtime_error("failed to create an existing shipment file");
}


// One 8-piece pallet unit of the footprint (upright only), 592 g, top
// load 1184 g, base 145 mm and 20 g, unit name "1", no sub-units.
int32_t internUnitLoadTestE(int16_t length, int16_t width, int16_t height) {
    OrientedFootprint footprint;
    footprint.l = length;
    footprint.w = width;
    footprint.orients = OrientSet::fromUpright(true, true);
    // The answered index is the je that Art::setCatalogEntry, wholeUnitBlock and
    // theArtMaster.rebindJe take in the tests below.
    return theEMaster.intern(8, height, 592, 1184, 145, 20, footprint, u"1", {});
}

// How one test's one-pallet shipment differs from the manifest test's.
struct OnePalletPlan {
    // true: the built-in master data workbook's cache file, deleted first;
    // false: the account's own shipment template, which has the "data"
    // sheet a reopen looks for (a master data workbook has none).
    bool builtinTemplate = true;
    // Written into all three article name fields, so each test's one article carries a name of its
    // own.
    WStr variantName = u"ManifestTest";
    int16_t z = 0;                // the block's distance from the nose
    // The shipment's name is set before the save. The renamed-nose test checks that the same name
    // comes back from the workbook.
    WStr name = u"ut_vamo_manifest";
};

// The one-pallet unit-load shipment, in a profile of account vamo0 whose
// tmp and output folders are the folder. With the built-in template, the
// template is the cache file of the account's built-in master data
// workbook, deleted here so that the save must write it again. Answers the
// pallet's je.
int32_t buildOnePalletVamoShipment(Shipment& shipment, const fs::path& folder, const OnePalletPlan& plan = {}) {
    theAccountProfile = AccountProfile();
    // A fresh default profile, set up for account 0, whose template, output and tmp paths are then
    // overridden below. The previous profile is restored by inFreshFolder, not here.
    theAccountProfile.setUp(0, false);
    if (plan.builtinTemplate) {
        // materializeBuiltinWorkbook answers the cache path. Deleting that file and checking it is
        // gone is the precondition for the manifest test's later check that the save wrote it
        // again.
        theAccountProfile.shipmentTemplatePath = materializeBuiltinWorkbook(u"data\\vamo0\\masterdata.xlsx");
        fs::remove(pathFromText(theAccountProfile.shipmentTemplatePath));
        unitTestCheck(!fs::exists(pathFromText(theAccountProfile.shipmentTemplatePath)),
                      "VAMO shipment save template cache delete precondition failed");
    }
    theAccountProfile.outputDir = pathText(folder);
    // tmpDir gets a trailing separator, outputDir does not. Both point at the test folder, so
    // nothing the save writes lands outside it.
    theAccountProfile.tmpDir = pathText(folder) + u"/";
    theSettings = Settings();
    theSettings.zxtEmf.qEmf3d.value = false;

    // The masters are cleared before the container, the article columns, the unit and the article
    // are set up. As a result the unit interned below and the article given ja 0 are the only
    // entries the rest of the function refers to.
    resetAllMasters();
    setTestContainer40H(2350, 12000, 2600);
    {
        // The header row of the account's article sheet sets the article column map and the
        // split-pallet columns. The braces end the Exl's lifetime before any save runs.
        Exl articles(theAccountProfile.articleSheet);
        const std::vector<WStr> headers = articles.getTexts(0, 0);
        findArtColumns(headers);
        readSplitPalletColumns(headers);
    }
    // A footprint of 1000 by 800 and a height of 778. Its je is what the block and the catalog
    // entry refer to and what the function answers.
    const int32_t je = internUnitLoadTestE(1000, 800, 778);
    // cook runs after the last intern and before any block is built from je.
    theUeMaster.cook();

    Art art;
    art.ja = 0;
    art.nArtNo = 40617312;
    art.nArtKey = 40617312;
    // The catalog entry is keyed by the same text as codeText. The saved-art test later looks the
    // row up by this text and expects index 0.
    art.setCatalogEntry(u"40617312", je);
    art.codeText = u"40617312";
    art.setName(art.codeText);
    art.fullNameCn = plan.variantName;
    art.shortName = plan.variantName;
    art.fullNameEn = plan.variantName;
    theArtMaster.append(art);
    theArtMaster.refresh();

    const Ba block = wholeUnitBlock(je, plan.z);

    // The shipment is assigned only after the masters are ready, replacing whatever the caller
    // passed in.
    shipment = Shipment(Ctr(0, 26000000, 0));
    shipment.setName(plan.name);
    // qHasCtrLoad is set by hand because no solver runs. Key 0 of baMap holds the single block,
    // and the article scope names article 0 only.
    shipment.qHasCtrLoad = true;
    shipment.load.baMap[0] = block;
    shipment.load.setArticleScope({0});
    return je;
}

// The index of the first order row of the article.
int32_t orderRowOfArticle(const OrderSheet& sheet, int32_t ja) {
    // Linear scan. Throwing instead of answering -1 makes a broken fixture fail with its own
    // sentence rather than index a wrong row.
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        if (sheet.rows[i].ja == ja) return static_cast<int32_t>(i);
    throw std::runtime_error("order fixture has no row of the article");
}

// Keeps every manifest pair but the order-context keys and the data-format
// version, appends ("ShipmentDataFormatVersion", version) unless the version
// is dropped, and writes the manifest back (which saves).
void rewriteManifestWithoutOrderContext(const WStr& path, bool dropVersion, const WStr& version) {
    Exl book(ExlRef(path, 0));
    const WorkbookManifest manifest = WorkbookManifest::read(book);
    std::vector<std::pair<WStr, WStr>> kept;
    // The four dropped keys cover the order context and both format versions. Every other pair
    // keeps its place in order, and the appended version always goes last.
    for (const auto& pair : manifest.pairs) {
        const WStr& key = pair.first;
        if (key == u"ShipmentDataFormatVersion" || key == u"SavedOrderContext" || key == u"OrderRPsFormatVersion" ||
            key == u"OrderRPs")
            continue;
        kept.push_back(pair);
    }
    // With dropVersion the file has no data-format field at all, which the v1 reopen path must
    // accept. Otherwise the given text is written, such as "99" for the future gate.
    if (!dropVersion) kept.emplace_back(u"ShipmentDataFormatVersion", version);
    writeFileManifest(book, kept);
}

}  // namespace

void testShipmentDefaultSavePathAvoidsExistingFiles() {
    const fs::path folder = "shipment_default_save_path_collision_test";
    inFreshFolder(folder, [&] {
        const fs::path p = folder / "260618-001.mrwd.xlsx";
        // A path that does not exist yet must come back exactly as given.
        unitTestCheck(firstFreeShipmentPath(pathText(p)) == pathText(p),
                      "unused default shipment path should be offered unchanged");
        writeExistingFile(p);
        // The suffix goes before the whole double extension: 260618-001.mrwd.xlsx becomes
        // 260618-001_02.mrwd.xlsx, not 260618-001.mrwd_02.xlsx.
        unitTestCheck(firstFreeShipmentPath(pathText(p)) == pathText(folder / "260618-001_02.mrwd.xlsx"),
                      "existing default shipment path should offer _02");
        writeExistingFile(folder / "260618-001_02.mrwd.xlsx");
        // With both the base name and _02 present, numbering moves on to _03.
        unitTestCheck(firstFreeShipmentPath(pathText(p)) == pathText(folder / "260618-001_03.mrwd.xlsx"),
                      "existing _02 shipment path should offer _03");
    });
}

void testVamoShipmentSaveWritesMrwdManifest() {
    const fs::path folder = "vamo_shipment_manifest_test";
    inFreshFolder(folder, [&] {
        Shipment shipment;
        // Default plan: the built-in template, whose cache file the builder has just deleted.
        buildOnePalletVamoShipment(shipment, folder);
        const WStr path = saveFileTo(shipment, pathText(folder / "vamo_manifest.mrwd.xlsx"));
        unitTestCheck(!path.empty(), "VAMO shipment saveFileTo() returned empty path");
        // The builder deleted the template cache, so its existence now shows that saveFileTo wrote
        // it again.
        unitTestCheck(fs::exists(pathFromText(theAccountProfile.shipmentTemplatePath)),
                      "shipment save should recreate a deleted built-in template cache");
        {
            // Scoped so this Exl ends before readWorkbookMetaValue opens the same file by path.
            Exl book(ExlRef(path, 0));
            unitTestCheck(book.isOpen(), "VAMO saved workbook did not reopen");
            unitTestCheck(!book.sheetsNamed(u"_mrwd_meta").empty(),
                          "VAMO saved workbook should include mrwd metadata sheet");
        }
        const struct {
            const char16_t* key;
            const char16_t* value;
            const char* message;
        } kExpected[] = {
            {u"FileKind", u"Shipment", "VAMO manifest should write shipment file kind"},
            {u"CargoKind", u"VAMO", "VAMO manifest should write cargo kind"},
            {u"PackingModel", u"UnitLoad", "VAMO manifest should write unit-load packing model"},
            {u"BaMapFormatVersion", u"1", "VAMO manifest should write BaMap format version"},
            {u"ArticlesSheet", u"artnos", "VAMO manifest should name the saved article sheet"},
            {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff", "VAMO manifest should document current reopen mode"},
        };
        // Each expected pair is read back by key from the saved file. The first mismatch fails
        // with that row's own message.
        for (const auto& e : kExpected) unitTestCheck(readWorkbookMetaValue(path, e.key) == e.value, e.message);
        std::vector<Art> arts;
        // Only the return value is checked; the contents of arts are not inspected.
        unitTestCheck(readSavedArtSpecs(path, arts), "VAMO saved shipment should expose a readable saved article sheet");
    });
}

void testVamoShipmentFormatVersionBackwardAndForwardGates() {
    const fs::path folder = "vamo_shipment_version_gate_test";
    // The receiver guard spans the whole test, which is wider than inFreshFolder's restore.
    const RcvMasterGuard receivers;
    inFreshFolder(folder, [&] {
        const fs::path orders = folder / "orders.xlsx";
        const fs::path v2 = folder / "shipment_v2.mrwd.xlsx";
        const fs::path v1 = folder / "shipment_v1.mrwd.xlsx";
        const fs::path future = folder / "shipment_future.mrwd.xlsx";

        const BTopologyFixture world = makeBModelTestWorld();
        useTestAccountDataPaths(folder, 0);
        const int32_t top = BTopologyFixture::jaByJe(world.jeTop);
        const int32_t tiny = BTopologyFixture::jaByJe(world.jeTiny);
        // Two receiver keys with the same text that differ only by the flag, one per order row, so
        // the two rows belong to different sections.
        const RcvUnitKey k0 = RcvUnitKeys::make(u"UT-VERSION", false);
        const RcvUnitKey k1 = RcvUnitKeys::make(u"UT-VERSION", true);
        const int32_t day = today();
        writePhase2OrderWorkbook(pathText(orders),
                                 {{top, gArtNcp(theArtMaster.at(top)), k0, u"100000000071", 0, day + 2, 100, 0},
                                  {tiny, gArtNcp(theArtMaster.at(tiny)), k1, u"100000000072", 0, day + 3, 100, 0}});
        // fromOrderFile answers a pointer. The null test comes first in the same condition, so
        // rows is never read through a null pointer.
        OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(pathText(orders), u"orders"), 0, false,
                                                      nullptr);
        unitTestCheck(sheet != nullptr && sheet->rows.size() == 2, "VAMO version-gate order fixture did not read");
        OrderCut& cut = OrderCut::make(*sheet);

        Shipment shipment(Ctr(0, 26000000, 0));
        // Two blocks, keys 0 and 1, each tied to the order row of its own article as found by
        // orderRowOfArticle. The second block differs in the 200 argument.
        makeTestBaForUa(shipment.load, 0, static_cast<uint32_t>(world.jueTop), top, 0, sheet,
                        orderRowOfArticle(*sheet, top), 0, 0, 0);
        makeTestBaForUa(shipment.load, 1, static_cast<uint32_t>(world.jueTiny), tiny, 1, sheet,
                        orderRowOfArticle(*sheet, tiny), 200, 0, 0);
        // Each block gets its own section, {k0} and then {k1}. This is what lets the v1 check
        // later expect two rpLists.
        setupPhase2SyntheticShipment(shipment, cut, {{k0}, {k1}});

        const WStr saved = saveFileTo(shipment, pathText(v2));
        unitTestCheck(!saved.empty(), "VAMO version-gate base save failed");
        // v1 and future start as byte copies of the v2 save. v1 then loses the order context and
        // the version field, and future loses the order context and carries version 99.
        fs::copy_file(v2, v1, fs::copy_options::overwrite_existing);
        fs::copy_file(v2, future, fs::copy_options::overwrite_existing);
        rewriteManifestWithoutOrderContext(pathText(v1), true, u"");
        rewriteManifestWithoutOrderContext(pathText(future), false, u"99");
        {
            // The v2 file is rewritten in place with its version field set to "2", keeping its
            // order context. This runs after the copies are made, so they do not inherit the edit.
            Exl book(ExlRef(pathText(v2), 0));
            WorkbookManifest manifest = WorkbookManifest::read(book);
            for (auto& [key, value] : manifest.pairs)
                if (key == u"ShipmentDataFormatVersion") value = u"2";
            writeFileManifest(book, manifest.pairs);
        }

        Shipment h;
        // The && keeps qOrderCut from being read when the open has already failed.
        unitTestCheck(openShipment(h, pathText(v2), ShipmentOpenOptions()) && h.load.qOrderCut(),
                      "VAMO v2 files must continue to restore their saved order context");
        Shipment g;
        unitTestCheck(openShipment(g, pathText(v1), ShipmentOpenOptions()),
                      "VAMO shipment without a data-format field should reopen through the v1 path");
        // Without a saved order context, the v1 path still has to rebuild one order section per
        // receiver key, two in all.
        unitTestCheck(g.load.qOrderCut() && g.load.rpLists.size() == 2,
                      "VAMO v1 compatibility path should restore the two real order sections");
        Shipment f;
        // A future version must fail the open and must also leave a non-empty openError for the
        // user to see.
        unitTestCheck(!openShipment(f, pathText(future), ShipmentOpenOptions()),
                      "VAMO shipment with a future data format should be rejected");
        unitTestCheck(!f.openError.empty(), "VAMO future-format rejection should provide a visible issue");
    });
}

void testH7ShipmentSaveWritesCargoList() {
    const fs::path folder = "h7_shipment_cargo_list_test";
    // initSolver(1) fills the masters outside what inFreshFolder restores. cleanUp therefore runs
    // both when the body throws, before the exception is rethrown, and after success.
    auto cleanUp = [] {
        resetAllMasters();
        theCtrMaster = CtrMaster();
        theCtrSpecMaster.clear();
    };
    try {
        inFreshFolder(folder, [&] {
            unitTestCheck(initSolver(1), "H7 cargo-list save test should initialize H7 solver");
            theSettings.zxtEmf.qEmf3d.value = false;
            theAccountProfile.outputDir = pathText(folder);
            theAccountProfile.tmpDir = pathText(folder) + u"/";
            const WStr name = theArtMaster.at(0).name;
            const int32_t k = gArtNcp(theArtMaster.at(0));

            Shipment shipment;
            shipment.setName(u"ut_h7_cargo_list");
            shipment.load.ctr = Ctr(0, 26000000, 0);
            // The scope lists every catalog article from 0 to n - 1, while only article 0 is
            // requested below.
            std::vector<uint32_t> all(theArtMaster.arts.size());
            for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint32_t>(i);
            shipment.load.articleScope = artJeListOf(all);
            CtrLit lights;
            JnMap request;
            // The request is twice gArtNcp of article 0, so the cargo list should show a quantity
            // of 2.
            request[0] = 2 * k;
            lights.setRequests(std::vector<JnMap>{request});
            lights.syncArticles({0});
            shipment.ApplyFk4Inputs(std::nullopt, lights, true, true, true);  // the panel's applyLightInputs
            unitTestCheck(shipment.qHasCtrLoad, "H7 cargo-list save test should cook");
            unitTestCheck(!shipment.load.baMap.empty(), "H7 cargo-list save test should have a layout");

            const WStr saved = saveFileTo(shipment, pathText(folder / "h7_cargo_list.mrwd.xlsx"));
            unitTestCheck(!saved.empty(), "H7 cargo-list saveFileTo() returned empty path");
            Exl book(ExlRef(saved, 0));
            unitTestCheck(book.isOpen(), "H7 saved workbook did not reopen");
            // findCell searches within the limits 30 and 10. kExlUnset in either coordinate means
            // the name was not found, which is checked before row 3 is.
            const ExlPos cell = book.findCell(name, 30, 10);
            unitTestCheck(cell.row != kExlUnset && cell.col != kExlUnset,
                          "H7 saved cargo list should include loaded cargo name");
            // Row 3 is where the template keeps its product placeholder. The name has to replace
            // it there, and the cell must no longer hold the placeholder word 产品名称.
            unitTestCheck(cell.row == 3, "H7 saved cargo list should overwrite the template product placeholder row");
            unitTestCheck(!containsSub(book.getTextAt(cell), u"产品名称"),
                          "H7 saved cargo list should not leave the product placeholder text");
            // (2 * k) / k is 2 for any non-zero k. Row 3, column 3 must hold intText of that
            // quantity with the same formatting arguments.
            unitTestCheck(book.getText(3, 3) == intText((2 * k) / k, false, 0),
                          "H7 saved cargo list should write loaded quantity");
        });
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void testVamoShipmentOpenRenamedNosePlan() {
    const fs::path folder = "vamo_shipment_renamed_plan_test";
    inFreshFolder(folder, [&] {
        Shipment shipment;
        OnePalletPlan plan;
        plan.builtinTemplate = false;
        plan.variantName = u"NoseTest";
        plan.z = 1200;
        plan.name = u"ut_nose_id";
        buildOnePalletVamoShipment(shipment, folder, plan);
        Ctr& ctr = shipment.load.ctr;
        // The nose section border uses 1200 twice, the same value as plan.z. The reopen checks
        // dent.protrudeZ against the same 1200.
        ctr.setDent(true, L2kBorder{ctr.spec().lx, 1200, 0, 1200}, false, 0);
        // The name is set again after setDent; the builder already gave it the same name.
        shipment.setName(u"ut_nose_id");

        const WStr path = saveFileTo(shipment, pathText(folder / "renamed_plan.mrwd.xlsx"));
        unitTestCheck(!path.empty(), "VAMO renamed nose plan test saveFileTo() returned empty path");
        // The file name comes from the path passed to saveFileTo, not from the shipment name.
        unitTestCheck(path.find(u"ut_nose_id") == WStr::npos,
                      "VAMO renamed nose plan test file name must not contain the plan id");
        Shipment reopened;
        unitTestCheck(openShipment(reopened, path, ShipmentOpenOptions()), "VAMO renamed nose plan should open");
        const size_t blocks = reopened.load.baMap.size();
        // The count is put into the message, so a failure shows how many blocks came back. c_str
        // stays valid while blockMessage is alive, and it is used on the next line.
        const std::string blockMessage =
            "VAMO renamed nose plan should reopen its one block, reopened " + std::to_string(blocks);
        unitTestCheck(blocks == 1, blockMessage.c_str());
        unitTestCheck(reopened.load.ctr.qDent != 0, "VAMO renamed nose plan should reopen its nose section");
        unitTestCheck(reopened.load.ctr.dent.protrudeZ == 1200,
                      "VAMO renamed nose plan should reopen the nose section length 1200");
        unitTestCheck(reopened.name() == u"ut_nose_id", "VAMO renamed nose plan should reopen its id");
    });
}

void testVamoShipmentOpenUsesSavedArtTabScope() {
    const fs::path folder = "vamo_shipment_saved_art_scope_test";
    inFreshFolder(folder, [&] {
        Shipment shipment;
        OnePalletPlan plan;
        plan.builtinTemplate = false;
        plan.variantName = u"ScopeTest";
        plan.name = u"ut_vamo_saved_art_scope";
        // u is the je the saved shipment was built with, and the reopened tab-local row must carry
        // it.
        const int32_t u = buildOnePalletVamoShipment(shipment, folder, plan);

        const WStr path = saveFileTo(shipment, pathText(folder / "vamo_saved_art_scope.mrwd.xlsx"));
        unitTestCheck(!path.empty(), "VAMO saved-art scope test saveFileTo() returned empty path");
        // Checked after the save: the catalog row of the article is still index 0, the row that is
        // rebound next.
        unitTestCheck(theArtMaster.findCatalogByName(u"40617312") == 0,
                      "VAMO saved-art scope test catalog art lookup changed");
        // After the save, a second unit 1100 wide is interned and catalog row 0 is rebound to it.
        // The catalog now differs from the geometry u stored in the workbook.
        const int32_t v = internUnitLoadTestE(1100, 800, 778);
        theUeMaster.cook();
        theArtMaster.rebindJe(0, v);
        theArtMaster.refresh();

        Shipment reopened;
        unitTestCheck(openShipment(reopened, path, ShipmentOpenOptions()),
                      "VAMO shipment open should use saved-art tab scope");
        unitTestCheck(reopened.tabId >= 1, "VAMO shipment open should allocate a runtime tab scope");
        unitTestCheck(reopened.savedArtVersions.any(), "VAMO shipment open should keep the saved/current diff report");
        unitTestCheck(!reopened.openWarning.empty(), "VAMO shipment open should warn on saved/current diff");
        // The open must leave catalog row 0 on the new geometry v. The saved geometry may only
        // live in a separate row.
        unitTestCheck(theArtMaster.at(0).je == v, "VAMO shipment open should leave catalog art geometry unchanged");
        const auto loaded = ncpByJa(reopened.load);
        unitTestCheck(loaded.size() == 1, "VAMO shipment open should keep one loaded article");
        // ncpByJa is keyed by ja. Its only key must be a tab-local row other than 0 whose base is
        // row 0 and whose je is u.
        const int32_t j = static_cast<int32_t>(loaded.begin()->first);
        unitTestCheck(j != 0, "VAMO shipment open should not bind changed payload to catalog row");
        const Art& row = theArtMaster.at(j);
        unitTestCheck(row.qTabLocal != 0, "VAMO shipment open should bind changed payload to a tab-local row");
        unitTestCheck(row.baseJaOf() == 0, "VAMO tab-local row should remember catalog base ja");
        unitTestCheck(row.je == u, "VAMO tab-local row should use saved shipment geometry");
        // 8 is the piece count the unit was interned with in internUnitLoadTestE.
        unitTestCheck(loaded.begin()->second == 8, "VAMO shipment open should preserve saved ncp");
        unitTestCheck(!reopened.load.baMap.empty(), "VAMO shipment open should preserve saved BaMap");
    });
}
