/*
 * Tests G7 shipment files: one save-and-reopen round trip, and refusals of master data and of
 * files saved under the other UI language. The tests set the global account profile, settings and
 * masters directly, build a shipment from hand-made one-box flat lists, and save it as a workbook.
 * They then clear the masters, so a reopen has to rebuild articles and the container from the
 * file. Placement groups and their type keys are captured before saving and compared after each
 * reopen. The round trip also edits the saved data sheet: a changed header must still open, and a
 * raised payload version must be refused.
 */
#include "selftest/g7_shipment_file_tests.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "core/file_functions.h"
#include "drawing/load_figures.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

namespace {

// The G7 profile of both tests: Chinese UI, account g7, the folder as output
// and tmp folder (created).
void useG7Profile(const WStr& folder) {
    // p refers to the global profile, so every change outlives this call;
    // testG7ShipmentOpenRefusesOtherFiles restores a copy it took before calling here.
    AccountProfile& p = theAccountProfile;
    p.isG7 = true;
    p.isContainerEdition = true;
    p.chineseUi = true;
    p.code = u"g7";
    p.displayName = u"G7";
    p.outputDir = folder;
    p.tmpDir = folder;
    // The folder is created here, before any save writes into it, and the path is converted from
    // WStr for std::filesystem.
    std::filesystem::create_directories(std::filesystem::path(wstrToUtf8(folder)));
}

// One "40H" row 12000 x 2350 x 2600 (length, width, height), 26 t.
CtrRow fortyHighRow(int16_t length) {
    CtrRow row;
    row.jRow = 0;
    row.id = u"40H";
    row.lz = length;
    row.lx = 2350;
    row.ly = 2600;
    // The volume is multiplied in int64 because 12000 * 2350 * 2600 = 73,320,000,000 does not fit
    // in 32 bits.
    row.vol = static_cast<int64_t>(length) * 2350 * 2600;
    row.wv = 26000000;
    return row;
}

void installContainers(const std::vector<CtrRow>& rows) {
    // count is kept equal to rows.size(), and the spec master is rebuilt so specs match the rows
    // just installed.
    theCtrMaster.rows = rows;
    theCtrMaster.count = static_cast<uint32_t>(rows.size());
    theCtrSpecMaster.rebuild();
}

// A G7 cargo article of its own box type (no unit entry); answers its ja.
int32_t addTestCargoArt(const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight) {
    Art a;
    // ja is the current size, so the appended article's ja equals its position in arts; nArtNo is
    // ja plus one.
    a.ja = static_cast<int32_t>(theArtMaster.arts.size());
    a.nArtNo = a.ja + 1;
    a.setName(name);
    // The type index comes from interning the key built from the three sides and the weight.
    a.jt = static_cast<int32_t>(internTKey(tKeyOf(l, w, h, weight, false)));
    theArtMaster.append(a);
    return a.ja;
}

// The lists a G7 file keeps: the load's non-empty lists by the low z of
// their heads.
std::vector<FlatItems> placementGroups(const Shipment& s) { return s.flatListsInOrder(); }

void expectSamePlacementGroups(const FlatLists& lists, const std::vector<FlatItems>& groups,
                               const std::vector<std::vector<TKey>>& keys, const char* message) {
    // Sizes are compared first, so the element loops below cannot index past either side.
    unitTestCheck(lists.size() == groups.size() && lists.size() == keys.size(), message);
    for (size_t i = 0; i < lists.size(); ++i) {
        unitTestCheck(lists[i].size() == groups[i].size() && lists[i].size() == keys[i].size(), message);
        for (size_t j = 0; j < lists[i].size(); ++j) {
            const FlatItem& a = lists[i][j];
            const FlatItem& b = groups[i][j];
            const TPlacement& pa = a.box.placement;
            const TPlacement& pb = b.box.placement;
            unitTestCheck(a.box.box == b.box.box, message);
            unitTestCheck(pa.orientation == pb.orientation && pa.nx == pb.nx && pa.nz == pb.nz && pa.ny == pb.ny,
                          message);
            unitTestCheck(a.counts == b.counts, message);
            // Type keys are compared rather than jt indices, because a reopen clears theTMaster
            // and may give the same type a different index.
            unitTestCheck(tKeyOfT(theTMaster.at(pa.jt)) == keys[i][j], message);
        }
    }
}

// The shipment of the plan's lists in the container of spec 0, its
// requests those of its pieces in one section.
void fillG7Shipment(Shipment& s, const FlatLists& lists) {
    // Each item's box already sits in container coordinates; the article scope is then refreshed
    // for container 0.
    s.load.flatLists = lists;
    s.load.refreshArticleScope(0);
    // The single section's requests are the per-article piece counts of the lists themselves.
    s.load.ctrLit.setRequests(std::vector<JnMap>{ncpByJa(s.load)});
    s.load.ctrLit.sections.front().options = {1, 1};
}

WStr manifestFileKind(const WStr& path) {
    Exl book(ExlRef(path, 0));
    // An unopenable workbook gives an empty kind, so the caller's comparison fails instead of
    // throwing.
    if (!book.isOpen()) return WStr();
    return WorkbookManifest::read(book).value(u"FileKind");
}

}  // namespace

// One list of one item: one box of the article at (x, z, y) in its first
// allowed orientation, counts {ja: 1}.
FlatItems makeTestFlatList(int32_t ja, int16_t x, int16_t z, int16_t y) {
    const Art& a = theArtMaster.at(ja);
    const T& t = theTMaster.at(static_cast<uint32_t>(a.jt));
    // Scans orientations 0 to 5 and takes the first allowed one; if none is allowed, 0 is kept.
    uint8_t orientation = 0;
    for (uint8_t o = 0; o < 6; ++o)
        if (t.orientSet.has(o)) {
            orientation = o;
            break;
        }
    // Xzy(1, 1, 1) places one box along each axis, so the extent is the article's oriented size.
    const TPlacement placement = makeTPlacement(static_cast<uint32_t>(a.jt), orientation, Xzy(1, 1, 1));
    const Xzy d = placement.extent();
    // Far corners are computed in int and cast to int16, so x, z or y plus the extent must stay
    // within int16.
    const Cuboid box(x, z, y, static_cast<int16_t>(x + d.x), static_cast<int16_t>(z + d.z),
                     static_cast<int16_t>(y + d.y));
    FlatItem item(makeTBox(box, placement));
    item.counts[static_cast<uint32_t>(ja)] = 1;
    return {item};
}

// Must run while the original type master is still loaded, because the keys are read through each
// item's jt.
std::vector<std::vector<TKey>> placementTKeysByGroup(const std::vector<FlatItems>& groups) {
    std::vector<std::vector<TKey>> keys;
    for (const FlatItems& list : groups) {
        std::vector<TKey> row;
        for (const FlatItem& item : list) row.push_back(tKeyOfT(theTMaster.at(item.box.placement.jt)));
        keys.push_back(std::move(row));
    }
    return keys;
}

void testG7ShipmentSaveRoundTrip() {
    resetTestMasters();
    useG7Profile(u"tmp/unit_test_g7_roundtrip/");
    theSettings = Settings();
    theSettings.zxtEmf.qEmf3d.value = false;
    installContainers({fortyHighRow(12000)});

    // On the reset master this throwaway key takes index 0, so the cargo types that follow do not
    // start at 0.
    unitTestCheck(internTKey(tKeyOf(333, 222, 111, 1234, false)) == 0,
                  "G7 test setup should reserve a runtime jt before saved cargo rows");
    const int32_t a = addTestCargoArt(u"A", 1200, 800, 500, 10000);
    const int32_t b = addTestCargoArt(u"B", 1000, 600, 400, 8000);
    theArtMaster.refresh();

    Shipment f(Ctr(0, 26000000, 0));
    f.setName(u"ut_g7_roundtrip");
    // B starts at z = 1500, and A's longest side is 1200, so the two boxes cannot overlap in any
    // orientation.
    fillG7Shipment(f, {makeTestFlatList(a, 0, 0, 0), makeTestFlatList(b, 0, 1500, 0)});
    const std::vector<FlatItems> g = placementGroups(f);
    const std::vector<std::vector<TKey>> t = placementTKeysByGroup(g);

    // saveFile answers the saved path, or an empty string when saving fails.
    const WStr q = saveFile(f);
    unitTestCheck(!q.empty(), "G7 shipment saveFile() returned empty path");
    {
        Exl book(ExlRef(q, 0));
        unitTestCheck(book.isOpen(), "G7 saved workbook did not reopen");
        unitTestCheck(book.sheetCount() == 5, "G7 saved workbook should have 5 sheets");
        unitTestCheck(book.sheetName(0) == u"货物清单", "G7 saved workbook sheet 1 changed");
        unitTestCheck(book.sheetName(1) == u"数据", "G7 saved workbook sheet 2 changed");
        unitTestCheck(book.sheetName(2) == u"货物规格", "G7 saved workbook sheet 3 changed");
        unitTestCheck(book.sheetName(3) == u"装箱图3D", "G7 saved workbook sheet 4 changed");
        unitTestCheck(book.sheetName(4) == u"_mrwd_meta", "G7 saved workbook sheet 5 changed");
    }
    unitTestCheck(manifestFileKind(q) == u"Shipment", "G7 manifest should write shipment file kind");
    const struct {
        const char16_t* key;
        const char16_t* value;
        const char* message;
    } meta[] = {
        {u"CargoKind", u"G7", "G7 manifest should write cargo kind"},
        {u"ShipmentDataFormatVersion", u"2", "G7 manifest should write shipment data format version 2"},
        {u"PlacementPayload", u"G7JsonV2", "G7 manifest should document current placement payload"},
        {u"SavedPlacementCargoSpecs", u"1", "G7 manifest should document saved placement cargo specs"},
        {u"SavedEffectiveCargoSpecs", u"1",
         "G7 manifest should document saved rows are shipment-effective article rows"},
        {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff", "G7 manifest should document saved tab-local reopen mode"},
        {u"SavedEffectiveContainerSpec", u"1", "G7 manifest should document saved effective container spec"},
    };
    // Each manifest key is read back from the workbook metadata and must match its value exactly.
    for (const auto& m : meta) unitTestCheck(readWorkbookMetaValue(q, m.key) == m.value, m.message);

    // Clearing the masters and installing an 11900 container makes the current masters differ from
    // the saved ones, which forces the tab-local and runtime-only reopen paths checked below.
    theTMaster.clear();
    theArtMaster.clear();
    CtrRow shorter = fortyHighRow(11900);
    installContainers({shorter});

    Shipment e;
    unitTestCheck(openShipment(e, q), "G7 shipment eread() failed");
    unitTestCheck(e.tabId >= 1, "G7 reopen without current articles should allocate a runtime tab scope");
    unitTestCheck(!e.openWarning.empty(), "G7 reopen without current articles should warn on saved/current diff");
    unitTestCheck(e.qHasCtrLoad, "G7 reopened shipment should stay qHasCtrLoad");
    unitTestCheck(e.name() == f.name(), "G7 reopened shipment id changed");
    unitTestCheck(ncpByJa(e.load) == ncpByJa(f.load), "G7 reopened mancp changed");
    expectSamePlacementGroups(e.load.flatLists, g, t, "G7 reopened sa8ps changed");
    unitTestCheck(theArtMaster.nArt >= 2 && theArtMaster.at(0).qTabLocal == 1 && theArtMaster.at(1).qTabLocal == 1,
                  "G7 reopened saved-only articles should be tab-local rows");
    unitTestCheck(theArtMaster.findCatalogByName(u"A") == -1,
                  "G7 reopened saved-only article A should not become catalog-visible");
    unitTestCheck(theArtMaster.findCatalogByName(u"B") == -1,
                  "G7 reopened saved-only article B should not become catalog-visible");
    // Two rows: the 11900 row installed above, plus the saved 12000 row appended by the reopen.
    unitTestCheck(theCtrMaster.count == 2, "G7 reopen should append saved container when current master differs");
    unitTestCheck(theCtrMaster.row(1).qRuntimeOnly != 0, "G7 saved container row should be runtime-only");
    const CtrSpec& spec = e.load.ctrSpec();
    unitTestCheck(spec.lz == 12000, "G7 reopened ctr should use saved length");
    unitTestCheck(spec.lx == 2350, "G7 reopened ctr should use saved width");
    unitTestCheck(spec.ly == 2600, "G7 reopened ctr should use saved height");
    unitTestCheck(loadedVolume(e.load, 0) == loadedVolume(f.load, 0), "G7 reopened net volume changed");
    // Fill rates are compared exactly, and NaN is ruled out on both sides before the comparison.
    const float re = e.load.volumeFillRate(false);
    const float fe = f.load.volumeFillRate(false);
    unitTestCheck(!std::isnan(re) && !std::isnan(fe) && re == fe, "G7 reopened fill rate changed");

    // The data sheet's name comes from the metadata rather than a fixed index.
    const WStr dataSheet = readWorkbookMetaValue(q, u"DataSheet");
    {
        Exl book(ExlRef(q, 0));
        book.selectSheet(dataSheet);
        unitTestCheck(book.getText(0, 0) == u"Quillstack G7 shipment data",
                      "G7 saved header should keep the old line until R1b");
        // Only the header line is rewritten; the reopen below must still accept the file and keep
        // its cargo.
        book.setText(0, 0, u"Halvoran G7 shipment data");
        book.save();
    }
    // The masters are cleared again so this reopen also rebuilds everything from the file.
    theTMaster.clear();
    theArtMaster.clear();
    Shipment d;
    unitTestCheck(openShipment(d, q), "G7 shipment with Halvoran header should reopen");
    expectSamePlacementGroups(d.load.flatLists, g, t, "G7 shipment with Halvoran header should preserve cargo");

    {
        Exl book(ExlRef(q, 0));
        book.selectSheet(dataSheet);
        // Cell (3, 0) of the data sheet holds the JSON placement payload; only its "v" field is
        // changed, to 3.
        nlohmann::json payload = nlohmann::json::parse(wstrToUtf8(book.getText(3, 0)));
        payload["v"] = 3;
        book.setText(3, 0, utf8ToWStr(payload.dump()));
        book.save();
    }
    Shipment c;
    bool opened = false;
    try {
        // A thrown exception also counts as a refusal; only a successful open fails the check.
        opened = openShipment(c, q);
    } catch (const std::exception&) {
        opened = false;
    }
    unitTestCheck(!opened, "M1: an unsupported G7 payload version (V3) must be rejected, not misparsed as V2");
    // Reached only when every check passes; a failing check throws earlier and leaves the file in
    // the tmp folder.
    removeFile(q);
}

void testG7ShipmentOpenRefusesOtherFiles() {
    // The profile is copied because the test changes the global profile; it is restored on both
    // the normal and the throwing exit.
    const AccountProfile saved = theAccountProfile;
    try {
        resetTestMasters();
        useG7Profile(u"tmp/unit_test_g7_refuses_other_files/");
        theSettings.zxtEmf.qEmf3d.value = false;
        installContainers({fortyHighRow(12000)});
        const WStr english = u"Open shipment failed: this is not a shipment file saved by the English Halvoran G7.";
        const WStr chinese = u"打开装箱文件失败：此文件不是Halvoran装箱 G7 保存的装箱文件。";
        const WStr masterdata = findTestDataWorkbook(u"g7", u"masterdata.xlsx");

        // Runs once per language, and each run must give the exact refusal text of the language
        // then set.
        for (const bool zh : {false, true}) {
            theAccountProfile.chineseUi = zh;
            Shipment s;
            unitTestCheck(!openShipment(s, masterdata), "G7 should refuse master data as a shipment");
            unitTestCheck(s.openError == (zh ? chinese : english),
                          "G7 master-data refusal should use the exact message of the account language");
        }

        theAccountProfile.chineseUi = true;
        // The article is added while the Chinese UI is on, so the shipment below is saved under
        // the Chinese profile.
        const int32_t ja = theArtMaster.addWhatIfArt(u"SavedChineseG7", 1200, 800, 500, 10000, false, true);
        Shipment f(Ctr(0, 26000000, 0));
        f.setName(u"ut_g7_refuses_other_files");
        fillG7Shipment(f, {makeTestFlatList(ja, 0, 0, 0)});
        const WStr path = saveFile(f);
        unitTestCheck(!path.empty(), "G7 refusal test should save a Chinese shipment");

        // After switching to English, opening the Chinese-saved file must fail with the English
        // refusal text.
        theAccountProfile.chineseUi = false;
        Shipment e;
        unitTestCheck(!openShipment(e, path), "English G7 should refuse a Chinese-saved shipment");
        unitTestCheck(e.openError == english, "English G7 should explain why it refuses a Chinese-saved shipment");
        removeFile(path);
    } catch (...) {
        // The profile is restored before rethrowing, so a failed check is still reported and later
        // tests start from the saved profile.
        theAccountProfile = saved;
        throw;
    }
    theAccountProfile = saved;
}
